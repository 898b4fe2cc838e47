/*
 * Resizes 24-bit pictures with a separable Lanczos-3 filter in integer arithmetic, where a weight
 * of 256 stands for 1.0. BuildWeights turns one axis's lengths into taps for each destination
 * pixel, kept both as a sparse list for the vertical pass and as dense windows of Taps weights
 * over a mirror-padded source line for the horizontal pass. Weights caches one axis per member and
 * rebuilds it only when its lengths change. Stretch filters along rows first into a work picture
 * of the new width, then along columns into the final size, swapping each result into Picture and
 * skipping an axis whose weights copy pixels unchanged. Resolve divides every sum by its actual
 * weight total, since rounding leaves totals near 256 but not always at it.
 */
#include "codec/uGraphicStretch.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace {

constexpr float Radius = 3.0f;

// Computes sin(pi x) / (pi x), with its limit of 1 at 0.
float Sinc(float X) {
    if (X == 0.0f)
        return 1.0f;
    const float A = std::numbers::pi_v<float> * X;
    return std::sin(A) / A;
}

// Reflects indices outside 0..N-1: for N = 5, -2 gives 2, 5 gives 4 and 6 gives 3.
int MirrorIndex(int J, int N) {
    if (J < 0)
        J = -J;
    else if (J >= N)
        J = 2 * N - 1 - J;
    // Lines shorter than the filter would still reach outside after one reflection.
    return std::clamp(J, 0, N - 1);
}

inline uint8_t Clamp255(int V) {
    return uint8_t(V < 0 ? 0 : (V > 255 ? 255 : V));
}

} // namespace

// Gives sinc(x) * sinc(x / 3) inside the radius and 0 outside it.
float TGraphicStretch::Lanczos3(float X) {
    X = std::fabs(X);
    if (X >= Radius)
        return 0.0f;
    return Sinc(X / Radius) * Sinc(X);
}

int TGraphicStretch::RoundWeight(float Weight) {
    // nearbyint honours the rounding mode, which is to-nearest-even unless someone
    // changed it; do not depend on that.
    const float Floor = std::floor(Weight);
    const float Fraction = Weight - Floor;
    int Result = int(Floor);
    if (Fraction > 0.5f || (Fraction == 0.5f && (Result & 1) != 0))
        ++Result;
    return Result;
}

TGraphicStretch::TAxisWeights TGraphicStretch::BuildWeights(int SourceLength, int DestLength) {
    struct TTap {
        int J, Weight;
    };
    std::vector<std::vector<TTap>> Taps(size_t(std::max(0, DestLength)));
    if (SourceLength <= 1 || DestLength <= 1) {
        // No scale factor exists (it would divide by zero): every destination pixel takes
        // the first pixel of the line.
        for (auto& T : Taps)
            T.push_back({0, 256});
    } else {
        // Scale maps the first pixel to the first and the last to the last: 100 to 200 pixels
        // gives 199 / 99, so destination 199 is centred on source 99.
        const float Scale = float(DestLength - 1) / float(SourceLength - 1);
        const bool Enlarging = Scale >= 1.0f;
        // When shrinking, the kernel is stretched by 1 / Scale and its weights are scaled by Scale
        // so they still sum to about 256; halving (Scale 0.5) widens the reach from 3 to 6 source
        // pixels on each side.
        const float Width = Enlarging ? Radius : Radius / Scale;
        for (int I = 0; I < DestLength; ++I) {
            const float Centre = float(I) / Scale;
            const int Left = int(std::floor(Centre - Width));
            const int Right = int(std::ceil(Centre + Width));
            for (int J = Left; J <= Right; ++J) {
                float Weight;
                if (Enlarging)
                    Weight = Lanczos3(Centre - float(J)) * 256.0f;
                else
                    Weight = Lanczos3((Centre - float(J)) * Scale) * Scale * 256.0f;
                const int W = RoundWeight(Weight);
                // Zero weights are dropped so the tap lists stay short.
                if (W != 0)
                    Taps[size_t(I)].push_back({J, W});
            }
        }
    }

    TAxisWeights Axis;
    Axis.SourceLength = SourceLength;
    Axis.DestLength = DestLength;
    Axis.Start.reserve(size_t(DestLength) + 1);
    Axis.Start.push_back(0);
    int Widest = 1, MinJ = 0, MaxJ = 0;
    for (const auto& T : Taps) {
        int32_t Total = 0, AbsTotal = 0;
        for (const TTap& K : T) {
            // Sparse taps store the already mirrored source index, so the vertical pass reads rows
            // directly.
            Axis.List.push_back({MirrorIndex(K.J, SourceLength), K.Weight});
            Total += K.Weight;
            AbsTotal += std::abs(K.Weight);
        }
        Axis.Start.push_back(int(Axis.List.size()));
        TDivider D;
        D.Total = Total;
        // Fast needs a positive total, and every possible sum, whose size is at most AbsTotal *
        // 255, must stay below 2^23.
        D.Fast = Total > 0 && int64_t(AbsTotal) * 255 < (int64_t(1) << 23);
        // Magic is 2^40 / Total rounded up, so a multiply and a shift replace the division; with
        // Total 256 it is 2^32 and the result is Sum >> 8.
        if (D.Fast)
            D.Magic = ((uint64_t(1) << 40) + uint64_t(Total) - 1) / uint64_t(Total);
        Axis.Divide.push_back(D);
        if (!T.empty()) {
            Widest = std::max(Widest, T.back().J - T.front().J + 1);
            MinJ = std::min(MinJ, T.front().J);
            MaxJ = std::max(MaxJ, T.back().J);
        }
    }
    // An axis is identity only when each destination pixel takes its own source pixel with weight
    // 256.
    Axis.Identity = SourceLength == DestLength;
    for (int I = 0; Axis.Identity && I < DestLength; ++I) {
        const auto& T = Taps[size_t(I)];
        Axis.Identity = T.size() == 1 && T[0].J == I && T[0].Weight == 256;
    }
    // Rounded up to a multiple of 8 so DotTaps3 can take eight taps at a time; the extra weights
    // are zero.
    Axis.Taps = (Widest + 7) / 8 * 8;
    // MinJ starts at 0, so PadLeft is never negative.
    Axis.PadLeft = -MinJ;
    // Windows start at their first tap and run Taps long, past the last one.
    Axis.PadRight = std::max(0, MaxJ + Axis.Taps - (SourceLength - 1));
    const int ExtendedLength = Axis.PadLeft + SourceLength + Axis.PadRight;
    Axis.ExtendedSource.resize(size_t(ExtendedLength));
    // Each padded position maps to the source pixel it mirrors, so HorizontalPass fills the
    // padding by table lookup.
    for (int P = 0; P < ExtendedLength; ++P)
        Axis.ExtendedSource[size_t(P)] = MirrorIndex(P - Axis.PadLeft, SourceLength);
    Axis.Dense.assign(size_t(DestLength) * size_t(Axis.Taps), 0);
    Axis.First.resize(size_t(DestLength));
    for (int I = 0; I < DestLength; ++I) {
        const auto& T = Taps[size_t(I)];
        const int Lo = T.empty() ? 0 : T.front().J;
        Axis.First[size_t(I)] = Lo + Axis.PadLeft;
        for (const TTap& K : T)
            Axis.Dense[size_t(I) * size_t(Axis.Taps) + size_t(K.J - Lo)] = int16_t(K.Weight);
    }
    return Axis;
}

const TGraphicStretch::TAxisWeights& TGraphicStretch::Weights(TAxisWeights& Cache, int SourceLength,
                                                              int DestLength) {
    // An empty Start marks a cache that was never built.
    if (Cache.SourceLength != SourceLength || Cache.DestLength != DestLength || Cache.Start.empty())
        Cache = BuildWeights(SourceLength, DestLength);
    return Cache;
}

namespace {

using TDivider = TGraphicStretch::TDivider;
using TAxisWeights = TGraphicStretch::TAxisWeights;

// sum / total truncated towards zero, or sum >> 8 (unsigned) when the weights cancel
// out; clamped to 0..255.
inline uint8_t Resolve(int32_t Sum, const TDivider& D) {
    if (D.Fast) {
        // A positive total and a sum of at most 0 give a quotient of at most 0.
        if (Sum <= 0)
            return 0;
        // Sum is positive here, so the unsigned 64-bit product is exact.
        const uint64_t Q = (uint64_t(uint32_t(Sum)) * D.Magic) >> 40;
        return uint8_t(Q > 255 ? 255 : Q);
    }
    if (D.Total != 0)
        return Clamp255(Sum / D.Total);
    return Clamp255(int(uint32_t(Sum) >> 8));
}

// Both passes are plain integer loops; on processors with AVX2 the compiler's wider
// vectors run them, with the same results.
// The three weighted sums of one window (Taps is a multiple of 8). With SSE2 eight taps
// go at a time: 16-bit products added pairwise into 32 bits. The sums are integers, so
// they are the very values of adding tap by tap.
inline void DotTaps3(const int16_t* Wt, const int16_t* B, const int16_t* G, const int16_t* R,
                     int Taps, int32_t& SB, int32_t& SG, int32_t& SR) {
#if defined(__SSE2__)
    // _mm_madd_epi16 multiplies eight 16-bit pairs and adds neighbouring products into four 32-bit
    // lanes.
    __m128i AB = _mm_setzero_si128(), AG = _mm_setzero_si128(), AR = _mm_setzero_si128();
    for (int K = 0; K < Taps; K += 8) {
        const __m128i W8 = _mm_loadu_si128(reinterpret_cast<const __m128i*>(Wt + K));
        AB = _mm_add_epi32(
            AB, _mm_madd_epi16(W8, _mm_loadu_si128(reinterpret_cast<const __m128i*>(B + K))));
        AG = _mm_add_epi32(
            AG, _mm_madd_epi16(W8, _mm_loadu_si128(reinterpret_cast<const __m128i*>(G + K))));
        AR = _mm_add_epi32(
            AR, _mm_madd_epi16(W8, _mm_loadu_si128(reinterpret_cast<const __m128i*>(R + K))));
    }
    // Two shuffle-and-add steps gather the total of the four lanes into lane 0.
    auto Total = [](__m128i A) {
        A = _mm_add_epi32(A, _mm_shuffle_epi32(A, _MM_SHUFFLE(1, 0, 3, 2)));
        A = _mm_add_epi32(A, _mm_shuffle_epi32(A, _MM_SHUFFLE(2, 3, 0, 1)));
        return int32_t(_mm_cvtsi128_si32(A));
    };
    SB = Total(AB);
    SG = Total(AG);
    SR = Total(AR);
#else
    SB = SG = SR = 0;
    for (int K = 0; K < Taps; ++K) {
        SB += int32_t(Wt[K]) * int32_t(B[K]);
        SG += int32_t(Wt[K]) * int32_t(G[K]);
        SR += int32_t(Wt[K]) * int32_t(R[K]);
    }
#endif
}

[[gnu::target_clones("avx2", "default")]] void HorizontalPass(const TBitmap& Source, TBitmap& Work,
                                                              const TAxisWeights& Cols,
                                                              std::vector<int16_t>& Channels) {
    const int W = Source.Width(), H = Source.Height(), NW = Work.Width();
    const size_t Ext = Cols.ExtendedSource.size();
    // Three planar 16-bit lines of the padded length, reused across rows and calls.
    Channels.resize(Ext * 3);
    int16_t* Blue = Channels.data();
    int16_t* Green = Blue + Ext;
    int16_t* Red = Green + Ext;
    const int Taps = Cols.Taps;
    for (int Y = 0; Y < H; ++Y) {
        const uint8_t* Src = Source.ScanLine(Y);
        // The mirrored pixels on both sides through the index table; the line itself in
        // one straight pass the compiler turns into vector shuffles.
        auto Mirrored = [&](size_t From, size_t To) {
            for (size_t P = From; P < To; ++P) {
                const uint8_t* Px = Src + size_t(Cols.ExtendedSource[P]) * 3;
                Blue[P] = Px[0];
                Green[P] = Px[1];
                Red[P] = Px[2];
            }
        };
        const size_t Left = size_t(Cols.PadLeft), Line = size_t(W);
        Mirrored(0, Left);
        int16_t* LB = Blue + Left;
        int16_t* LG = Green + Left;
        int16_t* LR = Red + Left;
        for (size_t X = 0; X < Line; ++X) {
            LB[X] = Src[3 * X];
            LG[X] = Src[3 * X + 1];
            LR[X] = Src[3 * X + 2];
        }
        Mirrored(Left + Line, Ext);
        uint8_t* Dst = Work.ScanLine(Y);
        // Each destination pixel reads Taps contiguous values from its window start; PadRight
        // keeps the last window inside the line.
        for (int I = 0; I < NW; ++I, Dst += 3) {
            const int16_t* Wt = Cols.Dense.data() + size_t(I) * size_t(Taps);
            const size_t F = size_t(Cols.First[size_t(I)]);
            const int16_t* B = Blue + F;
            const int16_t* G = Green + F;
            const int16_t* R = Red + F;
            int32_t SB = 0, SG = 0, SR = 0;
            DotTaps3(Wt, B, G, R, Taps, SB, SG, SR);
            const TDivider& D = Cols.Divide[size_t(I)];
            Dst[0] = Resolve(SB, D);
            Dst[1] = Resolve(SG, D);
            Dst[2] = Resolve(SR, D);
        }
    }
}

[[gnu::target_clones("avx2", "default")]] void VerticalPass(const TBitmap& Work, TBitmap& Dest,
                                                            const TAxisWeights& Rows,
                                                            std::vector<int32_t>& Sums) {
    // Work rows already have Dest's width, so there is one accumulator per byte of a row.
    const size_t RowBytes = size_t(Dest.Width()) * 3;
    Sums.resize(RowBytes);
    int32_t* Acc = Sums.data();
    for (int I = 0; I < Dest.Height(); ++I) {
        std::fill(Sums.begin(), Sums.end(), 0);
        // Each destination row adds its weighted source rows whole before resolving.
        for (int K = Rows.Start[size_t(I)]; K < Rows.Start[size_t(I) + 1]; ++K) {
            const uint8_t* Src = Work.ScanLine(Rows.List[size_t(K)].Pixel);
            const int16_t Weight = int16_t(Rows.List[size_t(K)].Weight);
            for (size_t X = 0; X < RowBytes; ++X)
                Acc[X] += int32_t(Weight) * int32_t(Src[X]);
        }
        const TDivider& D = Rows.Divide[size_t(I)];
        uint8_t* Dst = Dest.ScanLine(I);
        for (size_t X = 0; X < RowBytes; ++X)
            Dst[X] = Resolve(Acc[X], D);
    }
}

} // namespace

void TGraphicStretch::Stretch(TBitmap& Picture, uint16_t NewWidth, uint16_t NewHeight) {
    Picture.ConvertTo24();
    const int W = Picture.Width(), H = Picture.Height();
    const int NW = NewWidth, NH = NewHeight;
    // Any zero length only resizes the picture.
    if (W == 0 || H == 0 || NW == 0 || NH == 0) {
        Picture.SetSize(NW, NH);
        return;
    }
    const TAxisWeights& Cols = Weights(Horizontal_, W, NW);
    const TAxisWeights& Rows = Weights(Vertical_, H, NH);
    // A frame that already has the device's size along an axis passes through that axis
    // unchanged; the result is the same, without the filter's work.
    if (!Cols.Identity) {
        // Work_ has the new width but the old height, because the vertical pass still needs every
        // source row.
        if (Work_.Width() != NW || Work_.Height() != H)
            Work_.SetSize(NW, H);
        HorizontalPass(Picture, Work_, Cols, Channels_);
        // The swap leaves the filtered picture in Picture and the old one in Work_, whose buffer
        // the next call reuses or resizes.
        std::swap(Picture, Work_);
    }
    if (Rows.Identity)
        return;
    if (Dest_.Width() != NW || Dest_.Height() != NH)
        Dest_.SetSize(NW, NH);
    VerticalPass(Picture, Dest_, Rows, Sums_);
    std::swap(Picture, Dest_);
}
