/*
 * Implements interpolation of colours and matrices, composition and application of colour
 * transforms, and the readers that pull these records from a bit stream. Each reader aligns to a
 * byte before and after, since the records start on byte boundaries but are bit-packed inside.
 */
#include "platform/swf/SwfTypes.h"

#include <algorithm>
#include <cmath>

namespace omm::swf {

// With x = 0, y = 255 and t = 0.5, the float is 0.5, which scales to 127.5 and rounds to 128. A t
// outside 0..1 is clamped after mixing.
SwfRgba SwfRgba::Lerp(const SwfRgba& o, double t) const {
    // Through floats from 0 to 1 and back, the way the colours were always blended.
    auto mix = [t](uint8_t x, uint8_t y) {
        float fx = static_cast<float>(x / 255.0), fy = static_cast<float>(y / 255.0);
        auto f = static_cast<float>(fx + (fy - fx) * t);
        return static_cast<uint8_t>(std::lround(std::clamp(f, 0.0f, 1.0f) * 255.0f));
    };
    return {mix(r, o.r), mix(g, o.g), mix(b, o.b), mix(a, o.a)};
}

// A plain linear mix of each of the six fields: t of 0 gives this matrix and t of 1 gives other.
SwfMatrix SwfMatrix::Lerp(const SwfMatrix& o, double t) const {
    auto mix = [t](double x, double y) { return x + (y - x) * t; };
    return {mix(a, o.a), mix(b, o.b), mix(c, o.c), mix(d, o.d), mix(tx, o.tx), mix(ty, o.ty)};
}

bool SwfColorTransform::IsIdentity() const {
    for (int i = 0; i < 4; ++i)
        if (mult[i] != 1 || add[i] != 0)
            return false;
    return true;
}

// Red, green and blue must be identity and the alpha add must be zero; the alpha mult may be
// anything.
bool SwfColorTransform::OnlyAlpha() const {
    for (int i = 0; i < 3; ++i)
        if (mult[i] != 1 || add[i] != 0)
            return false;
    return add[3] == 0;
}

// The cast after clamping truncates, so 100 * 0.5 + 0.7 = 50.7 gives 50.
SwfRgba SwfColorTransform::Apply(const SwfRgba& c) const {
    if (IsIdentity())
        return c;
    const int v[4] = {c.r, c.g, c.b, c.a};
    uint8_t out[4];
    for (int i = 0; i < 4; ++i)
        out[i] = static_cast<uint8_t>(std::clamp(v[i] * mult[i] + add[i], 0.0, 255.0));
    return {out[0], out[1], out[2], out[3]};
}

// Inner gives v * mi + ai, and this transform then gives (v * mi + ai) * m + a, which equals v *
// (mi * m) + (ai * m + a).
SwfColorTransform SwfColorTransform::After(const SwfColorTransform& inner) const {
    SwfColorTransform out;
    for (int i = 0; i < 4; ++i) {
        out.mult[i] = inner.mult[i] * mult[i];
        out.add[i] = inner.add[i] * mult[i] + add[i];
    }
    return out;
}

bool SwfColorTransform::operator==(const SwfColorTransform& o) const {
    for (int i = 0; i < 4; ++i)
        if (mult[i] != o.mult[i] || add[i] != o.add[i])
            return false;
    return true;
}

// The scale pair and the rotate-skew pair are each present only when their flag is set; otherwise
// they stay at 1 and 0. Translation is always read, with its own bit width.
SwfMatrix ReadMatrix(SwfBitReader& r) {
    r.Align();
    SwfMatrix m;
    if (r.Flag()) {
        int bits = static_cast<int>(r.UBits(5));
        m.a = r.FBits(bits);
        m.d = r.FBits(bits);
    }
    if (r.Flag()) {
        int bits = static_cast<int>(r.UBits(5));
        m.b = r.FBits(bits);
        m.c = r.FBits(bits);
    }
    int bits = static_cast<int>(r.UBits(5));
    m.tx = r.SBits(bits);
    m.ty = r.SBits(bits);
    r.Align();
    return m;
}

SwfRgba ReadRgb(SwfBitReader& r) {
    uint8_t red = r.U8(), green = r.U8(), blue = r.U8();
    return {red, green, blue, 255};
}

SwfRgba ReadRgba(SwfBitReader& r) {
    uint8_t red = r.U8(), green = r.U8(), blue = r.U8(), alpha = r.U8();
    return {red, green, blue, alpha};
}

SwfRect ReadRect(SwfBitReader& r) {
    r.Align();
    int bits = static_cast<int>(r.UBits(5));
    SwfRect rect;
    rect.xMin = r.SBits(bits);
    rect.xMax = r.SBits(bits);
    rect.yMin = r.SBits(bits);
    rect.yMax = r.SBits(bits);
    r.Align();
    return rect;
}

// The add flag comes before the mult flag, yet the mult values are read first. Mults are divided
// by 256, so 256 gives 1.0 and 128 gives 0.5. Without alpha, the alpha channel stays identity.
SwfColorTransform ReadColorTransform(SwfBitReader& r, bool withAlpha) {
    r.Align();
    SwfColorTransform cx;
    bool hasAdd = r.Flag(), hasMult = r.Flag();
    int bits = static_cast<int>(r.UBits(4));
    int channels = withAlpha ? 4 : 3;
    if (hasMult)
        for (int i = 0; i < channels; ++i)
            cx.mult[i] = r.SBits(bits) / 256.0;
    if (hasAdd)
        for (int i = 0; i < channels; ++i)
            cx.add[i] = r.SBits(bits);
    r.Align();
    return cx;
}

} // namespace omm::swf
