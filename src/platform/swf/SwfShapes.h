#pragma once
// Shapes as a movie stores them, decoded once into plain data: fill and line styles,
// and the shape records as edges in twips, each carrying the styles it was drawn
// with. DefineShape 1 to 4, DefineMorphShape 1 and 2 and the glyphs of fonts share
// this reader. Parsing is lenient: a damaged definition yields what could be read.

#include "platform/swf/SwfTypes.h"

#include <memory>
#include <vector>

namespace omm::swf {

// FILLSTYLE's type byte.
enum class SwfFillType : uint8_t {
    Solid = 0x00,
    LinearGradient = 0x10,
    RadialGradient = 0x12,
    FocalGradient = 0x13,
    RepeatingBitmap = 0x40,
    ClippedBitmap = 0x41,
    RepeatingHardBitmap = 0x42, // not smoothed
    ClippedHardBitmap = 0x43,   // not smoothed
};

enum class SwfFillKind : uint8_t { Solid, Linear, Radial, Focal, Bitmap };
enum class SwfSpread : uint8_t { Pad = 0, Reflect = 1, Repeat = 2 };
enum class SwfCap : uint8_t { Round = 0, None = 1, Square = 2 };
enum class SwfJoin : uint8_t { Round = 0, Bevel = 1, Miter = 2 };
// How overlapping contours of one fill style fill: DefineShape4 may ask for non-zero.
enum class SwfFillRule : uint8_t { EvenOdd, NonZero };

struct SwfGradientStop {
    double position = 0; // 0..1 along the gradient
    SwfRgba color;
};

struct SwfFillStyle {
    SwfFillKind kind = SwfFillKind::Solid;
    SwfRgba color;    // solid fills
    SwfMatrix matrix; // gradient square or bitmap pixels to shape twips
    std::vector<SwfGradientStop> stops;
    SwfSpread spread = SwfSpread::Pad;
    double focal = 0;       // focal point of a focal gradient, -1..1
    bool linearRgb = false; // stops interpolated in linear RGB (SWF 8), else in sRGB
    uint16_t bitmapId = 0;
    bool repeat = true; // a clipped bitmap repeats its edge pixels instead
    bool smooth = true;
};

// The sixteen flag bits of a LINESTYLE2, read as one big-endian word: start cap 2,
// join 2, has fill 1, no horizontal scale 1, no vertical scale 1, pixel hinting 1,
// reserved 5, no close 1, end cap 2.
struct SwfLineFlags {
    SwfCap startCap = SwfCap::Round;
    SwfJoin join = SwfJoin::Round;
    bool hasFill = false;
    bool noHorizontalScale = false, noVerticalScale = false, pixelHinting = false;
    bool noClose = false;
    SwfCap endCap = SwfCap::Round;
    static SwfLineFlags Decode(uint16_t word);
};

struct SwfLineStyle {
    double width = 20; // twips
    SwfRgba color;
    bool hasFill = false;
    SwfFillStyle fill;
    SwfCap cap = SwfCap::Round;    // at the start of each line
    SwfCap endCap = SwfCap::Round; // at its end (LINESTYLE2 may differ)
    SwfJoin join = SwfJoin::Round;
    double miter = 3;
};

// One edge of a shape, in twips; straight edges have curve false.
struct SwfEdge {
    double x0 = 0, y0 = 0, cx = 0, cy = 0, x1 = 0, y1 = 0;
    bool curve = false;
    int fill0 = -1, fill1 = -1, line = -1; // global style indexes, -1 none
    int group = 0;                         // style group (new styles start a group)
};

struct SwfShape {
    SwfRect bounds;
    std::vector<SwfFillStyle> fills;
    std::vector<SwfLineStyle> lines;
    std::vector<SwfEdge> edges;
    int groupCount = 1; // each StyleChange with new styles starts a group
    SwfFillRule fillRule = SwfFillRule::EvenOdd;
};

// swfVersion is the movie's: bitmap fills of movies before SWF 8 are never smoothed.
std::shared_ptr<SwfShape> ParseShape(const SwfTag& tag, uint8_t swfVersion = 10);

struct SwfMorphShape {
    SwfRect startBounds, endBounds;
    std::vector<SwfFillStyle> startFills, endFills;
    std::vector<SwfLineStyle> startLines, endLines;
    std::vector<SwfEdge> startEdges, endEdges; // paired one to one
    // The shape at ratio 0..65535.
    SwfShape At(uint16_t ratio) const;
};
std::shared_ptr<SwfMorphShape> ParseMorphShape(const SwfTag& tag, uint8_t swfVersion = 10);

// The edges of a glyph (a SHAPE with one fill style and no line styles).
std::vector<SwfEdge> ParseGlyph(std::span<const uint8_t> data);

} // namespace omm::swf
