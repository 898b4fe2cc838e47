/*
 * Parses the character tags a movie defines (shapes, morph shapes, fonts, static and editable
 * text, buttons, video streams and bitmaps) into plain data ready to draw. Shape records are read
 * into edges that carry their fill and line style indexes. BuildShapeGroups then sorts the edges
 * by group and style, chains fill segments into closed contours and strings line segments into
 * paths. A morph shape keeps start and end edges paired by index and, in At, blends them into an
 * ordinary shape for one ratio, caching the last result. Colour transforms are read here too and
 * can be applied and composed.
 */
#include "platform/swf/SwfCharacters.h"

#include <QRegularExpression>

#include <iconv.h>
#include <zlib.h>

#include <algorithm>
#include <cmath>
#include <unordered_map>

namespace omm::swf {

namespace {

constexpr size_t MaxStyles = 1 << 16;

// Each shape version reads colours and styles a little differently.
struct ShapeFormat {
    // Colours of DefineShape1 and 2 are RGB; from version 3 on they carry alpha.
    int version = 1;         // DefineShape N (1..4); glyphs use 1
    bool morph = false;      // DefineMorphShape (1) or DefineMorphShape2 (2)
    uint8_t swfVersion = 10; // of the movie: bitmap smoothing depends on it
    bool rgba() const { return version >= 3; }
};

// Straight per-channel interpolation in floating point: t = 0 gives a, t = 1 gives b, and halfway
// between red 0 and red 1 is 0.5.
QColor Blend(const QColor& a, const QColor& b, double t) {
    return QColor::fromRgbF(static_cast<float>(a.redF() + (b.redF() - a.redF()) * t),
                            static_cast<float>(a.greenF() + (b.greenF() - a.greenF()) * t),
                            static_cast<float>(a.blueF() + (b.blueF() - a.blueF()) * t),
                            static_cast<float>(a.alphaF() + (b.alphaF() - a.alphaF()) * t));
}

QTransform BlendMatrix(const QTransform& a, const QTransform& b, double t) {
    auto mix = [t](double x, double y) { return x + (y - x) * t; };
    return QTransform(mix(a.m11(), b.m11()), mix(a.m12(), b.m12()), mix(a.m21(), b.m21()),
                      mix(a.m22(), b.m22()), mix(a.dx(), b.dx()), mix(a.dy(), b.dy()));
}

// The 2-bit spread code: 0 pad, 1 reflect, 2 repeat; the remaining value 3 also pads.
QGradient::Spread SpreadOf(uint32_t mode) {
    switch (mode) {
    case 1:
        return QGradient::ReflectSpread;
    case 2:
        return QGradient::RepeatSpread;
    default:
        return QGradient::PadSpread;
    }
}

// 0 round, 1 none (flat), 2 square; 3 falls back to round like 0.
Qt::PenCapStyle CapOf(uint32_t cap) {
    switch (cap) {
    case 1:
        return Qt::FlatCap;
    case 2:
        return Qt::SquareCap;
    default:
        return Qt::RoundCap;
    }
}

Qt::PenJoinStyle JoinOf(uint32_t join) {
    switch (join) {
    case 1:
        return Qt::BevelJoin;
    case 2:
        return Qt::MiterJoin;
    default:
        return Qt::RoundJoin;
    }
}

// Reads one fill style; for morph shapes also the end style.
void ReadFillStyle(SwfBitReader& r, const ShapeFormat& f, SwfFillStyle& s, SwfFillStyle* end) {
    // The type byte picks the fill kind. For morph shapes the end style is copied from the start
    // one and then only its colour, matrix or stops are overwritten, so it always has the same
    // kind as the start style.
    uint8_t type = r.U8();
    if (type == 0x00) {
        s.kind = SwfFillStyle::Solid;
        // Morph styles always use RGBA whatever the shape version; plain shapes use RGBA from
        // version 3.
        s.color = f.morph ? ReadRgba(r) : (f.rgba() ? ReadRgba(r) : ReadRgb(r));
        if (end) {
            *end = s;
            end->color = ReadRgba(r);
        }
    } else if (type == 0x10 || type == 0x12 || type == 0x13) {
        s.kind = type == 0x10   ? SwfFillStyle::Linear
                 : type == 0x12 ? SwfFillStyle::Radial
                                : SwfFillStyle::Focal;
        // In morph styles the end matrix follows the start matrix at once, before the shared
        // gradient header.
        s.matrix = ReadMatrix(r);
        if (end) {
            *end = s;
            end->matrix = ReadMatrix(r);
        }
        // Spread mode 2 bits, interpolation mode 2 bits, number of stops 4 bits.
        uint8_t head = r.U8();
        // For example, 0x52 gives spread 1 (reflect), interpolation 1 (linear RGB) and 2 stops.
        s.spread = SpreadOf(head >> 6);
        s.linearRgb = ((head >> 4) & 3) == 1;
        int count = head & 0x0F;
        for (int i = 0; i < count; ++i) {
            // A ratio byte of 0–255 is mapped to 0–1, so 128 becomes about 0.502.
            double ratio = r.U8() / 255.0;
            QColor c = (f.morph || f.rgba()) ? ReadRgba(r) : ReadRgb(r);
            s.stops.push_back({ratio, c});
            // In morph gradients each start stop is followed by its end stop, so the start and end
            // pairs are interleaved.
            if (end) {
                double endRatio = r.U8() / 255.0;
                end->stops.push_back({endRatio, ReadRgba(r)});
            }
        }
        if (end) {
            end->spread = s.spread;
            end->linearRgb = s.linearRgb;
        }
        if (type == 0x13) {
            // Focal gradients add an 8.8 fixed focal point, clamped to −1..1 so it stays inside
            // the circle.
            s.focal = std::clamp(r.Fixed8(), -1.0, 1.0);
            if (end)
                end->focal = std::clamp(r.Fixed8(), -1.0, 1.0);
        }
        // A gradient with no stops gets one transparent stop, so it draws nothing instead of
        // failing.
        if (s.stops.empty())
            s.stops.push_back({0.0, QColor(Qt::transparent)});
    } else if (type >= 0x40 && type <= 0x43) {
        s.kind = SwfFillStyle::Bitmap;
        s.bitmapId = r.U16();
        s.matrix = ReadMatrix(r);
        // 0x40 and 0x42 tile the bitmap; 0x41 and 0x43 clip it.
        s.repeat = type == 0x40 || type == 0x42;
        // Movies before SWF 8 draw every bitmap fill unsmoothed; from SWF 8 on, 0x42
        // and 0x43 are the unsmoothed kinds.
        s.smooth = f.swfVersion >= 8 && (type == 0x40 || type == 0x41);
        if (end) {
            *end = s;
            end->matrix = ReadMatrix(r);
        }
    } else {
        // Unknown fill types draw nothing rather than black.
        s.kind = SwfFillStyle::Solid;
        s.color = Qt::transparent;
        if (end)
            *end = s;
    }
}

// The count is one byte; in formats that allow it, 0xFF is an escape and the real count follows as
// 16 bits. In DefineShape1 a byte of 0xFF simply means 255 styles.
size_t ReadStyleCount(SwfBitReader& r, bool extended) {
    size_t count = r.U8();
    if (count == 0xFF && extended)
        count = r.U16();
    return std::min(count, MaxStyles);
}

void ReadFillStyles(SwfBitReader& r, const ShapeFormat& f, std::vector<SwfFillStyle>& out,
                    std::vector<SwfFillStyle>* endOut) {
    // Morph shapes always allow the extended count; plain shapes from DefineShape2 on.
    size_t count = ReadStyleCount(r, f.version >= 2 || f.morph);
    // Stops as soon as the reader overruns, so a damaged table yields only the styles read whole.
    for (size_t i = 0; i < count && !r.Overrun(); ++i) {
        SwfFillStyle s, e;
        ReadFillStyle(r, f, s, endOut ? &e : nullptr);
        out.push_back(s);
        if (endOut)
            endOut->push_back(e);
    }
}

void ReadLineStyles(SwfBitReader& r, const ShapeFormat& f, std::vector<SwfLineStyle>& out,
                    std::vector<SwfLineStyle>* endOut) {
    size_t count = ReadStyleCount(r, f.version >= 2 || f.morph);
    // The flag-bearing line style layout is used by DefineShape4 and DefineMorphShape2; the rest
    // store only a width and a colour.
    bool styled = f.morph ? f.version >= 2 : f.version >= 4;
    for (size_t i = 0; i < count && !r.Overrun(); ++i) {
        SwfLineStyle s, e;
        // Width comes first; morph styles store the end width right after it.
        s.width = r.U16();
        if (endOut)
            e.width = r.U16();
        if (styled) {
            // Sixteen bits of flags: start cap 2, join 2, has fill 1, no horizontal
            // scale 1, no vertical scale 1, pixel hinting 1, reserved 5, no close 1,
            // end cap 2. One bit too many here shifts every style after the first.
            uint32_t startCap = r.UBits(2), join = r.UBits(2);
            bool hasFill = r.Flag();
            r.UBits(3); // no horizontal/vertical scale, pixel hinting: not used
            r.UBits(5); // reserved
            r.UBits(1); // no close: Qt joins every piece that ends where it began
            uint32_t endCap = r.UBits(2);
            s.cap = CapOf(startCap);
            s.endCap = CapOf(endCap);
            s.join = JoinOf(join);
            // Only a miter join carries a limit; it is read as 8.8 fixed point.
            if (join == 2)
                s.miter = r.Fixed8();
            s.hasFill = hasFill;
            // A line with a fill reads a whole fill style, and its colour is whatever that style's
            // colour holds, which is only set for solid fills.
            if (hasFill) {
                ReadFillStyle(r, f, s.fill, endOut ? &e.fill : nullptr);
                s.color = s.fill.color;
                e.color = e.fill.color;
            } else {
                s.color = ReadRgba(r);
                if (endOut)
                    e.color = ReadRgba(r);
            }
            // Morph line styles store caps, join and fill flag once, so the end style copies them
            // from the start.
            e.cap = s.cap;
            e.endCap = s.endCap;
            e.join = s.join;
            e.miter = s.miter;
            e.hasFill = s.hasFill;
        } else {
            // The older layout: RGB in DefineShape1 and 2, RGBA from version 3 and in every morph
            // shape.
            s.color = (f.morph || f.rgba()) ? ReadRgba(r) : ReadRgb(r);
            if (endOut)
                e.color = ReadRgba(r);
        }
        out.push_back(s);
        if (endOut)
            endOut->push_back(e);
    }
}

// Reads shape records into edges. With styles (shapes) the style indexes are turned
// into global ones; without (glyphs, morph end edges) they stay as read.
void ReadShapeRecords(SwfBitReader& r, const ShapeFormat& f, std::vector<SwfFillStyle>* fills,
                      std::vector<SwfLineStyle>* lines, std::vector<SwfEdge>& edges, int& groups,
                      std::vector<std::pair<double, double>>* moves = nullptr) {
    // The bit widths of fill and line style indexes; a style-change record with new tables
    // replaces them.
    int fillBits = static_cast<int>(r.UBits(4));
    int lineBits = static_cast<int>(r.UBits(4));
    double x = 0, y = 0;
    // The current styles persist from edge to edge until a style-change record sets them; −1 means
    // none.
    int fill0 = -1, fill1 = -1, line = -1;
    // Indexes in the records are 1-based within the latest style table. The base moves them into
    // the concatenated list: after 3 fills, a new table makes fillBase 3, so record index 1
    // becomes global fill 3.
    int fillBase = 0, lineBase = 0;
    groups = 1;
    // Caps the number of edges at 2^21, however long the data claims to be.
    constexpr size_t MaxEdges = 1 << 21;
    while (!r.Overrun() && edges.size() < MaxEdges) {
        bool isEdge = r.Flag();
        if (!isEdge) {
            // Five zero flag bits mark the end record of the shape.
            uint32_t flags = r.UBits(5);
            if (flags == 0)
                break;
            bool newStyles = flags & 0x10, hasLine = flags & 0x08, hasFill1 = flags & 0x04,
                 hasFill0 = flags & 0x02, moveTo = flags & 0x01;
            // A move sets an absolute position; later edge deltas are relative to it.
            if (moveTo) {
                int bits = static_cast<int>(r.UBits(5));
                x = r.SBits(bits);
                y = r.SBits(bits);
                if (moves)
                    moves->push_back({x, y});
            }
            // 0 means no style; otherwise the index becomes 0-based and is offset by the table's
            // base.
            auto style = [](uint32_t v, int base) {
                return v == 0 ? -1 : static_cast<int>(v) - 1 + base;
            };
            if (hasFill0)
                fill0 = style(r.UBits(fillBits), fillBase);
            if (hasFill1)
                fill1 = style(r.UBits(fillBits), fillBase);
            if (hasLine)
                line = style(r.UBits(lineBits), lineBase);
            // New tables are appended to the shape's own lists, the current styles are cleared and
            // a new group starts, so later edges never mix with earlier ones when drawn.
            if (newStyles && fills && lines) {
                fillBase = static_cast<int>(fills->size());
                lineBase = static_cast<int>(lines->size());
                ReadFillStyles(r, f, *fills, nullptr);
                ReadLineStyles(r, f, *lines, nullptr);
                fillBits = static_cast<int>(r.UBits(4));
                lineBits = static_cast<int>(r.UBits(4));
                fill0 = fill1 = line = -1;
                ++groups;
            } else if (newStyles) {
                break; // styles where none may be: the rest is not shape data
            }
            continue;
        }
        // Each edge records the styles and group in force when it was read.
        SwfEdge e;
        e.x0 = x;
        e.y0 = y;
        e.fill0 = fill0;
        e.fill1 = fill1;
        e.line = line;
        e.group = groups - 1;
        bool straight = r.Flag();
        // The stored width is 2 less than the real one, so a field of 0 means 2-bit deltas.
        int bits = static_cast<int>(r.UBits(4)) + 2;
        if (straight) {
            // A general line has both deltas; otherwise one more bit picks a purely vertical or a
            // purely horizontal line.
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
            e.curve = true;
            // Both anchors are relative: from (0,0), deltas (10,0) then (0,10) give control (10,0)
            // and end (10,10).
            e.cx = x + r.SBits(bits);
            e.cy = y + r.SBits(bits);
            x = e.cx + r.SBits(bits);
            y = e.cy + r.SBits(bits);
        }
        e.x1 = x;
        e.y1 = y;
        // An edge cut off by the end of the data is dropped.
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

// Rounds a point to whole units and packs x into the high 32 bits and y into the low 32 bits, so
// endpoints less than 0.5 apart share a key. The clamp keeps the rounded values inside int32.
uint64_t PointKey(double x, double y) {
    auto xi = static_cast<int32_t>(std::lround(std::clamp(x, -2.0e9, 2.0e9)));
    auto yi = static_cast<int32_t>(std::lround(std::clamp(y, -2.0e9, 2.0e9)));
    return (static_cast<uint64_t>(static_cast<uint32_t>(xi)) << 32) | static_cast<uint32_t>(yi);
}

struct Segment {
    double x0, y0, cx, cy, x1, y1;
    bool curve;
};

// Adds only the far end; the path must already be at the segment's start.
void AppendSegment(QPainterPath& path, const Segment& s) {
    if (s.curve)
        path.quadTo(s.cx, s.cy, s.x1, s.y1);
    else
        path.lineTo(s.x1, s.y1);
}

// Chains segments into contours by matching each end point to another segment's start point. A
// contour ends when it returns to its first point or has no unused follower, and each one is
// closed with an odd-even fill.
QPainterPath LinkContours(const std::vector<Segment>& segs) {
    QPainterPath path;
    path.setFillRule(Qt::OddEvenFill);
    std::unordered_map<uint64_t, std::vector<int>> byStart;
    byStart.reserve(segs.size() * 2);
    // Indexes are added in reverse, so taking from the back of a list gives the lowest remaining
    // index and chains prefer the file order.
    for (int i = static_cast<int>(segs.size()) - 1; i >= 0; --i)
        byStart[PointKey(segs[i].x0, segs[i].y0)].push_back(i);
    std::vector<char> used(segs.size(), 0);
    for (size_t first = 0; first < segs.size(); ++first) {
        if (used[first])
            continue;
        uint64_t startKey = PointKey(segs[first].x0, segs[first].y0);
        path.moveTo(segs[first].x0, segs[first].y0);
        size_t cur = first;
        while (true) {
            used[cur] = 1;
            AppendSegment(path, segs[cur]);
            uint64_t endKey = PointKey(segs[cur].x1, segs[cur].y1);
            if (endKey == startKey)
                break;
            auto it = byStart.find(endKey);
            if (it == byStart.end())
                break;
            auto& candidates = it->second;
            // Used segments are removed from the lists lazily, only when they are met at the back.
            while (!candidates.empty() && used[candidates.back()])
                candidates.pop_back();
            if (candidates.empty())
                break;
            cur = static_cast<size_t>(candidates.back());
            candidates.pop_back();
        }
        // A chain that stopped at a dead end is still closed, with a straight line back to its
        // start.
        path.closeSubpath();
    }
    return path;
}

// Inflates to exactly expected bytes, zero-filling whatever the stream does not supply; a
// truncated stream is accepted.
std::optional<std::vector<uint8_t>> InflateAll(std::span<const uint8_t> in, size_t expected) {
    std::vector<uint8_t> out(expected);
    z_stream zs{};
    if (inflateInit(&zs) != Z_OK)
        return std::nullopt;
    zs.next_in = const_cast<Bytef*>(in.data());
    zs.avail_in = static_cast<uInt>(std::min<size_t>(in.size(), UINT32_MAX));
    zs.next_out = out.data();
    zs.avail_out = static_cast<uInt>(expected);
    int rc = inflate(&zs, Z_FINISH);
    size_t produced = expected - zs.avail_out;
    inflateEnd(&zs);
    if (rc != Z_STREAM_END && rc != Z_OK && rc != Z_BUF_ERROR)
        return std::nullopt;
    if (produced < expected)
        std::fill(out.begin() + static_cast<ptrdiff_t>(produced), out.end(), 0);
    return out;
}

// Joins the table and image streams of Flash JPEG data into one JFIF stream: Flash
// writes an end-of-image/start-of-image pair between them (and older encoders put one
// at the very start), which ordinary decoders stop at.
std::vector<uint8_t> CleanJpeg(std::span<const uint8_t> tables, std::span<const uint8_t> image) {
    std::vector<uint8_t> joined(tables.begin(), tables.end());
    joined.insert(joined.end(), image.begin(), image.end());
    std::vector<uint8_t> out;
    out.reserve(joined.size());
    // Drops every FF D9 FF D8 run so the table and image halves read as one stream.
    for (size_t i = 0; i < joined.size(); ++i) {
        if (i + 3 < joined.size() && joined[i] == 0xFF && joined[i + 1] == 0xD9 &&
            joined[i + 2] == 0xFF && joined[i + 3] == 0xD8) {
            i += 3;
            continue;
        }
        out.push_back(joined[i]);
    }
    // A stream that began with the pair lost its start-of-image marker above.
    if (out.size() >= 2 && !(out[0] == 0xFF && out[1] == 0xD8)) {
        static const uint8_t soi[] = {0xFF, 0xD8};
        out.insert(out.begin(), soi, soi + 2);
    }
    return out;
}

// A leading FF D9 is treated as JPEG, because some streams begin with the end/start pair.
bool IsJpeg(std::span<const uint8_t> d) {
    return d.size() >= 2 && ((d[0] == 0xFF && d[1] == 0xD8) || (d[0] == 0xFF && d[1] == 0xD9));
}

// JPEG when the data has a JPEG signature or tables come with it; otherwise Qt detects the format.
// Images over MaxBitmapPixels become null after decoding.
QImage LoadEncoded(std::span<const uint8_t> tables, std::span<const uint8_t> data) {
    QImage image;
    if (IsJpeg(data) || !tables.empty()) {
        std::vector<uint8_t> jpeg = CleanJpeg(tables, data);
        image.loadFromData(jpeg.data(), static_cast<int>(jpeg.size()), "JPEG");
    } else {
        image.loadFromData(data.data(), static_cast<int>(std::min<size_t>(data.size(), INT32_MAX)));
    }
    if (!image.isNull() && static_cast<int64_t>(image.width()) * image.height() > MaxBitmapPixels)
        return {};
    return image;
}

// Lossless layout after the character id: format byte, width, height, then the table size for
// colour-mapped data, then zlib data holding the table and the rows.
QImage DecodeLossless(const SwfTag& tag, bool alpha, std::string* error) {
    SwfBitReader r(tag.body);
    r.U16();
    uint8_t format = r.U8();
    int width = r.U16(), height = r.U16();
    if (r.Overrun() || width == 0 || height == 0) {
        if (error)
            *error = "the lossless bitmap header is cut short or empty";
        return {};
    }
    if (static_cast<int64_t>(width) * height > MaxBitmapPixels) {
        if (error)
            *error = "the lossless bitmap is too large";
        return {};
    }
    int tableSize = 0;
    if (format == 3)
        tableSize = r.U8() + 1;
    size_t rowBytes = 0, tableBytes = 0;
    if (format == 3) {
        // Rows of colour-mapped data and 15-bit data are padded to a multiple of four bytes;
        // 32-bit rows need no padding.
        rowBytes = (static_cast<size_t>(width) + 3) & ~size_t(3);
        tableBytes = static_cast<size_t>(tableSize) * (alpha ? 4 : 3);
    } else if (format == 4) {
        rowBytes = (static_cast<size_t>(width) * 2 + 3) & ~size_t(3);
    } else if (format == 5) {
        rowBytes = static_cast<size_t>(width) * 4;
    } else {
        if (error)
            *error = "unknown lossless bitmap format " + std::to_string(format);
        return {};
    }
    auto raw = InflateAll(r.Rest(), tableBytes + rowBytes * height);
    if (!raw) {
        if (error)
            *error = "the lossless bitmap's zlib data is damaged";
        return {};
    }
    const uint8_t* d = raw->data();
    QImage image(width, height, QImage::Format_ARGB32_Premultiplied);
    if (image.isNull())
        return {};
    std::vector<QRgb> palette(static_cast<size_t>(tableSize));
    for (int i = 0; i < tableSize; ++i) {
        const uint8_t* p = d + static_cast<size_t>(i) * (alpha ? 4 : 3);
        // Colours are capped at alpha so every entry is valid premultiplied data.
        palette[static_cast<size_t>(i)] =
            alpha ? qRgba(std::min(p[0], p[3]), std::min(p[1], p[3]), std::min(p[2], p[3]), p[3])
                  : qRgb(p[0], p[1], p[2]);
    }
    for (int y = 0; y < height; ++y) {
        auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
        const uint8_t* row = d + tableBytes + rowBytes * static_cast<size_t>(y);
        for (int x = 0; x < width; ++x) {
            if (format == 3) {
                line[x] = palette[row[x]];
            } else if (format == 4) {
                // Big-endian 5:5:5; a channel value of 31 scales to 255.
                uint16_t v = static_cast<uint16_t>((row[2 * x] << 8) | row[2 * x + 1]);
                int rr = (v >> 10) & 31, gg = (v >> 5) & 31, bb = v & 31;
                line[x] = qRgb(rr * 255 / 31, gg * 255 / 31, bb * 255 / 31);
            } else {
                // A, R, G, B order; without alpha the first byte is ignored and the pixel is
                // opaque.
                const uint8_t* p = row + 4 * x;
                if (alpha)
                    line[x] = qRgba(std::min(p[1], p[0]), std::min(p[2], p[0]),
                                    std::min(p[3], p[0]), p[0]);
                else
                    line[x] = qRgb(p[1], p[2], p[3]);
            }
        }
    }
    return image;
}

// Text is taken as UTF-8 unless decoding produced a replacement character. It then tries GBK
// through iconv, and if that fails too it falls back to Latin-1, which maps each byte to one
// character.
QString DecodeText(const std::string& bytes) {
    QString utf8 = QString::fromUtf8(bytes.data(), static_cast<qsizetype>(bytes.size()));
    if (!utf8.contains(QChar::ReplacementCharacter))
        return utf8;
    // Movies made for Chinese systems before Flash 6 carry GBK text.
    iconv_t cd = iconv_open("UTF-8", "GBK");
    if (cd != reinterpret_cast<iconv_t>(-1)) {
        std::string in = bytes;
        // Each GBK character of one or two bytes becomes at most three UTF-8 bytes, so three times
        // the input is enough.
        std::string out(in.size() * 3 + 4, '\0');
        char* inp = in.data();
        char* outp = out.data();
        size_t inLeft = in.size(), outLeft = out.size();
        // iconv returns −1 on any invalid or incomplete sequence, and then the whole string goes
        // to the Latin-1 fallback.
        size_t rc = iconv(cd, &inp, &inLeft, &outp, &outLeft);
        iconv_close(cd);
        if (rc != static_cast<size_t>(-1)) {
            out.resize(out.size() - outLeft);
            return QString::fromUtf8(out.data(), static_cast<qsizetype>(out.size()));
        }
    }
    return QString::fromLatin1(bytes.data(), static_cast<qsizetype>(bytes.size()));
}

// Line breaks and paragraph ends become newlines before all other tags are stripped. &amp; is
// replaced last so "&amp;lt;" ends as "&lt;" rather than "<". Trailing newlines are removed.
QString HtmlToText(QString html) {
    static const QRegularExpression breaks(QStringLiteral("<\\s*(br|/p)\\s*/?\\s*>"),
                                           QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression tags(QStringLiteral("<[^>]*>"));
    html.replace(breaks, QStringLiteral("\n"));
    html.remove(tags);
    html.replace(QStringLiteral("&lt;"), QStringLiteral("<"));
    html.replace(QStringLiteral("&gt;"), QStringLiteral(">"));
    html.replace(QStringLiteral("&quot;"), QStringLiteral("\""));
    html.replace(QStringLiteral("&apos;"), QStringLiteral("'"));
    html.replace(QStringLiteral("&nbsp;"), QStringLiteral(" "));
    html.replace(QStringLiteral("&amp;"), QStringLiteral("&"));
    while (html.endsWith(QLatin1Char('\n')))
        html.chop(1);
    return html;
}

// Glyph outlines have no style tables, so only their geometry is used. A new subpath starts
// whenever an edge does not begin where the last one ended, and winding fill is used.
QPainterPath GlyphPath(std::span<const uint8_t> data) {
    SwfBitReader r(data);
    std::vector<SwfEdge> edges;
    std::vector<std::pair<double, double>> moves;
    int groups = 0;
    ReadShapeRecords(r, ShapeFormat{}, nullptr, nullptr, edges, groups);
    QPainterPath path;
    path.setFillRule(Qt::WindingFill);
    bool open = false;
    double lx = 0, ly = 0;
    for (const auto& e : edges) {
        if (!open || e.x0 != lx || e.y0 != ly) {
            if (open)
                path.closeSubpath();
            path.moveTo(e.x0, e.y0);
            open = true;
        }
        if (e.curve)
            path.quadTo(e.cx, e.cy, e.x1, e.y1);
        else
            path.lineTo(e.x1, e.y1);
        lx = e.x1;
        ly = e.y1;
    }
    if (open)
        path.closeSubpath();
    return path;
}

} // namespace

// The matrix is byte-aligned before and after. Scale defaults to 1 and the skew terms to 0 when
// their flag is clear; translation is always present.
QTransform ReadMatrix(SwfBitReader& r) {
    r.Align();
    double sx = 1, sy = 1, r0 = 0, r1 = 0;
    if (r.Flag()) {
        int bits = static_cast<int>(r.UBits(5));
        sx = r.FBits(bits);
        sy = r.FBits(bits);
    }
    if (r.Flag()) {
        int bits = static_cast<int>(r.UBits(5));
        r0 = r.FBits(bits);
        r1 = r.FBits(bits);
    }
    int bits = static_cast<int>(r.UBits(5));
    double tx = r.SBits(bits);
    double ty = r.SBits(bits);
    r.Align();
    // The skew terms go to m12 and m21, in the order the record stores them.
    return QTransform(sx, r0, r1, sy, tx, ty);
}

QColor ReadRgb(SwfBitReader& r) {
    int red = r.U8(), green = r.U8(), blue = r.U8();
    return QColor(red, green, blue);
}

QColor ReadRgba(SwfBitReader& r) {
    int red = r.U8(), green = r.U8(), blue = r.U8(), alpha = r.U8();
    return QColor(red, green, blue, alpha);
}

// The fields come in the order xMin, xMax, yMin, yMax, not as two corner points.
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

bool SwfColorTransform::IsIdentity() const {
    for (int i = 0; i < 4; ++i)
        if (mult[i] != 1 || add[i] != 0)
            return false;
    return true;
}

// True when red, green and blue are untouched and alpha has no offset, so only the alpha
// multiplier can be in effect.
bool SwfColorTransform::OnlyAlpha() const {
    for (int i = 0; i < 3; ++i)
        if (mult[i] != 1 || add[i] != 0)
            return false;
    return add[3] == 0;
}

// Each channel is v * mult + add, clamped to 0–255 and truncated: 200 * 0.5 + 30 gives 130.
QColor SwfColorTransform::Apply(const QColor& c) const {
    if (IsIdentity())
        return c;
    int v[4] = {c.red(), c.green(), c.blue(), c.alpha()};
    int out[4];
    for (int i = 0; i < 4; ++i)
        out[i] = static_cast<int>(std::clamp(v[i] * mult[i] + add[i], 0.0, 255.0));
    return QColor(out[0], out[1], out[2], out[3]);
}

// The transform works on straight colour, so it unpremultiplies, applies and premultiplies again.
QRgb SwfColorTransform::ApplyPremultiplied(QRgb c) const {
    QColor plain = QColor::fromRgba(qUnpremultiply(c));
    return qPremultiply(Apply(plain).rgba());
}

// Composes this transform applied after inner: (v * mi + ai) * mo + ao. For example, inner ×0.5 +
// 10 then outer ×2 + 5 gives ×1 + 25.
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

// The add flag comes before the multiply flag. Multipliers are 8.8 fixed point, so 256 is 1.0 and
// 128 is 0.5. Without alpha the alpha channel stays the identity.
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

// fill1 lies on the edge's own side, so the edge is kept as read; for fill0 it is reversed so
// every segment of one fill runs the same way. An edge with the same fill on both sides adds one
// segment. Lines keep file order and start a new subpath only where they break.
std::vector<SwfShapeGroup> BuildShapeGroups(const std::vector<SwfEdge>& edges, int groupCount) {
    groupCount = std::max(groupCount, 1);
    std::vector<SwfShapeGroup> groups(static_cast<size_t>(groupCount));
    std::vector<std::map<int, std::vector<Segment>>> fillSegs(static_cast<size_t>(groupCount));
    std::vector<std::map<int, std::vector<Segment>>> lineSegs(static_cast<size_t>(groupCount));
    for (const auto& e : edges) {
        // Out-of-range group numbers are clamped to the first or last group.
        size_t g = static_cast<size_t>(std::clamp(e.group, 0, groupCount - 1));
        Segment forward{e.x0, e.y0, e.cx, e.cy, e.x1, e.y1, e.curve};
        if (e.fill1 >= 0)
            fillSegs[g][e.fill1].push_back(forward);
        if (e.fill0 >= 0 && e.fill0 != e.fill1)
            fillSegs[g][e.fill0].push_back({e.x1, e.y1, e.cx, e.cy, e.x0, e.y0, e.curve});
        if (e.line >= 0)
            lineSegs[g][e.line].push_back(forward);
    }
    for (size_t g = 0; g < groups.size(); ++g) {
        // std::map orders each group's fills by ascending style index.
        for (auto& [style, segs] : fillSegs[g])
            groups[g].fills.push_back({style, LinkContours(segs)});
        for (auto& [style, segs] : lineSegs[g]) {
            QPainterPath path;
            bool open = false;
            double lx = 0, ly = 0;
            for (const auto& s : segs) {
                if (!open || s.x0 != lx || s.y0 != ly)
                    path.moveTo(s.x0, s.y0);
                open = true;
                AppendSegment(path, s);
                lx = s.x1;
                ly = s.y1;
            }
            groups[g].lines.push_back({style, path});
        }
    }
    return groups;
}

// Skips the character id, reads the bounds (plus edge bounds and a flags byte in DefineShape4),
// then the first style tables and the records. The outline is the union of every fill path, with
// winding fill.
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
    default:
        f.version = 1;
        break;
    }
    SwfBitReader r(tag.body);
    r.U16();
    auto shape = std::make_shared<SwfShape>();
    shape->bounds = ReadRect(r);
    if (f.version == 4) {
        ReadRect(r); // edge bounds
        r.U8();      // scaling-stroke flags
    }
    ReadFillStyles(r, f, shape->fills, nullptr);
    ReadLineStyles(r, f, shape->lines, nullptr);
    std::vector<SwfEdge> edges;
    int groups = 1;
    ReadShapeRecords(r, f, &shape->fills, &shape->lines, edges, groups);
    shape->groups = BuildShapeGroups(edges, groups);
    for (const auto& g : shape->groups)
        for (const auto& [style, path] : g.fills)
            shape->outline.addPath(path);
    shape->outline.setFillRule(Qt::WindingFill);
    return shape;
}

// Reads the start and end bounds, the style tables with start and end interleaved, then the start
// edges. The end edges are read by a second reader at the stored offset, which is counted from
// just after the offset field itself.
std::shared_ptr<SwfMorphShape> ParseMorphShape(const SwfTag& tag, uint8_t swfVersion) {
    ShapeFormat f;
    f.swfVersion = swfVersion;
    f.morph = true;
    f.version = tag.code == TagDefineMorphShape2 ? 2 : 1;
    SwfBitReader r(tag.body);
    r.U16();
    auto morph = std::make_shared<SwfMorphShape>();
    morph->startBounds = ReadRect(r);
    morph->endBounds = ReadRect(r);
    if (f.version == 2) {
        ReadRect(r);
        ReadRect(r);
        r.U8();
    }
    uint32_t offset = r.U32();
    size_t endEdgesAt = r.Position() + offset;
    ReadFillStyles(r, f, morph->startFills, &morph->endFills);
    ReadLineStyles(r, f, morph->startLines, &morph->endLines);
    int groups = 1;
    std::vector<SwfFillStyle> noFills;
    std::vector<SwfLineStyle> noLines;
    ShapeFormat plain;
    plain.version = 3;
    // No style tables are passed, so the style indexes stay 0-based within the single morph table
    // and new-style records end the reading.
    ReadShapeRecords(r, plain, nullptr, nullptr, morph->startEdges, groups);
    // If the offset lands past the body, no end edges are read and the pairing below leaves no
    // edges.
    if (endEdgesAt < tag.body.size()) {
        SwfBitReader er(tag.body);
        er.Seek(endEdgesAt);
        ReadShapeRecords(er, plain, nullptr, nullptr, morph->endEdges, groups);
    }
    // Style indexes were read raw (1-based within the only style table).
    for (auto& e : morph->startEdges) {
        auto fix = [](int v, size_t n) { return (v >= 0 && static_cast<size_t>(v) < n) ? v : -1; };
        e.fill0 = fix(e.fill0, morph->startFills.size());
        e.fill1 = fix(e.fill1, morph->startFills.size());
        e.line = fix(e.line, morph->startLines.size());
        e.group = 0;
    }
    // Start and end edges pair by index, so both lists are cut to the shorter length.
    size_t n = std::min(morph->startEdges.size(), morph->endEdges.size());
    morph->startEdges.resize(n);
    morph->endEdges.resize(n);
    for (size_t i = 0; i < n; ++i) {
        SwfEdge& a = morph->startEdges[i];
        SwfEdge& b = morph->endEdges[i];
        for (SwfEdge* e : {&a, &b}) {
            // A straight edge gets its midpoint as a control point. When paired with a curve both
            // become curves, and a quadratic through the midpoint still draws the straight line.
            if (!e->curve) {
                e->cx = (e->x0 + e->x1) / 2;
                e->cy = (e->y0 + e->y1) / 2;
            }
        }
        if (a.curve != b.curve)
            a.curve = b.curve = true;
    }
    return morph;
}

// One result is cached per ratio; ratio 0–65535 maps to t = 0–1, so 32768 gives about 0.5.
std::shared_ptr<const SwfShape> SwfMorphShape::At(uint16_t ratio) {
    if (cached_ && cachedRatio_ == ratio)
        return cached_;
    double t = ratio / 65535.0;
    auto shape = std::make_shared<SwfShape>();
    auto mix = [t](double a, double b) { return a + (b - a) * t; };
    shape->bounds.xMin = static_cast<int32_t>(mix(startBounds.xMin, endBounds.xMin));
    shape->bounds.xMax = static_cast<int32_t>(mix(startBounds.xMax, endBounds.xMax));
    shape->bounds.yMin = static_cast<int32_t>(mix(startBounds.yMin, endBounds.yMin));
    shape->bounds.yMax = static_cast<int32_t>(mix(startBounds.yMax, endBounds.yMax));
    for (size_t i = 0; i < startFills.size() && i < endFills.size(); ++i) {
        SwfFillStyle s = startFills[i];
        const SwfFillStyle& e = endFills[i];
        s.color = Blend(s.color, e.color, t);
        s.matrix = BlendMatrix(s.matrix, e.matrix, t);
        // Stops are blended pair by pair and then sorted again, because blended ratios can cross.
        for (qsizetype k = 0; k < s.stops.size() && k < e.stops.size(); ++k)
            s.stops[k] = {mix(s.stops[k].first, e.stops[k].first),
                          Blend(s.stops[k].second, e.stops[k].second, t)};
        std::stable_sort(s.stops.begin(), s.stops.end(),
                         [](const auto& a, const auto& b) { return a.first < b.first; });
        s.focal = mix(s.focal, e.focal);
        shape->fills.push_back(s);
    }
    for (size_t i = 0; i < startLines.size() && i < endLines.size(); ++i) {
        SwfLineStyle s = startLines[i];
        s.width = mix(s.width, endLines[i].width);
        s.color = Blend(s.color, endLines[i].color, t);
        shape->lines.push_back(s);
    }
    // Each edge keeps the start edge's styles and curve flag; only its points are blended.
    std::vector<SwfEdge> edges(startEdges.size());
    for (size_t i = 0; i < edges.size(); ++i) {
        const SwfEdge& a = startEdges[i];
        const SwfEdge& b = endEdges[i];
        SwfEdge& e = edges[i];
        e = a;
        e.x0 = mix(a.x0, b.x0);
        e.y0 = mix(a.y0, b.y0);
        e.cx = mix(a.cx, b.cx);
        e.cy = mix(a.cy, b.cy);
        e.x1 = mix(a.x1, b.x1);
        e.y1 = mix(a.y1, b.y1);
    }
    // All morph edges are in one group, matching the group 0 set while parsing.
    shape->groups = BuildShapeGroups(edges, 1);
    for (const auto& g : shape->groups)
        for (const auto& [style, path] : g.fills)
            shape->outline.addPath(path);
    cached_ = shape;
    cachedRatio_ = ratio;
    return shape;
}

// True as soon as any glyph has a non-empty outline.
bool SwfFont::HasGlyphShapes() const {
    for (const auto& g : glyphs)
        if (!g.isEmpty())
            return true;
    return false;
}

std::shared_ptr<SwfFont> ParseFont(const SwfTag& tag) {
    auto font = std::make_shared<SwfFont>();
    SwfBitReader r(tag.body);
    r.U16();
    constexpr size_t MaxGlyphs = 65536;
    if (tag.code == TagDefineFont) {
        size_t base = r.Position();
        uint16_t first = r.U16();
        // In DefineFont the first offset also gives the table size: two bytes per glyph, so a
        // first offset of 8 means 4 glyphs.
        size_t count = std::min<size_t>(first / 2, MaxGlyphs);
        std::vector<uint32_t> offsets{first};
        for (size_t i = 1; i < count; ++i)
            offsets.push_back(r.U16());
        for (size_t i = 0; i < count; ++i) {
            size_t from = base + offsets[i];
            // Offsets count from just after the character id; the last glyph runs to the end of
            // the body.
            size_t to = i + 1 < count ? base + offsets[i + 1] : tag.body.size();
            if (from < to && to <= tag.body.size())
                font->glyphs.push_back(GlyphPath(tag.body.subspan(from, to - from)));
            else
                font->glyphs.emplace_back();
        }
        return font;
    }
    // DefineFont2 and DefineFont3.
    if (tag.code == TagDefineFont3)
        font->emSquare = 20480;
    uint8_t flags = r.U8();
    bool hasLayout = flags & 0x80, wideOffsets = flags & 0x08, wideCodes = flags & 0x04;
    font->italic = flags & 0x02;
    font->bold = flags & 0x01;
    r.U8(); // language
    uint8_t nameLength = r.U8();
    std::string name;
    for (int i = 0; i < nameLength; ++i)
        name.push_back(static_cast<char>(r.U8()));
    // Trailing NUL bytes are stripped before the name is decoded.
    while (!name.empty() && name.back() == '\0')
        name.pop_back();
    font->name = DecodeText(name);
    size_t count = std::min<size_t>(r.U16(), MaxGlyphs);
    size_t base = r.Position();
    std::vector<uint32_t> offsets;
    for (size_t i = 0; i < count && !r.Overrun(); ++i)
        offsets.push_back(wideOffsets ? r.U32() : r.U16());
    // The code table offset follows the glyph offsets; with no glyphs it is taken as the current
    // position.
    uint32_t codeOffset =
        count ? (wideOffsets ? r.U32() : r.U16()) : static_cast<uint32_t>(r.Position() - base);
    if (r.Overrun())
        return font;
    for (size_t i = 0; i < offsets.size(); ++i) {
        size_t from = base + offsets[i];
        // Each glyph runs from its offset to the next one, the last to the start of the code
        // table; ranges that are empty or run past the body give an empty glyph so indexes stay
        // aligned.
        size_t to = base + (i + 1 < offsets.size() ? offsets[i + 1] : codeOffset);
        if (from < to && to <= tag.body.size())
            font->glyphs.push_back(GlyphPath(tag.body.subspan(from, to - from)));
        else
            font->glyphs.emplace_back();
    }
    r.Seek(base + codeOffset);
    for (size_t i = 0; i < count && !r.Overrun(); ++i)
        font->codes.push_back(wideCodes ? r.U16() : r.U8());
    // Of the layout block only the ascent and the per-glyph advances are kept; descent and leading
    // are skipped and nothing after the advances is read.
    if (hasLayout && !r.Overrun()) {
        font->ascent = r.U16();
        r.U16(); // descent
        r.S16(); // leading
        for (size_t i = 0; i < count && !r.Overrun(); ++i)
            font->advances.push_back(r.S16());
    }
    return font;
}

// Overrides the font's name, style flags and code table. Codes are read until the body ends or
// there is one per glyph, and at least one is read even for a font with no glyphs.
void ApplyFontInfo(SwfFont& font, const SwfTag& tag) {
    SwfBitReader r(tag.body);
    r.U16();
    uint8_t nameLength = r.U8();
    std::string name;
    for (int i = 0; i < nameLength; ++i)
        name.push_back(static_cast<char>(r.U8()));
    while (!name.empty() && name.back() == '\0')
        name.pop_back();
    font.name = DecodeText(name);
    uint8_t flags = r.U8();
    font.italic = flags & 0x04;
    font.bold = flags & 0x02;
    bool wide = flags & 0x01;
    if (tag.code == TagDefineFontInfo2)
        r.U8(); // language
    font.codes.clear();
    while (!r.AtEnd() && font.codes.size() < std::max<size_t>(font.glyphs.size(), 1))
        font.codes.push_back(wide ? r.U16() : r.U8());
}

// Each text record inherits the font, colour, offsets and height of the one before. The pen x
// carries on across records unless a record sets a new one. Widths above 32 bits stop the parse
// with no runs.
std::shared_ptr<SwfText> ParseText(const SwfTag& tag) {
    auto text = std::make_shared<SwfText>();
    bool rgba = tag.code == TagDefineText2;
    SwfBitReader r(tag.body);
    r.U16();
    text->bounds = ReadRect(r);
    text->matrix = ReadMatrix(r);
    int glyphBits = r.U8(), advanceBits = r.U8();
    if (glyphBits > 32 || advanceBits > 32)
        return text;
    SwfTextRun style;
    double x = 0;
    while (!r.Overrun()) {
        uint8_t flags = r.U8();
        // A flags byte of 0 ends the records.
        if (flags == 0 || r.Overrun())
            break;
        SwfTextRun run = style;
        run.glyphs.clear();
        if (flags & 0x08)
            run.fontId = r.U16();
        if (flags & 0x04)
            run.color = rgba ? ReadRgba(r) : ReadRgb(r);
        // A set x offset moves the pen absolutely; without one the run starts where the previous
        // run's advances ended.
        if (flags & 0x01)
            x = run.x = r.S16();
        if (flags & 0x02)
            run.y = r.S16();
        if (flags & 0x08)
            run.height = r.U16();
        run.x = x;
        int count = r.U8();
        for (int i = 0; i < count && !r.Overrun(); ++i) {
            SwfTextGlyph g;
            // Each glyph sits at the pen before its advance; advances are signed, so the pen can
            // move left.
            g.index = r.UBits(glyphBits);
            g.x = x;
            x += r.SBits(advanceBits);
            run.glyphs.push_back(g);
        }
        // Each record's glyph entries are padded to a whole byte.
        r.Align();
        style = run;
        text->runs.push_back(std::move(run));
    }
    return text;
}

std::shared_ptr<SwfEditText> ParseEditText(const SwfTag& tag, uint8_t version) {
    (void)version;
    auto edit = std::make_shared<SwfEditText>();
    SwfBitReader r(tag.body);
    r.U16();
    edit->bounds = ReadRect(r);
    uint8_t f1 = r.U8(), f2 = r.U8();
    // The first flags byte holds text, word-wrap, multiline, password, colour, max length and font
    // bits. The optional fields follow in the tag's fixed order, so each flag must be tested in
    // that order.
    bool hasText = f1 & 0x80, hasColor = f1 & 0x04, hasMaxLength = f1 & 0x02, hasFont = f1 & 0x01;
    edit->wordWrap = f1 & 0x40;
    edit->multiline = f1 & 0x20;
    edit->password = f1 & 0x10;
    bool hasFontClass = f2 & 0x80, hasLayout = f2 & 0x20;
    edit->border = f2 & 0x08;
    edit->html = f2 & 0x02;
    edit->useOutlines = f2 & 0x01;
    if (hasFont) {
        edit->fontId = r.U16();
        edit->hasFont = true;
    }
    // A font class name is skipped, but it still brings a height field.
    if (hasFontClass)
        r.String();
    if (hasFont || hasFontClass)
        edit->height = r.U16();
    if (hasColor)
        edit->color = ReadRgba(r);
    if (hasMaxLength)
        r.U16();
    if (hasLayout) {
        edit->align = r.U8();
        edit->leftMargin = r.U16();
        edit->rightMargin = r.U16();
        edit->indent = r.U16();
        edit->leading = r.S16();
    }
    r.String(); // variable name
    if (hasText) {
        QString text = DecodeText(r.String());
        // HTML text is reduced to plain text. A password field shows one asterisk per character of
        // the stored text.
        edit->text = edit->html ? HtmlToText(text) : text;
        if (edit->password)
            edit->text.fill(QLatin1Char('*'));
    }
    return edit;
}

namespace {

// Skips a FILTERLIST (button records of SWF 8): the filters are not drawn, but their
// sizes differ by kind and the next record starts after them.
bool SkipFilters(SwfBitReader& r) {
    // Sizes after the kind byte are fixed, except for gradient filters (5 bytes per colour stop
    // plus 19) and convolution (a width × height matrix of 4-byte cells plus 13 bytes). An unknown
    // kind cannot be sized, so the walk fails.
    int count = r.U8();
    for (int i = 0; i < count && !r.Overrun(); ++i) {
        switch (r.U8()) {
        case 0: // drop shadow
            r.Skip(23);
            break;
        case 1: // blur
            r.Skip(9);
            break;
        case 2: // glow
            r.Skip(15);
            break;
        case 3: // bevel
            r.Skip(27);
            break;
        case 4: // gradient glow
        case 7: // gradient bevel
            r.Skip(static_cast<size_t>(r.U8()) * 5 + 19);
            break;
        case 5: { // convolution
            size_t cells = static_cast<size_t>(r.U8()) * r.U8();
            r.Skip(8 + cells * 4 + 4 + 1);
            break;
        }
        case 6: // colour matrix
            r.Skip(80);
            break;
        default:
            return false;
        }
    }
    return !r.Overrun();
}

} // namespace

// DefineButton2 adds a menu flag and an action offset before the records, and per record a colour
// transform with alpha, optional filters and a blend byte. A zero flags byte, an overrun or 4096
// records ends the list.
std::shared_ptr<SwfButton> ParseButton(const SwfTag& tag) {
    auto button = std::make_shared<SwfButton>();
    bool two = tag.code == TagDefineButton2;
    SwfBitReader r(tag.body);
    r.U16();
    if (two) {
        r.U8();  // track as menu
        r.U16(); // offset of the actions
    }
    constexpr size_t MaxRecords = 4096;
    while (!r.Overrun() && button->records.size() < MaxRecords) {
        uint8_t flags = r.U8();
        if (flags == 0 || r.Overrun())
            break;
        SwfButtonRecord rec;
        // The low four bits say in which button states the character is shown.
        rec.states = flags & 0x0F;
        bool hasFilters = flags & 0x10, hasBlend = flags & 0x20;
        rec.id = r.U16();
        rec.depth = r.U16();
        rec.matrix = ReadMatrix(r);
        if (two) {
            rec.cx = ReadColorTransform(r, true);
            // If the filters cannot be skipped, the record's end is unknown, so reading stops
            // without keeping it.
            if (hasFilters && !SkipFilters(r))
                break;
            if (hasBlend)
                r.U8();
        }
        if (r.Overrun())
            break;
        button->records.push_back(rec);
    }
    return button;
}

std::optional<SwfVideoStream> ParseVideoStream(const SwfTag& tag) {
    SwfBitReader r(tag.body);
    r.U16();
    SwfVideoStream v;
    v.frames = r.U16();
    v.width = r.U16();
    v.height = r.U16();
    uint8_t flags = r.U8();
    // Only bit 0, smoothing, is kept from the flags byte.
    v.smoothing = flags & 1;
    v.codec = r.U8();
    // A body too short for every field gives no stream.
    if (r.Overrun())
        return std::nullopt;
    return v;
}

QImage DecodeBitmap(const SwfTag& tag, std::span<const uint8_t> jpegTables, std::string* error) {
    if (tag.body.size() < 2)
        return {};
    // The character id is skipped; a body too short for it gives a null image with no error.
    std::span<const uint8_t> rest = tag.body.subspan(2);
    QImage image;
    switch (tag.code) {
    case TagDefineBits:
        image = LoadEncoded(jpegTables, rest);
        break;
    case TagDefineBitsJPEG2:
        image = LoadEncoded({}, rest);
        break;
    case TagDefineBitsJPEG3:
    case TagDefineBitsJPEG4: {
        SwfBitReader r(rest);
        uint32_t alphaOffset = r.U32();
        if (tag.code == TagDefineBitsJPEG4)
            r.U16();
        std::span<const uint8_t> data = r.Rest();
        if (r.Overrun() || alphaOffset > data.size()) {
            if (error)
                *error = "the JPEG data length runs past the tag";
            return {};
        }
        // The alpha offset is the length of the colour data, so the colour image and the alpha
        // plane are split there.
        image = LoadEncoded({}, data.subspan(0, alphaOffset));
        if (image.isNull())
            break;
        image = image.convertToFormat(QImage::Format_ARGB32);
        std::span<const uint8_t> alphaData = data.subspan(alphaOffset);
        // The per-pixel alpha bytes are applied only to JPEG colour data, written into a
        // straight-alpha copy before the final premultiply.
        if (!alphaData.empty() && IsJpeg(data)) {
            size_t pixels = static_cast<size_t>(image.width()) * image.height();
            if (auto alpha = InflateAll(alphaData, pixels)) {
                for (int y = 0; y < image.height(); ++y) {
                    auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
                    const uint8_t* a = alpha->data() + static_cast<size_t>(y) * image.width();
                    for (int x = 0; x < image.width(); ++x)
                        line[x] = qRgba(qRed(line[x]), qGreen(line[x]), qBlue(line[x]), a[x]);
                }
            }
        }
        break;
    }
    case TagDefineBitsLossless:
        return DecodeLossless(tag, false, error);
    case TagDefineBitsLossless2:
        return DecodeLossless(tag, true, error);
    default:
        return {};
    }
    if (image.isNull()) {
        // A more specific message already set by a helper is kept.
        if (error && error->empty())
            *error = "the " + TagName(tag.code) + " image data cannot be decoded";
        return {};
    }
    return image.convertToFormat(QImage::Format_ARGB32_Premultiplied);
}

} // namespace omm::swf
