/*
 * Turns a shape's edges into Qt paths that are built once and then drawn. BuildShapeGroups sorts
 * edges by style group and by fill or line style. LinkContours chains each fill style's segments
 * into closed contours by matching end points through PointKey, and each line style's segments are
 * joined into open paths. StrokeOutline outlines one line, cutting the ends flat and adding its
 * own caps when start and end caps differ. MakeDrawable runs the grouping, joins all fill paths
 * into one outline for clipping, sizes the per-style stroke and gradient slots, and then drops the
 * edges.
 */
#include "platform/swf/SwfShapePaths.h"

#include <QPainterPathStroker>

#include <algorithm>
#include <cmath>
#include <map>
#include <unordered_map>

namespace omm::swf {

namespace {

// Rounds to whole units and packs x into the high 32 bits and y into the low ones. The clamp keeps
// lround inside int32. Example: (3.4, -1) gives xi 3 and yi -1, so the key is 0x00000003FFFFFFFF.
// Ends less than half a unit apart share a key, so nearly equal points still link.
uint64_t PointKey(double x, double y) {
    auto xi = static_cast<int32_t>(std::lround(std::clamp(x, -2.0e9, 2.0e9)));
    auto yi = static_cast<int32_t>(std::lround(std::clamp(y, -2.0e9, 2.0e9)));
    return (static_cast<uint64_t>(static_cast<uint32_t>(xi)) << 32) | static_cast<uint32_t>(yi);
}

struct Segment {
    double x0, y0, cx, cy, x1, y1;
    bool curve;
};

void AppendSegment(QPainterPath& path, const Segment& s) {
    if (s.curve)
        path.quadTo(s.cx, s.cy, s.x1, s.y1);
    else
        path.lineTo(s.x1, s.y1);
}

// Every contour keeps its fill on the same side (fill0 edges are reversed), so the
// non-zero rule fills where contours of one style overlap and even-odd leaves a hole.
QPainterPath LinkContours(const std::vector<Segment>& segs, SwfFillRule rule) {
    QPainterPath path;
    path.setFillRule(rule == SwfFillRule::NonZero ? Qt::WindingFill : Qt::OddEvenFill);
    std::unordered_map<uint64_t, std::vector<int>> byStart;
    byStart.reserve(segs.size() * 2);
    // Indices are pushed from last to first, so back() of each bucket is the lowest unused index.
    // Where several segments start at one point, they are chained in their original order.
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
            // The contour is finished once it returns to its own start point.
            if (endKey == startKey)
                break;
            auto it = byStart.find(endKey);
            if (it == byStart.end())
                break;
            auto& candidates = it->second;
            // Segments already taken by another contour are dropped from the bucket only when it
            // is looked at.
            while (!candidates.empty() && used[candidates.back()])
                candidates.pop_back();
            if (candidates.empty())
                break;
            cur = static_cast<size_t>(candidates.back());
            candidates.pop_back();
        }
        // A chain that broke off before reaching its start is still closed, here by a straight
        // line.
        path.closeSubpath();
    }
    return path;
}

// One end of a line given its cap: the part of the cap beyond the end point, so that
// it only meets the flat-capped stroke along the cut (winding fill adds no holes).
void AddCap(QPainterPath& caps, QPointF end, QPointF outward, Qt::PenCapStyle cap, double half) {
    double length = std::hypot(outward.x(), outward.y());
    // A zero direction means every point of the piece lies on the end, so no direction is known
    // and no cap is added.
    if (cap == Qt::FlatCap || length <= 0)
        return;
    // d points outward along the line and n is perpendicular to it. The square cap is a half-width
    // box beyond the end. The round cap is a half circle of 17 points from -90 to +90 degrees.
    QPointF d = outward / length, n(-d.y(), d.x());
    QPolygonF polygon;
    if (cap == Qt::SquareCap) {
        polygon << end + n * half << end + (n + d) * half << end + (d - n) * half << end - n * half;
    } else {
        constexpr int Steps = 16;
        for (int k = 0; k <= Steps; ++k) {
            double a = M_PI * (static_cast<double>(k) / Steps - 0.5);
            polygon << end + (d * std::cos(a) + n * std::sin(a)) * half;
        }
    }
    caps.addPolygon(polygon);
    caps.closeSubpath();
}

} // namespace

Qt::PenCapStyle ToQt(SwfCap cap) {
    switch (cap) {
    case SwfCap::None:
        return Qt::FlatCap;
    case SwfCap::Square:
        return Qt::SquareCap;
    case SwfCap::Round:
        break;
    }
    // Round, and any value outside the enum, fall through to this default.
    return Qt::RoundCap;
}

Qt::PenJoinStyle ToQt(SwfJoin join) {
    switch (join) {
    case SwfJoin::Bevel:
        return Qt::BevelJoin;
    case SwfJoin::Miter:
        return Qt::MiterJoin;
    case SwfJoin::Round:
        break;
    }
    return Qt::RoundJoin;
}

QGradient::Spread ToQt(SwfSpread spread) {
    switch (spread) {
    case SwfSpread::Reflect:
        return QGradient::ReflectSpread;
    case SwfSpread::Repeat:
        return QGradient::RepeatSpread;
    case SwfSpread::Pad:
        break;
    }
    return QGradient::PadSpread;
}

// Qt strokes both ends with one cap; a SWF 8 line may start and end differently, so
// then the ends are cut flat and each gets its own cap.
QPainterPath StrokeOutline(const QPainterPath& path, const SwfLineStyle& line) {
    QPainterPathStroker stroker;
    stroker.setWidth(line.width);
    stroker.setCapStyle(line.cap == line.endCap ? ToQt(line.cap) : Qt::FlatCap);
    stroker.setJoinStyle(ToQt(line.join));
    stroker.setMiterLimit(line.miter);
    stroker.setCurveThreshold(1.0); // twips
    QPainterPath outline = stroker.createStroke(path);
    outline.setFillRule(Qt::WindingFill);
    if (line.cap == line.endCap)
        return outline;
    QPainterPath caps;
    int count = path.elementCount();
    // Walks the subpaths, each starting at a MoveTo. Curve control points are path elements too,
    // so the end directions follow the curve's tangents.
    for (int first = 0; first < count;) {
        int last = first + 1;
        while (last < count && path.elementAt(last).type != QPainterPath::MoveToElement)
            ++last;
        // Directions at the ends: towards the first point that differs from the start,
        // and from the last one that differs from the end.
        QPointF start = path.elementAt(first), end = path.elementAt(last - 1);
        if (start == end) {
            first = last; // Qt joins a piece that ends where it began: no caps
            continue;
        }
        QPointF startDir, endDir;
        for (int i = first + 1; i < last && startDir.isNull(); ++i)
            startDir = QPointF(path.elementAt(i)) - start;
        for (int i = last - 2; i >= first && endDir.isNull(); --i)
            endDir = end - QPointF(path.elementAt(i));
        // The start cap must point away from the line, so the direction into the line is negated.
        AddCap(caps, start, -startDir, ToQt(line.cap), line.width / 2);
        AddCap(caps, end, endDir, ToQt(line.endCap), line.width / 2);
        first = last;
    }
    outline.addPath(caps);
    return outline;
}

std::vector<SwfShapeGroup> BuildShapeGroups(const std::vector<SwfEdge>& edges, int groupCount,
                                            SwfFillRule fillRule) {
    // At least one group always exists. An edge whose group is out of range is clamped into the
    // first or last group.
    groupCount = std::max(groupCount, 1);
    std::vector<SwfShapeGroup> groups(static_cast<size_t>(groupCount));
    // std::map gives the fills and lines of each group in ascending style index.
    std::vector<std::map<int, std::vector<Segment>>> fillSegs(static_cast<size_t>(groupCount));
    std::vector<std::map<int, std::vector<Segment>>> lineSegs(static_cast<size_t>(groupCount));
    for (const auto& e : edges) {
        size_t g = static_cast<size_t>(std::clamp(e.group, 0, groupCount - 1));
        Segment forward{e.x0, e.y0, e.cx, e.cy, e.x1, e.y1, e.curve};
        if (e.fill1 >= 0)
            fillSegs[g][e.fill1].push_back(forward);
        // A fill0 edge is reversed so its fill lies on the same side as fill1 edges. An edge with
        // the same style on both sides is added only once.
        if (e.fill0 >= 0 && e.fill0 != e.fill1)
            fillSegs[g][e.fill0].push_back({e.x1, e.y1, e.cx, e.cy, e.x0, e.y0, e.curve});
        if (e.line >= 0)
            lineSegs[g][e.line].push_back(forward);
    }
    for (size_t g = 0; g < groups.size(); ++g) {
        for (auto& [style, segs] : fillSegs[g])
            groups[g].fills.push_back({style, LinkContours(segs, fillRule)});
        for (auto& [style, segs] : lineSegs[g]) {
            QPainterPath path;
            bool open = false;
            double lx = 0, ly = 0;
            for (const auto& s : segs) {
                // A new subpath starts only where a segment does not begin exactly where the last
                // one ended. This uses exact comparison, not PointKey rounding.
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

QPainterPath GlyphPath(const std::vector<SwfEdge>& edges) {
    QPainterPath path;
    path.setFillRule(Qt::WindingFill);
    bool open = false;
    double lx = 0, ly = 0;
    for (const auto& e : edges) {
        // A break in continuity closes the previous contour and starts a new one.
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

std::shared_ptr<SwfDrawableShape> MakeDrawable(SwfShape shape) {
    auto drawable = std::make_shared<SwfDrawableShape>();
    drawable->groups = BuildShapeGroups(shape.edges, shape.groupCount, shape.fillRule);
    for (const auto& g : drawable->groups) {
        for (const auto& [style, path] : g.fills)
            drawable->outline.addPath(path);
        // Gives one empty stroke slot per line in the group; the strokes are made on first use.
        drawable->strokes.emplace_back(g.lines.size());
    }
    // Winding fill makes every point covered by any fill path count as inside the clip.
    drawable->outline.setFillRule(Qt::WindingFill);
    drawable->fillGradients.resize(shape.fills.size());
    drawable->lineGradients.resize(shape.lines.size());
    // The edges are only needed to build the paths, so they are freed. The moved shape keeps its
    // styles.
    shape.edges.clear();
    shape.edges.shrink_to_fit();
    drawable->shape = std::move(shape);
    return drawable;
}

} // namespace omm::swf
