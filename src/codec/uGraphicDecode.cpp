/*
 * Splits a frame stream into records and decodes each into a 24-bit picture, for three codecs:
 * LM41 stores 4-bit grey levels, LM52 16-bit colour words, and LM63 one JPEG per record.
 * FrameRecordLength reads the length at the front of the remaining stream and returns 0 at the
 * stream's end mark. DecodeFrameRecord checks the record's marks, length and type, starts from a
 * copy of the previous picture when its size matches, and lets the codec's decoder overwrite
 * pixels, so delta records write only the changed ones. TGraphicDecoder chains these calls over a
 * stream and keeps the last decoded frame as the base for the next. Every problem raises
 * TDecodeError with the byte offset inside the record.
 */
#include "codec/uGraphicDecode.h"

#include <cstring>

#include "base/Translate.h"
#include "codec/uJpegSupport.h"
#include "codec/uLittleEndian.h"

namespace {

// Offsets in delta payloads run from 0 to 253, so one-byte block numbers reach 254 * 256 = 65024
// pixels.
constexpr int BlockSize = 254;
constexpr size_t HeadSize = 9;
constexpr size_t TailSize = 2;
// Bit 5 of a colour word, which PutWord leaves out of the colour.
constexpr uint16_t RunFlag = 0x0020;

// Reads a payload byte by byte and names the offset (within the record) of any problem;
// What, marked with QT_TRANSLATE_NOOP("FrameRecord", ...), names the part being read.
class TReader {
public:
    // Base is the payload's offset within the record, so reported offsets count from the record's
    // first byte.
    TReader(std::span<const uint8_t> Bytes, size_t Base) : Bytes_(Bytes), Base_(Base) {}

    bool AtEnd() const { return Pos_ >= Bytes_.size(); }
    size_t Offset() const { return Base_ + Pos_; }
    // Callers must check AtEnd first.
    uint8_t Peek() const { return Bytes_[Pos_]; }
    uint8_t U8(const char* What) {
        if (AtEnd())
            EndsInside(What);
        return Bytes_[Pos_++];
    }
    uint16_t U16(const char* What) {
        // Pos_ never passes the size, so the subtraction cannot wrap.
        if (Bytes_.size() - Pos_ < 2)
            EndsInside(What);
        const uint16_t V = GetU16(Bytes_.data() + Pos_);
        Pos_ += 2;
        return V;
    }

private:
    [[noreturn]] void EndsInside(const char* What) const {
        throw TDecodeError(Tr(QCoreApplication::translate("FrameRecord", "record ends inside %1")
                                  .arg(QCoreApplication::translate("FrameRecord", What))),
                           Offset());
    }

    std::span<const uint8_t> Bytes_;
    size_t Base_;
    size_t Pos_ = 0;
};

// Widens 5 bits to 8 by repeating the top bits in the low ones: 31 gives 255 and 16 gives 132.
uint8_t Widen5(unsigned V) {
    return uint8_t((V << 3) | (V >> 2));
}

// Blue is bits 0 to 4, green bits 6 to 10 and red bits 11 to 15.
void PutWord(uint8_t* P, uint16_t Word) {
    P[0] = Widen5(Word & 31);
    P[1] = Widen5((Word >> 6) & 31);
    P[2] = Widen5((Word >> 11) & 31);
}

// Levels 0 to 15 times 17 span 0 to 255.
void PutGrey(uint8_t* P, unsigned Level) {
    P[0] = P[1] = P[2] = uint8_t(Level * 17);
}

// Reads the block mark that opens the changes of one block, when one stands at R;
// block numbers must increase through a delta payload.
bool TakeBlockMark(TReader& R, int& Block) {
    // A mark is FF 03 followed by the block number; Block starts at -1, so the first mark may name
    // block 0.
    if (R.Peek() != 0xFF)
        return false;
    // Errors point at the FF that opens the mark.
    const size_t At = R.Offset();
    R.U8(QT_TRANSLATE_NOOP("FrameRecord", "a block mark"));
    if (R.U8(QT_TRANSLATE_NOOP("FrameRecord", "a block mark")) != 0x03)
        throw TDecodeError(
            Tr(QCoreApplication::translate("FrameRecord", "unknown mark in a delta payload")), At);
    const int B = R.U8(QT_TRANSLATE_NOOP("FrameRecord", "a block mark"));
    if (B <= Block)
        throw TDecodeError(
            Tr(QCoreApplication::translate("FrameRecord", "block number %1 does not increase")
                   .arg(B)),
            At);
    Block = B;
    return true;
}

void DecodeLM41(TReader& R, uint8_t Type, int PixelCount, uint8_t* Pixels) {
    // Two levels per byte, high nibble first; with an odd pixel count the last pixel is not
    // written and keeps its earlier content.
    if (Type == 0 || Type == 2) {
        const int Pairs = PixelCount / 2;
        for (int I = 0; I < Pairs; ++I) {
            const uint8_t B = R.U8(QT_TRANSLATE_NOOP("FrameRecord", "the packed grey levels"));
            PutGrey(Pixels + size_t(2 * I) * 3, B >> 4);
            PutGrey(Pixels + size_t(2 * I + 1) * 3, B & 15);
        }
        if (!R.AtEnd())
            throw TDecodeError(Tr(QCoreApplication::translate(
                                   "FrameRecord", "extra bytes after the packed grey levels")),
                               R.Offset());
        return;
    }
    // Each change is an offset byte within the current block followed by a level byte; changes
    // need not be in order within a block.
    int Block = -1;
    while (!R.AtEnd()) {
        if (TakeBlockMark(R, Block))
            continue;
        const size_t At = R.Offset();
        const int Offset = R.U8(QT_TRANSLATE_NOOP("FrameRecord", "a change"));
        if (Block < 0)
            throw TDecodeError(Tr(QCoreApplication::translate(
                                   "FrameRecord", "change before the first block mark")),
                               At);
        // An FF byte here has already been read as a mark, so 254 is the only offset this rejects.
        if (Offset >= BlockSize)
            throw TDecodeError(
                Tr(QCoreApplication::translate("FrameRecord", "pixel offset %1 out of range")
                       .arg(Offset)),
                At);
        const int N = Block * BlockSize + Offset;
        if (N >= PixelCount)
            throw TDecodeError(
                Tr(QCoreApplication::translate("FrameRecord", "pixel %1 lies outside the frame")
                       .arg(N)),
                At);
        const uint8_t Level = R.U8(QT_TRANSLATE_NOOP("FrameRecord", "a change"));
        if (Level > 15)
            throw TDecodeError(
                Tr(QCoreApplication::translate("FrameRecord", "grey level %1 out of range")
                       .arg(int(Level))),
                R.Offset() - 1);
        PutGrey(Pixels + size_t(N) * 3, Level);
    }
}

void DecodeLM52(TReader& R, uint8_t Type, int PixelCount, uint8_t* Pixels) {
    // Each run is a colour word, followed by a 16-bit length when RunFlag is set, and the runs
    // must cover the frame exactly. For 100 x 50 pixels, runs of 4000 and 1000 pass, while any
    // further run throws.
    if (Type == 0 || Type == 2) {
        int N = 0;
        while (!R.AtEnd()) {
            const size_t At = R.Offset();
            const uint16_t Word = R.U16(QT_TRANSLATE_NOOP("FrameRecord", "a run"));
            int Run = 1;
            if (Word & RunFlag) {
                Run = R.U16(QT_TRANSLATE_NOOP("FrameRecord", "a run length"));
                if (Run == 0)
                    throw TDecodeError(
                        Tr(QCoreApplication::translate("FrameRecord", "run of length 0")), At);
            }
            // Checked before writing, so a bad run writes nothing past the picture.
            if (Run > PixelCount - N)
                throw TDecodeError(
                    Tr(QCoreApplication::translate(
                           "FrameRecord", "run of %1 pixels goes past the end of the frame")
                           .arg(Run)),
                    At);
            for (int I = 0; I < Run; ++I, ++N)
                PutWord(Pixels + size_t(N) * 3, uint16_t(Word & ~RunFlag));
        }
        if (N != PixelCount)
            throw TDecodeError(
                Tr(QCoreApplication::translate("FrameRecord", "runs cover %1 of %2 pixels")
                       .arg(N)
                       .arg(PixelCount)),
                R.Offset());
        return;
    }
    // Each group is an offset byte followed by colour words for consecutive pixels, where RunFlag
    // on a word means another word follows; each group must start after the previous group's last
    // pixel. For example, FF 03 00, then 0A, then a flagged word and a plain word paint pixels 10
    // and 11.
    int Block = -1;
    int LastPixel = -1;
    while (!R.AtEnd()) {
        if (TakeBlockMark(R, Block))
            continue;
        const size_t At = R.Offset();
        const int Offset = R.U8(QT_TRANSLATE_NOOP("FrameRecord", "a group"));
        if (Block < 0)
            throw TDecodeError(
                Tr(QCoreApplication::translate("FrameRecord", "group before the first block mark")),
                At);
        if (Offset >= BlockSize)
            throw TDecodeError(
                Tr(QCoreApplication::translate("FrameRecord", "pixel offset %1 out of range")
                       .arg(Offset)),
                At);
        int N = Block * BlockSize + Offset;
        // Rejects a group that starts inside or before the previous one, so each pixel is written
        // at most once.
        if (N <= LastPixel)
            throw TDecodeError(
                Tr(QCoreApplication::translate(
                       "FrameRecord", "group starts at pixel %1, not after the previous one")
                       .arg(N)),
                At);
        // A group may run on into the next block, since N just counts up.
        for (;;) {
            if (N >= PixelCount)
                throw TDecodeError(
                    Tr(QCoreApplication::translate("FrameRecord", "pixel %1 lies outside the frame")
                           .arg(N)),
                    R.Offset());
            const uint16_t Word =
                R.U16(QT_TRANSLATE_NOOP("FrameRecord", "a group of colour words"));
            PutWord(Pixels + size_t(N) * 3, uint16_t(Word & ~RunFlag));
            LastPixel = N++;
            if (!(Word & RunFlag))
                break;
        }
    }
}

// libjpeg part, free of C++ objects between setjmp and the last library call.
bool DecodeJpegInto(const uint8_t* Data, size_t Size, int Width, int Height, uint8_t* Pixels,
                    int* GotWidth, int* GotHeight, char* Message) {
    jpeg_decompress_struct Info;
    TJpegErrorManager Errors;
    InstallJpegErrorManager(reinterpret_cast<j_common_ptr>(&Info), Errors);
    if (setjmp(Errors.Jump)) {
        std::strncpy(Message, Errors.Message, JMSG_LENGTH_MAX);
        jpeg_destroy_decompress(&Info);
        return false;
    }
    jpeg_create_decompress(&Info);
    jpeg_mem_src(&Info, Data, static_cast<unsigned long>(Size));
    // Header errors longjmp to the setjmp above like any other library error.
    jpeg_read_header(&Info, TRUE);
    *GotWidth = int(Info.image_width);
    *GotHeight = int(Info.image_height);
    // A size mismatch returns false with Message still empty, which DecodeLM63 uses to tell it
    // apart from a library error.
    if (*GotWidth != Width || *GotHeight != Height) {
        jpeg_destroy_decompress(&Info);
        return false;
    }
    // Output is decoded straight into the picture's rows, Width * 3 bytes apart, in BGR order.
    Info.out_color_space = JCS_EXT_BGR;
    jpeg_start_decompress(&Info);
    while (Info.output_scanline < Info.output_height) {
        JSAMPROW Row = Pixels + size_t(Info.output_scanline) * size_t(Width) * 3;
        jpeg_read_scanlines(&Info, &Row, 1);
    }
    jpeg_finish_decompress(&Info);
    jpeg_destroy_decompress(&Info);
    return true;
}

void DecodeLM63(std::span<const uint8_t> Record, int Width, int Height, TBitmap& Out) {
    // The first four bytes are the record length, so the JPEG starts at offset 4; offsets in
    // errors count from the record's start.
    const std::span<const uint8_t> Jpeg = Record.subspan(4);
    if (Jpeg.size() < 4 || Jpeg[0] != 0xFF || Jpeg[1] != 0xD8)
        throw TDecodeError(
            Tr(QCoreApplication::translate(
                "FrameRecord", "picture does not start with a JPEG start-of-image marker")),
            4);
    if (Jpeg[Jpeg.size() - 2] != 0xFF || Jpeg[Jpeg.size() - 1] != 0xD9)
        throw TDecodeError(
            Tr(QCoreApplication::translate("FrameRecord",
                                           "picture does not end with a JPEG end-of-image marker")),
            Record.size() - 2);
    int GotWidth = 0, GotHeight = 0;
    char Message[JMSG_LENGTH_MAX] = {};
    if (!DecodeJpegInto(Jpeg.data(), Jpeg.size(), Width, Height, Out.Data(), &GotWidth, &GotHeight,
                        Message)) {
        // A nonempty message means the library failed rather than the size differing.
        if (Message[0])
            throw TDecodeError(
                Tr(QCoreApplication::translate("FrameRecord", "damaged JPEG picture: %1")
                       .arg(Q(Message))),
                4);
        throw TDecodeError(
            Tr(QCoreApplication::translate(
                   "FrameRecord", "JPEG picture of %1 x %2 instead of the frame size %3 x %4")
                   .arg(GotWidth)
                   .arg(GotHeight)
                   .arg(Width)
                   .arg(Height)),
            4);
    }
}

} // namespace

// Appends the offset to the message and keeps it for callers.
TDecodeError::TDecodeError(const std::string& What, size_t Offset)
    : std::runtime_error(Tr(QCoreApplication::translate("FrameRecord", "%1 (at byte %2)")
                                .arg(Q(What), QString::number(Offset)))),
      Offset_(Offset) {}

// Matches names exactly, case included; any other name yields no codec.
std::optional<TCodecKind> CodecForModel(std::string_view ModelName) {
    if (ModelName == "LM41")
        return TCodecKind::LM41;
    if (ModelName == "LM52")
        return TCodecKind::LM52;
    if (ModelName == "LM63")
        return TCodecKind::LM63;
    return std::nullopt;
}

size_t FrameRecordLength(TCodecKind Codec, std::span<const uint8_t> Bytes) {
    // An LM63 record starts with its own four-byte length. A length of 0 marks the end of the
    // stream, and 1 to 7 is too short for the length field plus the JPEG start and end markers.
    if (Codec == TCodecKind::LM63) {
        if (Bytes.size() < 4)
            throw TDecodeError(Tr(QCoreApplication::translate(
                                   "FrameRecord", "the frame stream ends inside a record length")),
                               0);
        const uint32_t L = GetU32(Bytes.data());
        if (L == 0)
            return 0;
        if (L < 4 + 4)
            throw TDecodeError(
                Tr(QCoreApplication::translate("FrameRecord", "record length %1 is too small")
                       .arg(L)),
                0);
        if (L > Bytes.size())
            throw TDecodeError(
                Tr(QCoreApplication::translate("FrameRecord",
                                               "record length %1 goes past the end (%2 bytes left)")
                       .arg(L)
                       .arg(Bytes.size())),
                0);
        return L;
    }
    // FF 05 is the end mark of LM41 and LM52 streams.
    if (Bytes.size() >= 2 && Bytes[0] == 0xFF && Bytes[1] == 0x05)
        return 0;
    // Needs at least a head and a tail (11 bytes) before the length is read; the type mark is
    // checked later, by DecodeFrameRecord.
    if (Bytes.size() < HeadSize + TailSize)
        throw TDecodeError(Tr(QCoreApplication::translate(
                               "FrameRecord", "the frame stream ends inside a record head")),
                           0);
    if (Bytes[0] != 0xFF || Bytes[1] != 0x02)
        throw TDecodeError(
            Tr(QCoreApplication::translate("FrameRecord", "no frame head mark FF 02")), 0);
    const uint32_t L = GetU32(Bytes.data() + 2);
    // Offset 2 points at the length field.
    if (L < HeadSize + TailSize)
        throw TDecodeError(
            Tr(QCoreApplication::translate("FrameRecord", "record length %1 is too small").arg(L)),
            2);
    if (L > Bytes.size())
        throw TDecodeError(
            Tr(QCoreApplication::translate("FrameRecord",
                                           "record length %1 goes past the end (%2 bytes left)")
                   .arg(L)
                   .arg(Bytes.size())),
            2);
    return L;
}

TDecodedFrame DecodeFrameRecord(TCodecKind Codec, std::span<const uint8_t> Record, int Width,
                                int Height, const TBitmap* Previous) {
    if (Width <= 0 || Height <= 0 || Width > TBitmap::MaxDimension ||
        Height > TBitmap::MaxDimension)
        throw TDecodeError(
            Tr(QCoreApplication::translate("FrameRecord", "invalid frame size %1 x %2")
                   .arg(Width)
                   .arg(Height)),
            0);
    // A length of 0 is an end mark, which a single record must not be.
    const size_t Length = FrameRecordLength(Codec, Record);
    if (Length == 0)
        throw TDecodeError(Tr(QCoreApplication::translate(
                               "FrameRecord", "end mark of the frame stream instead of a record")),
                           0);
    // The caller must pass exactly one record.
    if (Length != Record.size())
        throw TDecodeError(Tr(QCoreApplication::translate(
                                  "FrameRecord", "record length %1 differs from the %2 bytes given")
                                  .arg(Length)
                                  .arg(Record.size())),
                           Codec == TCodecKind::LM63 ? 0 : 2);

    TDecodedFrame Frame;
    // With a matching previous frame, delta records only overwrite the changes; otherwise SetSize
    // provides the picture and delta records paint onto whatever it holds.
    if (Previous && Previous->Width() == Width && Previous->Height() == Height) {
        Frame.Picture = *Previous;
        Frame.Picture.ConvertTo24();
    } else {
        Frame.Picture.SetSize(Width, Height);
    }

    if (Codec == TCodecKind::LM63) {
        Frame.Type = TFrameType::Jpeg;
        DecodeLM63(Record, Width, Height, Frame.Picture);
        return Frame;
    }

    // Indexing is in range because the length is at least 11 and equals the record size.
    if (Record[6] != 0xFF || Record[7] != 0x04)
        throw TDecodeError(
            Tr(QCoreApplication::translate("FrameRecord", "no frame type mark FF 04")), 6);
    const uint8_t Type = Record[8];
    if (Type > 2)
        throw TDecodeError(
            Tr(QCoreApplication::translate("FrameRecord", "unknown frame type %1").arg(int(Type))),
            8);
    if (Record[Length - 2] != 0xFF || Record[Length - 1] != 0x01)
        throw TDecodeError(
            Tr(QCoreApplication::translate("FrameRecord", "no frame end mark FF 01")), Length - 2);
    const int64_t PixelCount = int64_t(Width) * Height;
    // Block numbers are one byte, so delta records cannot address beyond 65024 pixels: 320 x 200 =
    // 64000 passes, 320 x 240 = 76800 does not.
    if (PixelCount > BlockSize * 256 && Type == 1)
        throw TDecodeError(
            Tr(QCoreApplication::translate("FrameRecord", "frame too large for delta addressing")),
            8);
    Frame.Type = TFrameType(Type);
    const std::span<const uint8_t> Payload = Record.subspan(HeadSize, Length - HeadSize - TailSize);
    // An empty delta payload means nothing changed.
    Frame.Unchanged = Type == 1 && Payload.empty();
    TReader R(Payload, HeadSize);
    if (Codec == TCodecKind::LM41)
        DecodeLM41(R, Type, int(PixelCount), Frame.Picture.Data());
    else
        DecodeLM52(R, Type, int(PixelCount), Frame.Picture.Data());
    return Frame;
}

TGraphicDecoder::TGraphicDecoder(TCodecKind Codec, int Width, int Height)
    : Codec_(Codec), Width_(Width), Height_(Height) {}

// Returns the bytes consumed, or 0 at the end mark without touching the current frame. Current_ is
// replaced only after a record decodes, so a record that throws leaves the last good frame and the
// frame count as they were.
size_t TGraphicDecoder::DecodeNext(std::span<const uint8_t> Bytes) {
    const size_t Length = FrameRecordLength(Codec_, Bytes);
    if (Length == 0)
        return 0;
    // No base picture exists before the first frame.
    const TBitmap* Previous = Frames_ > 0 ? &Current_.Picture : nullptr;
    TDecodedFrame Next = DecodeFrameRecord(Codec_, Bytes.first(Length), Width_, Height_, Previous);
    Current_ = std::move(Next);
    ++Frames_;
    return Length;
}
