/*
 * Turns each picture into one frame record and writes it to the output stream. The picture is
 * first brought to 24-bit BGR and its size is checked. A frame is a key frame when its index plus
 * one is a multiple of KeyInterval, and any other frame must match the previous frame's size. The
 * record is a nine-byte head (FF 02, a four-byte length, FF 04, a type byte), then a payload
 * filled by the encoder methods, then FF 01; the length is patched in once the payload is
 * complete. The picture is then kept as the reference that the next non-key frame is compared
 * against.
 */
#include "codec/uGraphicCompress.h"

#include "base/Translate.h"

namespace {

constexpr uint8_t MarkByte = 0xFF;
constexpr uint8_t FrameHeadMark = 0x02;
constexpr uint8_t FrameTypeMark = 0x04;
constexpr uint8_t FrameEndMark = 0x01;
constexpr uint8_t BlockMark = 0x03;
constexpr size_t LengthPos = 2;
constexpr size_t HeadSize = 9; // FF 02, u32 length, FF 04, type byte

} // namespace

// Throws when no stream was set, so callers can fetch it before doing any work.
TOutStream& TGraphicCompressBase::Out() const {
    if (!Stream)
        throw TCodecError(Tr(QCoreApplication::translate(
            "FrameCompressor", "frame compressor: no output stream was given")));
    return *Stream;
}

void TGraphicCompress::WriteBlockMark(uint8_t Block) {
    CurrentBlock = Block;
    Payload_.push_back(MarkByte);
    Payload_.push_back(BlockMark);
    Payload_.push_back(Block);
}

void TGraphicCompress::CompressFrame(const TBitmap& Picture, const std::string& SourceFile) {
    const TBitmap* Pic = &Picture;
    if (Picture.Format() != TPixelFormat::Bgr24) {
        // The converted copy lives in a member so that Pic stays valid for the whole call and can
        // be copied into PrevBitmap_ at the end.
        Converted_ = Picture;
        Converted_.ConvertTo24();
        Pic = &Converted_;
    }
    const int W = Pic->Width(), H = Pic->Height();
    const std::string Where = SourceFile.empty()
                                  ? Tr(QCoreApplication::translate("FrameCompressor", "frame"))
                                  : SourceFile;
    if (W <= 0 || H <= 0)
        throw TCodecError(
            Tr(QCoreApplication::translate("FrameCompressor", "%1: empty picture (%2 x %3)")
                   .arg(Q(Where), QString::number(W), QString::number(H))));
    // Delta records address pixels with a one-byte block number; anything larger could
    // only be written with wrong addresses, so it is refused before a byte is written.
    if (int64_t(W) * H > MaxFramePixels)
        throw TCodecError(
            Tr(QCoreApplication::translate("FrameCompressor",
                                           "%1: frame of %2 x %3 = %4 pixels is larger "
                                           "than the %5 pixels this format can address")
                   .arg(Q(Where), QString::number(W), QString::number(H),
                        QString::number(qint64(W) * H), QString::number(qint64(MaxFramePixels)))));
    // A KeyInterval of 0 is treated as 1, which makes every frame a key frame; with 25, frame
    // indices 24, 49 and so on are key frames.
    const bool Key = (FrameIndex + 1) % (KeyInterval == 0 ? 1 : KeyInterval) == 0;
    if (!Key && (PrevBitmap_.Width() != W || PrevBitmap_.Height() != H))
        throw TCodecError(Tr(QCoreApplication::translate(
                                 "FrameCompressor",
                                 "%1: frame size %2 x %3 differs from the previous frame's %4 x %5")
                                 .arg(Q(Where), QString::number(W), QString::number(H),
                                      QString::number(PrevBitmap_.Width()),
                                      QString::number(PrevBitmap_.Height()))));
    // Fetched after every check and before any state changes, so a missing stream throws before
    // Width, Height or the payload are touched.
    TOutStream& S = Out();

    TGraphicCompressBase::CompressFrame(*Pic, SourceFile);
    Width = uint16_t(W);
    Height = uint16_t(H);
    // The difference of the first two scan lines keeps its sign, so the encoders, which step by
    // RowStride from ScanLine(0), follow the rows in picture order whatever the memory layout.
    RowStride = H > 1 ? int(Pic->ScanLine(1) - Pic->ScanLine(0)) : Pic->RowStride();

    Payload_.clear();
    // Two bytes per pixel, plus room for head and tail.
    Payload_.reserve(size_t(W) * size_t(H) * 2 + 16);
    const uint8_t Head[HeadSize] = {MarkByte, FrameHeadMark, 0, 0, 0, 0,
                                    MarkByte, FrameTypeMark, 0};
    Payload_.insert(Payload_.end(), Head, Head + HeadSize);

    const uint8_t* Cur = Pic->ScanLine(0);
    if (Key) {
        // Key frames always get type 0.
        Payload_[HeadSize - 1] = 0;
        EncodeKeyFrame(Cur);
    } else {
        const uint8_t* Prev = PrevBitmap_.ScanLine(0);
        const int Decision = ChooseFrameType(Prev, Cur);
        // The type byte is the decision divided by ten; a decision that is neither delta nor full
        // writes no payload.
        Payload_[HeadSize - 1] = uint8_t(Decision / 10);
        if (Decision == DecisionDelta)
            EncodeDeltaFrame(Prev, Cur);
        else if (Decision == DecisionFull)
            EncodeFullFrame(Cur);
    }
    Payload_.push_back(MarkByte);
    Payload_.push_back(FrameEndMark);

    // The length covers head, payload and tail; a 300-byte record stores 2C 01 00 00, low byte
    // first.
    const uint32_t Length = uint32_t(Payload_.size());
    for (int I = 0; I < 4; ++I)
        Payload_[LengthPos + size_t(I)] = uint8_t(Length >> (8 * I));
    S.Write(Payload_.data(), Payload_.size());

    PrevBitmap_ = *Pic;
}

// Picks the cheaper of delta and full by their predicted byte counts. With the LM52 counts, a
// delta of 2 bytes means no changed pixel and 6 means one isolated pixel, so both are treated as
// unchanged.
int TGraphicCompress::ChooseFrameType(const uint8_t* Prev, const uint8_t* Cur) {
    const int A = DeltaSize(Prev, Cur);
    if (A < 7)
        return DecisionUnchanged;
    const int B = FullSize(Cur);
    if (A < B) {
        // The tolerances are raised from the chosen size before the frame is encoded, so the
        // encoding that follows already uses them and can come out smaller than predicted.
        AdaptTolerance(A);
        return DecisionDelta;
    }
    AdaptTolerance(B);
    return DecisionFull;
}
