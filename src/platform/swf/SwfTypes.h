#pragma once
// The small records every SWF tag is built from, as plain values: colours, matrices,
// rectangles and colour transforms, with their readers. Nothing here knows how the
// movie is drawn.

#include "platform/swf/SwfBits.h"
#include "platform/swf/SwfMovie.h"

#include <cstdint>

namespace omm::swf {

// A straight (not premultiplied) colour, 0..255 per channel.
struct SwfRgba {
    uint8_t r = 0, g = 0, b = 0, a = 255;
    bool operator==(const SwfRgba&) const = default;
    // Channel by channel, t from 0 (this) to 1 (other), rounded as floats are.
    SwfRgba Lerp(const SwfRgba& other, double t) const;
};

// MATRIX: x' = a x + c y + tx, y' = b x + d y + ty (a, d scale; b, c rotate and skew;
// tx, ty in twips).
struct SwfMatrix {
    double a = 1, b = 0, c = 0, d = 1, tx = 0, ty = 0;
    bool operator==(const SwfMatrix&) const = default;
    bool AxisAligned() const { return b == 0 && c == 0; }
    SwfMatrix Lerp(const SwfMatrix& other, double t) const;
};

// Colour transform: colour * mult + add, per channel, on 0..255 values.
struct SwfColorTransform {
    double mult[4] = {1, 1, 1, 1}; // r g b a
    double add[4] = {0, 0, 0, 0};
    bool IsIdentity() const;
    bool OnlyAlpha() const; // only an alpha multiplier (drawable with an opacity)
    SwfRgba Apply(const SwfRgba& c) const;
    // This transform applied after inner: (inner then this).
    SwfColorTransform After(const SwfColorTransform& inner) const;
    bool operator==(const SwfColorTransform& o) const;
};

SwfMatrix ReadMatrix(SwfBitReader& r);
SwfRgba ReadRgb(SwfBitReader& r);
SwfRgba ReadRgba(SwfBitReader& r);
SwfRect ReadRect(SwfBitReader& r);
SwfColorTransform ReadColorTransform(SwfBitReader& r, bool withAlpha);

// The character id a definition tag starts with (0 when the tag is too short).
inline uint16_t CharacterIdOf(const SwfTag& tag) {
    return tag.body.size() >= 2 ? static_cast<uint16_t>(tag.body[0] | (tag.body[1] << 8)) : 0;
}

} // namespace omm::swf
