/*
 * Encodes each frame as a JPEG held in memory and writes it as a four-byte length, which counts
 * itself, followed by the JPEG bytes. When a source file is named, the same JPEG is also written
 * beside it with a .jpg extension. libjpeg reports failures by calling error_exit, so
 * InstallJpegErrorManager replaces it with a function that formats the message and longjmps back
 * to the setjmp in EncodeInto. EncodeInto then returns false, and EncodeJpeg throws the message as
 * a TCodecError.
 */
#include "codec/uGraphicCompress_LM52A.h"

#include "base/Translate.h"

#include <cstdlib>
#include <cstring>
#include <filesystem>

#include "codec/uJpegSupport.h"

namespace {

void JpegErrorExit(j_common_ptr Info) {
    auto* Manager = reinterpret_cast<TJpegErrorManager*>(Info->err);
    (*Info->err->format_message)(Info, Manager->Message);
    std::longjmp(Manager->Jump, 1);
}

// Warnings and trace messages are dropped.
void JpegOutputMessage(j_common_ptr) {}

// The whole libjpeg sequence lives in this function, with no C++ objects alive across
// setjmp, so a longjmp out of the library skips no destructor.
bool EncodeInto(const uint8_t* Pixels, int Width, int Height, int Quality, unsigned char** Out,
                unsigned long* OutSize, char* Message) {
    jpeg_compress_struct Info;
    TJpegErrorManager Errors;
    Info.err = jpeg_std_error(&Errors.Public);
    InstallJpegErrorManager(reinterpret_cast<j_common_ptr>(&Info), Errors);
    // Returns nonzero only when JpegErrorExit jumps back here; the message is copied out before
    // the structure is destroyed.
    if (setjmp(Errors.Jump)) {
        std::strncpy(Message, Errors.Message, JMSG_LENGTH_MAX);
        jpeg_destroy_compress(&Info);
        return false;
    }
    jpeg_create_compress(&Info);
    jpeg_mem_dest(&Info, Out, OutSize);
    Info.image_width = JDIMENSION(Width);
    Info.image_height = JDIMENSION(Height);
    Info.input_components = 3;
    // Matches the byte order of Bgr24 pictures, so rows are passed without conversion.
    Info.in_color_space = JCS_EXT_BGR;
    jpeg_set_defaults(&Info);
    // TRUE limits the quantisation tables to baseline values.
    jpeg_set_quality(&Info, Quality, TRUE);
    jpeg_start_compress(&Info, TRUE);
    while (Info.next_scanline < Info.image_height) {
        JSAMPROW Row =
            const_cast<JSAMPROW>(Pixels + size_t(Info.next_scanline) * size_t(Width) * 3);
        jpeg_write_scanlines(&Info, &Row, 1);
    }
    jpeg_finish_compress(&Info);
    jpeg_destroy_compress(&Info);
    return true;
}

} // namespace

void InstallJpegErrorManager(jpeg_common_struct* Info, TJpegErrorManager& Manager) {
    Info->err = jpeg_std_error(&Manager.Public);
    Manager.Public.error_exit = JpegErrorExit;
    Manager.Public.output_message = JpegOutputMessage;
    Manager.Message[0] = '\0';
}

TGraphicCompress_LM52A::TGraphicCompress_LM52A() = default;
TGraphicCompress_LM52A::~TGraphicCompress_LM52A() = default;

void TGraphicCompress_LM52A::SetQuality(int Value) {
    TGraphicCompressBase::SetQuality(Value);
}

std::vector<uint8_t> TGraphicCompress_LM52A::EncodeJpeg(const TBitmap& Picture, int Quality) {
    if (Picture.Format() != TPixelFormat::Bgr24) {
        TBitmap Wide = Picture;
        Wide.ConvertTo24();
        // The converted copy is Bgr24, so the recursion goes only one level deep.
        return EncodeJpeg(Wide, Quality);
    }
    if (Picture.Empty())
        throw TCodecError(
            Tr(QCoreApplication::translate("FrameCompressor", "JPEG: empty picture (%1 x %2)")
                   .arg(Picture.Width())
                   .arg(Picture.Height())));
    unsigned char* Out = nullptr;
    unsigned long OutSize = 0;
    char Message[JMSG_LENGTH_MAX] = {};
    const bool Ok = EncodeInto(Picture.Data(), Picture.Width(), Picture.Height(), Quality, &Out,
                               &OutSize, Message);
    std::vector<uint8_t> Bytes;
    // Out was allocated by the library's memory destination, so it is copied into the vector and
    // freed on both success and failure.
    if (Ok && Out)
        Bytes.assign(Out, Out + OutSize);
    std::free(Out);
    if (!Ok)
        throw TCodecError(
            Tr(QCoreApplication::translate("FrameCompressor", "JPEG encoding failed: %1")
                   .arg(Q(Message))));
    return Bytes;
}

void TGraphicCompress_LM52A::CompressFrame(const TBitmap& Picture, const std::string& SourceFile) {
    // Fetched first, so a missing stream throws before any encoding.
    TOutStream& S = Out();
    TGraphicCompressBase::CompressFrame(Picture, SourceFile);
    Buffer_ = EncodeJpeg(Picture, Quality);
    // The four added bytes count the length field itself: a 5000-byte JPEG gives a length of 5004.
    const uint64_t Length = uint64_t(Buffer_.size()) + 4;
    if (Length > 0xFFFFFFFFu)
        throw TCodecError(Tr(QCoreApplication::translate(
                                 "FrameCompressor", "%1: JPEG picture too large for a frame record")
                                 .arg(Q(SourceFile))));
    if (!SourceFile.empty()) {
        std::filesystem::path Side(SourceFile);
        // A source of clip/a.bmp gives clip/a.jpg.
        Side.replace_extension(".jpg");
        WriteWholeFile(Side, Buffer_.data(), Buffer_.size());
    }
    S.WriteU32(uint32_t(Length));
    S.Write(Buffer_.data(), Buffer_.size());
    Buffer_.clear();
}
