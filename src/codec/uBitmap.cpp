/*
 * Reads and writes BMP files for TBitmap, whose pixels are Bgr24, Rgb555 or Rgb565. LoadFromFile
 * reads the whole file and hands the bytes to LoadFromBytes. LoadFromBytes checks the headers,
 * picks a format, checks the pixel offset and length against the byte count, and only then resizes
 * the bitmap and copies the rows in. Every header check runs before SetSize, so a rejected file
 * leaves the bitmap as it was. SaveToBytes always writes uncompressed 24-bit bottom-up rows,
 * widening a 16-bit bitmap on a copy first. Stream errors come back as TBitmapError.
 */
#include "codec/uBitmap.h"
#include "base/Translate.h"

#include <cstring>

#include "codec/uLittleEndian.h"
#include "codec/uStream.h"

namespace {

constexpr size_t FileHeaderSize = 14;
constexpr size_t InfoHeaderSize = 40;
constexpr uint32_t BiRgb = 0;
constexpr uint32_t BiBitfields = 3;

// Always throws; the translated text is "Name: What".
[[noreturn]] void Fail(const std::string& Name, const std::string& What) {
    throw TBitmapError(Tr(QCoreApplication::translate("File", "%1: %2").arg(Q(Name), Q(What))));
}

// Repeats the top bits in the empty low bits so the full range maps to 0..255: 31 gives 248|7 =
// 255, 16 gives 128|4 = 132, and 0 stays 0.
uint8_t Widen5(unsigned V) {
    return uint8_t((V << 3) | (V >> 2));
}
// Same for six bits: 63 gives 252|3 = 255.
uint8_t Widen6(unsigned V) {
    return uint8_t((V << 2) | (V >> 4));
}

} // namespace

int BytesPerPixel(TPixelFormat Format) {
    return Format == TPixelFormat::Bgr24 ? 3 : 2;
}

TBitmap::TBitmap(int Width, int Height, TPixelFormat Format) {
    SetSize(Width, Height, Format);
}

void TBitmap::SetSize(int Width, int Height, TPixelFormat Format) {
    // The check runs before any member changes, so a throw leaves the old size, format and pixels.
    // A size of zero is allowed and gives an empty buffer.
    if (Width < 0 || Height < 0 || Width > MaxDimension || Height > MaxDimension)
        throw TBitmapError(
            Tr(QCoreApplication::translate("File", "picture size %1 x %2 is out of range")
                   .arg(Width)
                   .arg(Height)));
    Width_ = Width;
    Height_ = Height;
    Format_ = Format;
    Pixels_.assign(size_t(Width) * size_t(Height) * size_t(BytesPerPixel(Format)), 0);
}

void TBitmap::ConvertTo24() {
    if (Format_ == TPixelFormat::Bgr24)
        return;
    std::vector<uint8_t> Out(size_t(Width_) * size_t(Height_) * 3);
    const size_t Count = size_t(Width_) * size_t(Height_);
    const uint8_t* In = Pixels_.data();
    uint8_t* O = Out.data();
    // Rgb555 keeps blue in bits 0-4, green in bits 5-9 and red in bits 10-14. The output is
    // written B, G, R, so 0x7C00 becomes 0, 0, 255.
    if (Format_ == TPixelFormat::Rgb555) {
        for (size_t I = 0; I < Count; ++I, In += 2, O += 3) {
            const unsigned W = GetU16(In);
            O[0] = Widen5(W & 31);
            O[1] = Widen5((W >> 5) & 31);
            O[2] = Widen5((W >> 10) & 31);
        }
    } else {
        // Rgb565 gives green six bits (5-10) and red bits 11-15.
        for (size_t I = 0; I < Count; ++I, In += 2, O += 3) {
            const unsigned W = GetU16(In);
            O[0] = Widen5(W & 31);
            O[1] = Widen6((W >> 5) & 63);
            O[2] = Widen5((W >> 11) & 31);
        }
    }
    Pixels_ = std::move(Out);
    Format_ = TPixelFormat::Bgr24;
}

void TBitmap::LoadFromFile(const std::filesystem::path& FileName) {
    std::vector<uint8_t> Bytes;
    try {
        Bytes = ReadWholeFile(FileName);
    } catch (const TStreamError& E) {
        throw TBitmapError(E.what());
    }
    LoadFromBytes(Bytes.data(), Bytes.size(), FileName.string());
}

void TBitmap::LoadFromBytes(const uint8_t* Data, size_t Size, const std::string& Name) {
    // The signature is checked first, so a non-BMP gets that message rather than a size complaint.
    // At least 18 bytes are needed to read the info header's size at offset 14.
    if (Size < 2 || Data[0] != 'B' || Data[1] != 'M')
        Fail(Name, Tr(QCoreApplication::translate("File", "not a BMP file (no \"BM\" signature)")));
    if (Size < FileHeaderSize + 4)
        Fail(Name,
             Tr(QCoreApplication::translate("File", "truncated BMP file (%1 bytes, no header)")
                    .arg(Size)));
    // The pixel data's offset sits at byte 10 of the file header.
    const uint32_t PixelOffset = GetU32(Data + 10);
    const uint32_t InfoSize = GetU32(Data + 14);
    // Info headers shorter than 40 bytes are rejected.
    if (InfoSize < InfoHeaderSize)
        Fail(Name, Tr(QCoreApplication::translate("File", "unsupported BMP header of %1 bytes")
                          .arg(InfoSize)));
    // All 54 header bytes must be present before width, height, depth and compression are read.
    if (Size < FileHeaderSize + InfoHeaderSize)
        Fail(Name, Tr(QCoreApplication::translate(
                          "File", "truncated BMP file (%1 bytes, header incomplete)")
                          .arg(Size)));
    const uint8_t* Info = Data + FileHeaderSize;
    const int32_t W = int32_t(GetU32(Info + 4));
    const int32_t H = int32_t(GetU32(Info + 8));
    const uint16_t Bits = GetU16(Info + 14);
    const uint32_t Compression = GetU32(Info + 16);

    // A negative height marks top-down rows. Zero and INT32_MIN are rejected.
    if (W <= 0 || H == 0 || H == INT32_MIN)
        Fail(Name,
             Tr(QCoreApplication::translate("File", "invalid picture size %1 x %2").arg(W).arg(H)));
    const bool TopDown = H < 0;
    const int64_t AbsH = TopDown ? -int64_t(H) : int64_t(H);
    if (W > MaxDimension || AbsH > MaxDimension)
        Fail(Name,
             Tr(QCoreApplication::translate(
                    "File", "picture size %1 x %2 is too large (at most %3 in each direction)")
                    .arg(W)
                    .arg(AbsH)
                    .arg(MaxDimension)));

    TPixelFormat Format;
    bool Drop32 = false;
    // 32-bit uncompressed pixels are stored as Bgr24; Drop32 makes the copy loop skip each fourth
    // byte.
    if (Bits == 24 && Compression == BiRgb) {
        Format = TPixelFormat::Bgr24;
    } else if (Bits == 32 && Compression == BiRgb) {
        Format = TPixelFormat::Bgr24;
        Drop32 = true;
    } else if (Bits == 16 && Compression == BiRgb) {
        Format = TPixelFormat::Rgb555;
    } else if (Bits == 16 && Compression == BiBitfields) {
        // The masks follow a 40-byte header, or sit inside a longer one.
        const size_t MaskPos = FileHeaderSize + InfoHeaderSize;
        if (Size < MaskPos + 12)
            Fail(Name, Tr(QCoreApplication::translate(
                           "File", "truncated BMP file (colour masks missing)")));
        const uint32_t R = GetU32(Data + MaskPos), G = GetU32(Data + MaskPos + 4),
                       B = GetU32(Data + MaskPos + 8);
        // Only these two exact mask sets are accepted; any other set fails.
        if (R == 0x7C00 && G == 0x03E0 && B == 0x001F)
            Format = TPixelFormat::Rgb555;
        else if (R == 0xF800 && G == 0x07E0 && B == 0x001F)
            Format = TPixelFormat::Rgb565;
        else
            Fail(Name, Tr(QCoreApplication::translate("File", "unsupported 16-bit colour masks")));
    } else if (Compression != BiRgb && Compression != BiBitfields) {
        Fail(Name, Tr(QCoreApplication::translate(
                          "File", "compressed BMP files are not supported (compression %1)")
                          .arg(Compression)));
    } else {
        // Reached by uncompressed or bitfield files of any other depth, for example 8 bits, or 24
        // bits with bitfields.
        Fail(Name, Tr(QCoreApplication::translate(
                          "File", "unsupported colour depth of %1 bits per pixel (24 or 16 needed)")
                          .arg(Bits)));
    }

    // File rows are padded to 4 bytes. For W = 3 at 24 bits this gives (72 + 31) / 32 * 4 = 12.
    // The 64-bit arithmetic keeps huge headers from wrapping.
    const uint64_t FileStride = (uint64_t(W) * Bits + 31) / 32 * 4;
    const uint64_t Needed = uint64_t(PixelOffset) + FileStride * uint64_t(AbsH);
    // The offset must lie past the 54 header bytes and inside the data before the total length is
    // compared.
    if (PixelOffset < FileHeaderSize + InfoHeaderSize || PixelOffset > Size)
        Fail(Name, Tr(QCoreApplication::translate("File", "pixel data offset %1 is invalid")
                          .arg(PixelOffset)));
    if (Needed > Size)
        Fail(Name, Tr(QCoreApplication::translate(
                          "File", "truncated BMP file (%1 bytes, pixel data needs %2)")
                          .arg(Size)
                          .arg(Needed)));

    SetSize(W, int(AbsH), Format);
    const size_t RowBytes = size_t(RowStride());
    for (int64_t Y = 0; Y < AbsH; ++Y) {
        // In a bottom-up file the last stored row becomes row 0. For AbsH = 4, Y = 0 reads file
        // row 3.
        const int64_t FileRow = TopDown ? Y : AbsH - 1 - Y;
        const uint8_t* Src = Data + PixelOffset + FileStride * uint64_t(FileRow);
        uint8_t* Dst = ScanLine(int(Y));
        if (!Drop32) {
            std::memcpy(Dst, Src, RowBytes);
        } else {
            for (int X = 0; X < W; ++X, Src += 4, Dst += 3) {
                Dst[0] = Src[0];
                Dst[1] = Src[1];
                Dst[2] = Src[2];
            }
        }
    }
}

std::vector<uint8_t> TBitmap::SaveToBytes() const {
    // Saving a 16-bit bitmap widens a copy, so this object keeps its format.
    if (Format_ != TPixelFormat::Bgr24) {
        TBitmap Wide = *this;
        Wide.ConvertTo24();
        return Wide.SaveToBytes();
    }
    // For Width_ = 5 this gives (15 + 3) / 4 * 4 = 20. The five pad bytes stay zero from Out's
    // initial fill.
    const size_t FileStride = (size_t(Width_) * 3 + 3) / 4 * 4;
    const size_t PixelBytes = FileStride * size_t(Height_);
    const size_t Offset = FileHeaderSize + InfoHeaderSize;
    std::vector<uint8_t> Out(Offset + PixelBytes, 0);
    uint8_t* P = Out.data();
    P[0] = 'B';
    P[1] = 'M';
    // Bytes 6 to 9 of the file header stay zero.
    PutU32(P + 2, uint32_t(Out.size()));
    PutU32(P + 10, uint32_t(Offset));
    uint8_t* Info = P + FileHeaderSize;
    PutU32(Info, InfoHeaderSize);
    PutU32(Info + 4, uint32_t(Width_));
    // A positive height means bottom-up, which is why row Y is stored at Height_ - 1 - Y.
    PutU32(Info + 8, uint32_t(Height_));
    PutU16(Info + 12, 1);
    PutU16(Info + 14, 24);
    PutU32(Info + 16, BiRgb);
    PutU32(Info + 20, uint32_t(PixelBytes));
    PutU32(Info + 24, 2835); // 72 dpi
    PutU32(Info + 28, 2835);
    for (int Y = 0; Y < Height_; ++Y)
        std::memcpy(P + Offset + FileStride * size_t(Height_ - 1 - Y), ScanLine(Y),
                    size_t(RowStride()));
    return Out;
}

void TBitmap::SaveToFile(const std::filesystem::path& FileName) const {
    const std::vector<uint8_t> Bytes = SaveToBytes();
    try {
        // A write error is rethrown as TBitmapError, matching the errors of loading.
        WriteWholeFileAtomic(FileName, Bytes.data(), Bytes.size());
    } catch (const TStreamError& E) {
        throw TBitmapError(E.what());
    }
}
