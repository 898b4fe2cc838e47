/*
 * Decodes the bodies of shape, morph shape and glyph tags into style tables and edge lists,
 * reading them through SwfBitReader. ParseShape and ParseMorphShape read the header fields, then
 * the fill and line style tables, then the shape records, which ReadShapeRecords turns from pen
 * moves and relative edge records into absolute edges tagged with style indexes. A ShapeFormat
 * built once per tag decides colour width, style count width and line style layout for every
 * reader it is passed to. Morph shapes read start and end records separately and pair them by
 * position, and At blends each pair by a ratio. Style counts are capped, and the record loop stops
 * on overrun or at MaxEdges.
 */
#include "platform/swf/SwfShapes.h"

#include <algorithm>

namespace omm::swf {

namespace {

constexpr size_t MaxStyles = 1 << 16;
// Caps the edges of one record list; the record loop stops once this many have been collected.
constexpr size_t MaxEdges = 1 << 21;

// Each shape version reads colours and styles a little differently.
struct ShapeFormat {
    int version = 1;         // DefineShape N (1..4); glyphs use 1
    bool morph = false;      // DefineMorphShape (1) or DefineMorphShape2 (2)
    uint8_t swfVersion = 10; // of the movie: bitmap smoothing depends on it
    // DefineShape3, DefineShape4 and every morph shape store colours as RGBA; DefineShape1,
    // DefineShape2 and glyphs store them as RGB.
    bool Rgba() const { return morph || version >= 3; }
    // From DefineShape2 on, and in morph shapes, a count byte of 0xFF is followed by a 16-bit
    // count.
    bool ExtendedCounts() const { return morph || version >= 2; }
    // The LINESTYLE2 layout applies to DefineShape4 and DefineMorphShape2 only.
    bool LineStyle2() const { return morph ? version >= 2 : version >= 4; }
};

// The reserved mode 3 falls back to Pad.
SwfSpread SpreadOf(uint32_t mode) {
    return mode == 1 ? SwfSpread::Reflect : mode == 2 ? SwfSpread::Repeat : SwfSpread::Pad;
}

// The reserved value 3 falls back to Round.
SwfCap CapOf(uint32_t cap) {
    return cap == 1 ? SwfCap::None : cap == 2 ? SwfCap::Square : SwfCap::Round;
}

// The reserved value 3 falls back to Round.
SwfJoin JoinOf(uint32_t join) {
    return join == 1 ? SwfJoin::Bevel : join == 2 ? SwfJoin::Miter : SwfJoin::Round;
}

// When end is given (morph shapes), each stop record holds the start ratio and colour followed by
// the end ratio and an RGBA colour, so both lists grow in step.
void ReadGradient(SwfBitReader& r, const ShapeFormat& f, SwfFillStyle& s, SwfFillStyle* end,
                  bool focal) {
    // Spread mode 2 bits, interpolation mode 2 bits, number of stops 4 bits.
    uint8_t head = r.U8();
    // Worked example: head 0x92 gives spread 2 (Repeat), interpolation 1 (linear RGB) and 2 stops.
    s.spread = SpreadOf(head >> 6);
    s.linearRgb = ((head >> 4) & 3) == 1;
    // The 4-bit field allows at most 15 stops.
    int count = head & 0x0F;
    for (int i = 0; i < count; ++i) {
        // A ratio byte of 128 becomes about 0.502.
        double position = r.U8() / 255.0;
        SwfRgba c = f.Rgba() ? ReadRgba(r) : ReadRgb(r);
        s.stops.push_back({position, c});
        if (end) {
            double endPosition = r.U8() / 255.0;
            end->stops.push_back({endPosition, ReadRgba(r)});
        }
    }
    if (end) {
        end->spread = s.spread;
        end->linearRgb = s.linearRgb;
    }
    // The focal point follows the stop records as an 8.8 fixed value and is clamped to the -1..1
    // range the renderer expects.
    if (focal) {
        s.focal = std::clamp(r.Fixed8(), -1.0, 1.0);
        if (end)
            end->focal = std::clamp(r.Fixed8(), -1.0, 1.0);
    }
    // A start gradient with no stops gets one transparent stop, so the start list always holds at
    // least one stop.
    if (s.stops.empty())
        s.stops.push_back({0.0, SwfRgba{0, 0, 0, 0}});
}

// Reads one fill style; for morph shapes also the end style.
void ReadFillStyle(SwfBitReader& r, const ShapeFormat& f, SwfFillStyle& s, SwfFillStyle* end) {
    // Type bytes outside the enum match no case and reach the fallback after the switch.
    auto type = static_cast<SwfFillType>(r.U8());
    switch (type) {
    case SwfFillType::Solid:
        s.kind = SwfFillKind::Solid;
        s.color = f.Rgba() ? ReadRgba(r) : ReadRgb(r);
        // The end style starts as a copy of the start so it shares the kind; in morphs only its
        // colour is stored again, always as RGBA.
        if (end) {
            *end = s;
            end->color = ReadRgba(r);
        }
        return;
    case SwfFillType::LinearGradient:
    case SwfFillType::RadialGradient:
    case SwfFillType::FocalGradient:
        s.kind = type == SwfFillType::LinearGradient   ? SwfFillKind::Linear
                 : type == SwfFillType::RadialGradient ? SwfFillKind::Radial
                                                       : SwfFillKind::Focal;
        s.matrix = ReadMatrix(r);
        // In morph fills the end matrix follows the start matrix directly, before any gradient
        // records.
        if (end) {
            *end = s;
            end->matrix = ReadMatrix(r);
        }
        // Read only after both matrices, because the gradient records follow them.
        ReadGradient(r, f, s, end, type == SwfFillType::FocalGradient);
        return;
    case SwfFillType::RepeatingBitmap:
    case SwfFillType::ClippedBitmap:
    case SwfFillType::RepeatingHardBitmap:
    case SwfFillType::ClippedHardBitmap:
        s.kind = SwfFillKind::Bitmap;
        s.bitmapId = r.U16();
        s.matrix = ReadMatrix(r);
        s.repeat = type == SwfFillType::RepeatingBitmap || type == SwfFillType::RepeatingHardBitmap;
        // Movies before SWF 8 draw every bitmap fill unsmoothed; from SWF 8 on, the
        // "hard" kinds are the unsmoothed ones.
        s.smooth = f.swfVersion >= 8 &&
                   (type == SwfFillType::RepeatingBitmap || type == SwfFillType::ClippedBitmap);
        // The end bitmap shares id, repeat and smoothing with the start; only its matrix is stored
        // separately.
        if (end) {
            *end = s;
            end->matrix = ReadMatrix(r);
        }
        return;
    }
    // Unknown fill types draw nothing rather than black.
    s.kind = SwfFillKind::Solid;
    // The end style, if any, mirrors this transparent fill.
    s.color = SwfRgba{0, 0, 0, 0};
    if (end)
        *end = s;
}

// Example: a count byte of 0xFF means 255 styles in DefineShape1, but in DefineShape2 it is
// followed by a 16-bit count.
size_t ReadStyleCount(SwfBitReader& r, bool extended) {
    size_t count = r.U8();
    if (count == 0xFF && extended)
        count = r.U16();
    return std::min(count, MaxStyles);
}

void ReadFillStyles(SwfBitReader& r, const ShapeFormat& f, std::vector<SwfFillStyle>& out,
                    std::vector<SwfFillStyle>* endOut) {
    size_t count = ReadStyleCount(r, f.ExtendedCounts());
    // Reading stops as soon as the reader overruns, so a damaged table does not fill up with
    // default styles.
    for (size_t i = 0; i < count && !r.Overrun(); ++i) {
        SwfFillStyle s, e;
        ReadFillStyle(r, f, s, endOut ? &e : nullptr);
        out.push_back(std::move(s));
        // Start and end tables are pushed together so the same index refers to a matching pair.
        if (endOut)
            endOut->push_back(std::move(e));
    }
}

void ReadLineStyles(SwfBitReader& r, const ShapeFormat& f, std::vector<SwfLineStyle>& out,
                    std::vector<SwfLineStyle>* endOut) {
    size_t count = ReadStyleCount(r, f.ExtendedCounts());
    for (size_t i = 0; i < count && !r.Overrun(); ++i) {
        SwfLineStyle s, e;
        // Width in twips; in morphs the end width follows immediately.
        s.width = r.U16();
        if (endOut)
            e.width = r.U16();
        if (f.LineStyle2()) {
            // The flag bits follow the width byte-aligned, most significant bit first.
            SwfLineFlags flags = SwfLineFlags::Decode(static_cast<uint16_t>(r.UBits(16)));
            s.cap = flags.startCap;
            s.endCap = flags.endCap;
            s.join = flags.join;
            // The miter limit factor is present only when the join is Miter.
            if (flags.join == SwfJoin::Miter)
                s.miter = r.Fixed8();
            s.hasFill = flags.hasFill;
            if (flags.hasFill) {
                ReadFillStyle(r, f, s.fill, endOut ? &e.fill : nullptr);
                // A line with a fill takes the fill's colour field, which only a solid fill sets.
                s.color = s.fill.color;
                e.color = e.fill.color;
            } else {
                s.color = ReadRgba(r);
                if (endOut)
                    e.color = ReadRgba(r);
            }
            // A morph line style stores caps, join and miter once, so the end style copies them
            // from the start.
            e.cap = s.cap;
            e.endCap = s.endCap;
            e.join = s.join;
            e.miter = s.miter;
            e.hasFill = s.hasFill;
        } else {
            // Plain LINESTYLE: width, then colour.
            s.color = f.Rgba() ? ReadRgba(r) : ReadRgb(r);
            if (endOut)
                e.color = ReadRgba(r);
        }
        out.push_back(std::move(s));
        if (endOut)
            endOut->push_back(std::move(e));
    }
}

// SHAPERECORD's StyleChangeRecord flags (the five bits after the type bit).
enum StyleChange : uint32_t {
    MoveTo = 0x01,
    HasFill0 = 0x02,
    HasFill1 = 0x04,
    HasLine = 0x08,
    NewStyles = 0x10,
};

// Reads shape records into edges. With styles (shapes) the style indexes are turned
// into global ones; without (glyphs, morph edges) they stay as read, 0-based.
void ReadShapeRecords(SwfBitReader& r, const ShapeFormat& f, std::vector<SwfFillStyle>* fills,
                      std::vector<SwfLineStyle>* lines, std::vector<SwfEdge>& edges, int& groups) {
    // Bit widths of the fill and line style indexes in style change records; a NewStyles record
    // replaces them.
    int fillBits = static_cast<int>(r.UBits(4));
    int lineBits = static_cast<int>(r.UBits(4));
    // Pen position in twips, starting at the origin; edge records move it relative to where it is.
    double x = 0, y = 0;
    // Current styles for the edges that follow, -1 for none, until a style change record sets
    // them.
    int fill0 = -1, fill1 = -1, line = -1;
    // Offsets of the current group's styles within the shape's tables, which grow as each group
    // appends its own.
    int fillBase = 0, lineBase = 0;
    groups = 1;
    // Ends at the EndShapeRecord, on overrun, or once MaxEdges edges are stored.
    while (!r.Overrun() && edges.size() < MaxEdges) {
        bool isEdge = r.Flag();
        if (!isEdge) {
            uint32_t flags = r.UBits(5);
            if (flags == 0)
                break; // EndShapeRecord
            // MoveTo is absolute, not relative to the current pen.
            if (flags & MoveTo) {
                int bits = static_cast<int>(r.UBits(5));
                x = r.SBits(bits);
                y = r.SBits(bits);
            }
            // Index 0 means no style; otherwise the 1-based index is shifted by the group's base,
            // e.g. index 3 with base 5 becomes global index 7.
            auto style = [](uint32_t v, int base) {
                return v == 0 ? -1 : static_cast<int>(v) - 1 + base;
            };
            if (flags & HasFill0)
                fill0 = style(r.UBits(fillBits), fillBase);
            if (flags & HasFill1)
                fill1 = style(r.UBits(fillBits), fillBase);
            if (flags & HasLine)
                line = style(r.UBits(lineBits), lineBase);
            // New tables are appended after the existing ones, so the base is the old table size;
            // current styles reset and the index bit widths are read again.
            if ((flags & NewStyles) && fills && lines) {
                fillBase = static_cast<int>(fills->size());
                lineBase = static_cast<int>(lines->size());
                ReadFillStyles(r, f, *fills, nullptr);
                ReadLineStyles(r, f, *lines, nullptr);
                fillBits = static_cast<int>(r.UBits(4));
                lineBits = static_cast<int>(r.UBits(4));
                fill0 = fill1 = line = -1;
                ++groups;
            } else if (flags & NewStyles) {
                break; // styles where none may be: the rest is not shape data
            }
            continue;
        }
        SwfEdge e;
        e.x0 = x;
        e.y0 = y;
        e.fill0 = fill0;
        e.fill1 = fill1;
        e.line = line;
        // Groups are counted from 1 while reading but stored 0-based on the edge.
        e.group = groups - 1;
        bool straight = r.Flag();
        // The stored field is the bit count minus 2.
        int bits = static_cast<int>(r.UBits(4)) + 2;
        if (straight) {
            // A general line carries both deltas; otherwise a flag chooses a vertical-only or
            // horizontal-only delta.
            bool general = r.Flag();
            double dx = 0, dy = 0;
            if (general) {
                dx = r.SBits(bits);
                dy = r.SBits(bits);
            } else if (r.Flag()) {
                dy = r.SBits(bits);
            } else {
                dx = r.SBits(bits);
            }
            x += dx;
            y += dy;
        } else {
            // Both deltas are relative to the previous point: from pen (0,0), deltas 10,0 then
            // 10,5 give control (10,0) and end (20,5).
            e.curve = true;
            e.cx = x + r.SBits(bits);
            e.cy = y + r.SBits(bits);
            x = e.cx + r.SBits(bits);
            y = e.cy + r.SBits(bits);
        }
        e.x1 = x;
        e.y1 = y;
        // An edge whose bits ran past the data is dropped.
        if (!r.Overrun())
            edges.push_back(e);
    }
    // Styles that refer past the tables draw nothing.
    if (fills && lines) {
        for (auto& e : edges) {
            if (e.fill0 >= static_cast<int>(fills->size()))
                e.fill0 = -1;
            if (e.fill1 >= static_cast<int>(fills->size()))
                e.fill1 = -1;
            if (e.line >= static_cast<int>(lines->size()))
                e.line = -1;
        }
    }
}

} // namespace

// Worked example: word 0x2804 gives start cap Round, join Miter, has fill, no close, and end cap
// Round.
SwfLineFlags SwfLineFlags::Decode(uint16_t word) {
    SwfLineFlags f;
    f.startCap = CapOf(word >> 14);
    f.join = JoinOf((word >> 12) & 3);
    f.hasFill = word & 0x0800;
    f.noHorizontalScale = word & 0x0400;
    f.noVerticalScale = word & 0x0200;
    f.pixelHinting = word & 0x0100;
    // 0x00F8 reserved
    f.noClose = word & 0x0004;
    f.endCap = CapOf(word & 3);
    return f;
}

std::shared_ptr<SwfShape> ParseShape(const SwfTag& tag, uint8_t swfVersion) {
    ShapeFormat f;
    f.swfVersion = swfVersion;
    switch (tag.code) {
    case TagDefineShape2:
        f.version = 2;
        break;
    case TagDefineShape3:
        f.version = 3;
        break;
    case TagDefineShape4:
        f.version = 4;
        break;
    // DefineShape, and any other tag code, is read with the version 1 rules.
    default:
        f.version = 1;
        break;
    }
    SwfBitReader r(tag.body);
    // Skips the character id.
    r.U16();
    auto shape = std::make_shared<SwfShape>();
    shape->bounds = ReadRect(r);
    // DefineShape4 adds edge bounds and a flags byte before the styles.
    if (f.version == 4) {
        ReadRect(r); // edge bounds
        // Reserved 5 bits, UsesFillWindingRule, UsesNonScalingStrokes, UsesScalingStrokes.
        constexpr uint8_t UsesFillWindingRule = 0x04;
        // Without the flag the fill rule stays EvenOdd.
        if (r.U8() & UsesFillWindingRule)
            shape->fillRule = SwfFillRule::NonZero;
    }
    ReadFillStyles(r, f, shape->fills, nullptr);
    ReadLineStyles(r, f, shape->lines, nullptr);
    ReadShapeRecords(r, f, &shape->fills, &shape->lines, shape->edges, shape->groupCount);
    return shape;
}

std::shared_ptr<SwfMorphShape> ParseMorphShape(const SwfTag& tag, uint8_t swfVersion) {
    ShapeFormat f;
    f.swfVersion = swfVersion;
    f.morph = true;
    // Any tag other than DefineMorphShape2 is read as version 1.
    f.version = tag.code == TagDefineMorphShape2 ? 2 : 1;
    SwfBitReader r(tag.body);
    r.U16();
    auto morph = std::make_shared<SwfMorphShape>();
    morph->startBounds = ReadRect(r);
    morph->endBounds = ReadRect(r);
    if (f.version == 2) {
        ReadRect(r); // start edge bounds
        ReadRect(r); // end edge bounds
        r.U8();      // scaling-stroke flags
    }
    // The offset counts bytes from just after this field to the end shape's records.
    uint32_t offset = r.U32();
    size_t endEdgesAt = r.Position() + offset;
    ReadFillStyles(r, f, morph->startFills, &morph->endFills);
    ReadLineStyles(r, f, morph->startLines, &morph->endLines);
    int groups = 1;
    // The record format has no effect on these calls, since with no style tables any NewStyles
    // record ends the reading.
    ShapeFormat plain;
    plain.version = 3;
    // Each call overwrites groups; its value is not used afterwards.
    ReadShapeRecords(r, plain, nullptr, nullptr, morph->startEdges, groups);
    // If the offset points past the body, the end edges stay empty and the pairing below leaves no
    // edges at all.
    if (endEdgesAt < tag.body.size()) {
        SwfBitReader er(tag.body);
        er.Seek(endEdgesAt);
        ReadShapeRecords(er, plain, nullptr, nullptr, morph->endEdges, groups);
    }
    // Style indexes were read raw (within the only style table).
    auto fix = [](int v, size_t n) { return (v >= 0 && static_cast<size_t>(v) < n) ? v : -1; };
    for (auto& e : morph->startEdges) {
        e.fill0 = fix(e.fill0, morph->startFills.size());
        e.fill1 = fix(e.fill1, morph->startFills.size());
        e.line = fix(e.line, morph->startLines.size());
        e.group = 0;
    }
    // Edges are paired by position; any edges past the shorter list are dropped.
    size_t n = std::min(morph->startEdges.size(), morph->endEdges.size());
    morph->startEdges.resize(n);
    morph->endEdges.resize(n);
    for (size_t i = 0; i < n; ++i) {
        SwfEdge& a = morph->startEdges[i];
        SwfEdge& b = morph->endEdges[i];
        // A straight edge gets its control point at the midpoint, so as a quadratic curve it still
        // draws the same line and can be blended with a curve.
        for (SwfEdge* e : {&a, &b}) {
            if (!e->curve) {
                e->cx = (e->x0 + e->x1) / 2;
                e->cy = (e->y0 + e->y1) / 2;
            }
        }
        // If only one side of a pair is curved, both are treated as curves so the blend stays a
        // curve throughout.
        if (a.curve != b.curve)
            a.curve = b.curve = true;
    }
    return morph;
}

SwfShape SwfMorphShape::At(uint16_t ratio) const {
    // Example: ratio 32768 gives t of about 0.5.
    double t = ratio / 65535.0;
    SwfShape shape;
    auto mix = [t](double a, double b) { return a + (b - a) * t; };
    // Blended bounds are truncated toward zero.
    shape.bounds.xMin = static_cast<int32_t>(mix(startBounds.xMin, endBounds.xMin));
    shape.bounds.xMax = static_cast<int32_t>(mix(startBounds.xMax, endBounds.xMax));
    shape.bounds.yMin = static_cast<int32_t>(mix(startBounds.yMin, endBounds.yMin));
    shape.bounds.yMax = static_cast<int32_t>(mix(startBounds.yMax, endBounds.yMax));
    // Fills are blended pair by pair up to the shorter table.
    for (size_t i = 0; i < startFills.size() && i < endFills.size(); ++i) {
        SwfFillStyle s = startFills[i];
        const SwfFillStyle& e = endFills[i];
        s.color = s.color.Lerp(e.color, t);
        s.matrix = s.matrix.Lerp(e.matrix, t);
        for (size_t k = 0; k < s.stops.size() && k < e.stops.size(); ++k)
            s.stops[k] = {mix(s.stops[k].position, e.stops[k].position),
                          s.stops[k].color.Lerp(e.stops[k].color, t)};
        // Blended stops can cross; a stable sort restores ascending order while keeping equal
        // positions in their order.
        std::stable_sort(s.stops.begin(), s.stops.end(),
                         [](const auto& a, const auto& b) { return a.position < b.position; });
        s.focal = mix(s.focal, e.focal);
        shape.fills.push_back(std::move(s));
    }
    // Only width and colour are blended; caps, join, miter and any line fill come from the start
    // style.
    for (size_t i = 0; i < startLines.size() && i < endLines.size(); ++i) {
        SwfLineStyle s = startLines[i];
        s.width = mix(s.width, endLines[i].width);
        s.color = s.color.Lerp(endLines[i].color, t);
        shape.lines.push_back(std::move(s));
    }
    // The edge count comes from the start list; ParseMorphShape leaves both lists the same length.
    shape.edges.resize(startEdges.size());
    for (size_t i = 0; i < shape.edges.size(); ++i) {
        const SwfEdge& a = startEdges[i];
        const SwfEdge& b = endEdges[i];
        SwfEdge& e = shape.edges[i];
        // Style indexes and the curve flag are taken from the start edge.
        e = a;
        e.x0 = mix(a.x0, b.x0);
        e.y0 = mix(a.y0, b.y0);
        e.cx = mix(a.cx, b.cx);
        e.cy = mix(a.cy, b.cy);
        e.x1 = mix(a.x1, b.x1);
        e.y1 = mix(a.y1, b.y1);
    }
    shape.groupCount = 1;
    return shape;
}

std::vector<SwfEdge> ParseGlyph(std::span<const uint8_t> data) {
    SwfBitReader r(data);
    std::vector<SwfEdge> edges;
    int groups = 0;
    // Version 1 format and no style tables: the edges keep raw 0-based style indexes, and the
    // group count is discarded.
    ReadShapeRecords(r, ShapeFormat{}, nullptr, nullptr, edges, groups);
    return edges;
}

} // namespace omm::swf
