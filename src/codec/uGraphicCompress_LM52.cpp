/*
 * Encodes frames as 16-bit colour words. Key frames are runs of exactly equal words, full frames
 * are runs of pixels similar to the run's first pixel, and delta frames list the pixels that
 * differ from the previous frame, addressed by block number and offset. DeltaSize and FullSize
 * walk the picture as the matching encoders do but only count bytes, so ChooseFrameType can
 * compare them without writing. Both walks use a tolerance made of a base set by SetQuality plus
 * an extra that AdaptTolerance sets from the size of the last chosen encoding.
 */
#include "codec/uGraphicCompress_LM52.h"

#include "base/Translate.h"

#include <cstdlib>

namespace {

inline uint16_t Word(const uint8_t* P) {
    return TGraphicCompress_LM52::ColourWord(P[0], P[1], P[2]);
}

// Big is how far one channel may differ, Small how far each of the other two may.
constexpr TGraphicCompress_LM52::TTolerance HighQuality{10, 5};
constexpr TGraphicCompress_LM52::TTolerance LowQuality{6, 3};
constexpr int HighQualityFrom = 75;

} // namespace

// Applies the current Quality so the base tolerances are set from construction on.
TGraphicCompress_LM52::TGraphicCompress_LM52() {
    KeyInterval = DefaultKeyInterval;
    SetQuality(Quality);
}

// Quality 80 gives base tolerances {10, 5} and 74 gives {6, 3}; the extra set by AdaptTolerance is
// left as it is.
void TGraphicCompress_LM52::SetQuality(int Value) {
    TGraphicCompress::SetQuality(Value);
    KeyInterval = DefaultKeyInterval;
    BaseDelta_ = BaseFull_ = Value >= HighQualityFrom ? HighQuality : LowQuality;
}

TGraphicCompress_LM52::TTolerance TGraphicCompress_LM52::DeltaTolerance() const {
    return {BaseDelta_.Big + ExtraDelta_.Big, BaseDelta_.Small + ExtraDelta_.Small};
}

TGraphicCompress_LM52::TTolerance TGraphicCompress_LM52::FullTolerance() const {
    return {BaseFull_.Big + ExtraFull_.Big, BaseFull_.Small + ExtraFull_.Small};
}

// Bytes are blue, green, red. With T {10, 5}, differences of 3, 4 and 9 are similar (red within
// 10, the others within 5), while 6, 6 and 0 are not, since two channels exceed 5.
bool TGraphicCompress_LM52::Similar(const uint8_t* P, const uint8_t* Q, TTolerance T) {
    const int DB = std::abs(int(P[0]) - int(Q[0]));
    const int DG = std::abs(int(P[1]) - int(Q[1]));
    const int DR = std::abs(int(P[2]) - int(Q[2]));
    return (DR <= T.Big && DG <= T.Small && DB <= T.Small) ||
           (DG <= T.Big && DR <= T.Small && DB <= T.Small) ||
           (DB <= T.Big && DR <= T.Small && DG <= T.Small);
}

// The extra replaces the previous one rather than adding to it. A size of 15000 gives {8, 4}, so
// high quality becomes {18, 9}, and any size up to 12000 returns to the base.
void TGraphicCompress_LM52::AdaptTolerance(int Size) {
    TTolerance Extra{0, 0};
    if (Size > 20000)
        Extra = {14, 7};
    else if (Size > 12000)
        Extra = {8, 4};
    ExtraDelta_ = ExtraFull_ = Extra;
}

void TGraphicCompress_LM52::EmitRun(uint16_t Colour, int Length) {
    // Run lengths are 16-bit; frames are limited to 65024 pixels, so a longer run means
    // a broken caller, and writing it truncated would corrupt the picture.
    if (Length < 1 || Length > 0xFFFF)
        throw TCodecError(Tr(QCoreApplication::translate("FrameCompressor",
                                                         "LM52: run of %1 pixels cannot be written")
                                 .arg(Length)));
    // A single pixel is written as its plain word; a longer run sets RunFlag in the word and
    // appends the length, so a run of 300 pixels ends in the bytes 2C 01.
    if (Length == 1) {
        Payload_.push_back(uint8_t(Colour));
        Payload_.push_back(uint8_t(Colour >> 8));
        return;
    }
    const uint16_t Flagged = uint16_t(Colour | RunFlag);
    Payload_.push_back(uint8_t(Flagged));
    Payload_.push_back(uint8_t(Flagged >> 8));
    Payload_.push_back(uint8_t(Length));
    Payload_.push_back(uint8_t(Length >> 8));
}

void TGraphicCompress_LM52::EncodeKeyFrame(const uint8_t* Cur) {
    // Colour starts as the first pixel's word, so the first comparison matches and no empty run is
    // written; runs carry on across row ends.
    uint16_t Colour = Word(Cur);
    int Run = 0;
    for (int Y = 0; Y < Height; ++Y) {
        const uint8_t* C = Cur + ptrdiff_t(Y) * RowStride;
        for (int X = 0; X < Width; ++X, C += 3) {
            const uint16_t W = Word(C);
            if (W != Colour) {
                EmitRun(Colour, Run);
                Colour = W;
                Run = 0;
            }
            ++Run;
        }
    }
    EmitRun(Colour, Run);
}

// Counts 2 bytes for each single-pixel run and 4 for each longer one, as EmitRun writes them,
// splitting runs exactly as EncodeFullFrame does.
int TGraphicCompress_LM52::FullSize(const uint8_t* Cur) {
    const TTolerance T = FullTolerance();
    const uint8_t* Reference = Cur;
    int Run = 0;
    int Size = 0;
    for (int Y = 0; Y < Height; ++Y) {
        const uint8_t* C = Cur + ptrdiff_t(Y) * RowStride;
        for (int X = 0; X < Width; ++X, C += 3) {
            // Pixels are compared with the run's first pixel, not with the previous one, so a slow
            // gradient still starts new runs.
            if (!Similar(C, Reference, T)) {
                Size += Run == 1 ? 2 : 4;
                Reference = C;
                Run = 0;
            }
            ++Run;
        }
    }
    return Size + (Run == 1 ? 2 : 4);
}

void TGraphicCompress_LM52::EncodeFullFrame(const uint8_t* Cur) {
    const TTolerance T = FullTolerance();
    const uint8_t* Reference = Cur;
    int Run = 0;
    for (int Y = 0; Y < Height; ++Y) {
        const uint8_t* C = Cur + ptrdiff_t(Y) * RowStride;
        for (int X = 0; X < Width; ++X, C += 3) {
            if (!Similar(C, Reference, T)) {
                // The whole run takes the colour of its first pixel.
                EmitRun(Word(Reference), Run);
                Reference = C;
                Run = 0;
            }
            ++Run;
        }
    }
    EmitRun(Word(Reference), Run);
}

// Calls Visit(N, C) for every pixel N of Cur, in order, that the delta tolerance does not
// take as equal to Prev; C points at its three bytes.
template <class TVisit>
void TGraphicCompress_LM52::ForEachChange(const uint8_t* Prev, const uint8_t* Cur,
                                          TVisit&& Visit) const {
    const TTolerance T = DeltaTolerance();
    for (int Y = 0; Y < Height; ++Y) {
        const uint8_t* P = Prev + ptrdiff_t(Y) * RowStride;
        const uint8_t* C = Cur + ptrdiff_t(Y) * RowStride;
        for (int X = 0; X < Width; ++X, P += 3, C += 3)
            if (!Similar(P, C, T))
                Visit(Y * Width + X, C);
    }
}

// Counts the bytes EncodeDeltaFrame writes: 4 for the first change (block mark and offset), 2 for
// a change next to the previous one, 3 for one after a gap plus 3 when it opens a later block, and
// 2 at the end for the last word. With a block size of 254, changes at pixels 10, 11 and 300 give
// 4 + 2 + 6 + 2 = 14 bytes. It also moves CurrentBlock, which EncodeDeltaFrame resets at its first
// change.
int TGraphicCompress_LM52::DeltaSize(const uint8_t* Prev, const uint8_t* Cur) {
    int Last = -1;
    int Size = 0;
    ForEachChange(Prev, Cur, [&](int N, const uint8_t*) {
        const int Block = N / BlockSize;
        if (Last == -1) {
            CurrentBlock = uint8_t(Block);
            Size += 4;
        } else if (N == Last + 1) {
            Size += 2;
        } else {
            Size += 3;
            if (Block > CurrentBlock) {
                CurrentBlock = uint8_t(Block);
                Size += 3;
            }
        }
        Last = N;
    });
    return Size + 2;
}

void TGraphicCompress_LM52::EncodeDeltaFrame(const uint8_t* Prev, const uint8_t* Cur) {
    int Last = -1;
    // Each changed pixel's word waits in Pending until the next change shows whether a neighbour
    // follows it (RunFlag set) or it ends its group.
    uint16_t Pending = 0;
    auto PushWord = [this](uint16_t W) {
        Payload_.push_back(uint8_t(W));
        Payload_.push_back(uint8_t(W >> 8));
    };
    ForEachChange(Prev, Cur, [&](int N, const uint8_t* C) {
        const int Block = N / BlockSize;
        if (Last == -1) {
            WriteBlockMark(uint8_t(Block));
            Payload_.push_back(uint8_t(N % BlockSize));
        } else if (N == Last + 1) {
            PushWord(uint16_t(Pending | RunFlag));
        } else {
            PushWord(Pending);
            // Changes arrive in pixel order, so blocks only grow and a mark is written only on
            // entering a later block.
            if (Block > CurrentBlock)
                WriteBlockMark(uint8_t(Block));
            Payload_.push_back(uint8_t(N % BlockSize));
        }
        Pending = Word(C);
        Last = N;
    });
    // Raised tolerances can leave no changed pixel at all: the payload then stays empty
    // and the record reads as an unchanged frame.
    if (Last != -1)
        PushWord(Pending);
}
