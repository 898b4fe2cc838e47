#pragma once
// Shapes made ready to draw with Qt: the edges of each style group joined into closed
// contours per fill style and into strokes per line style, once per character. Only
// the renderer uses these.

#include "platform/swf/SwfShapes.h"

#include <QBrush>
#include <QColor>
#include <QGradient>
#include <QPainterPath>
#include <QTransform>

#include <array>
#include <memory>
#include <optional>
#include <vector>

namespace omm::swf {

inline QTransform ToQt(const SwfMatrix& m) {
    return QTransform(m.a, m.b, m.c, m.d, m.tx, m.ty);
}
inline QColor ToQt(const SwfRgba& c) {
    return QColor(c.r, c.g, c.b, c.a);
}
Qt::PenCapStyle ToQt(SwfCap cap);
Qt::PenJoinStyle ToQt(SwfJoin join);
QGradient::Spread ToQt(SwfSpread spread);

// Paths ready to draw, grouped the way Flash draws them: each style group's fills in
// style order, then its lines.
struct SwfShapeGroup {
    std::vector<std::pair<int, QPainterPath>> fills; // fill style index, closed path
    std::vector<std::pair<int, QPainterPath>> lines; // line style index, open path
};

// Assembles edges into closed contours per fill style (filled with the rule given) and
// strokes per line style.
std::vector<SwfShapeGroup> BuildShapeGroups(const std::vector<SwfEdge>& edges, int groupCount,
                                            SwfFillRule fillRule = SwfFillRule::EvenOdd);

// The outline of a glyph (non-zero winding).
QPainterPath GlyphPath(const std::vector<SwfEdge>& edges);

// The outline of a line, with each end capped as the style says.
QPainterPath StrokeOutline(const QPainterPath& path, const SwfLineStyle& line);

// The stops of a gradient as drawn under a colour transform, made on first use and
// kept for the transform they were made for.
struct SwfDrawnGradient {
    std::optional<std::array<double, 8>> madeFor;
    QBrush brush;
};

// A shape with its paths built: kept by the renderer for as long as the character
// lives, so no frame assembles contours or strokes again.
struct SwfDrawableShape {
    SwfShape shape; // styles (edges are not kept)
    std::vector<SwfShapeGroup> groups;
    QPainterPath outline; // union of every fill path (used as a clip mask)
    // Outlines of the lines at full width, per group and line (made on first use).
    std::vector<std::vector<QPainterPath>> strokes;
    // Brushes of gradient fills and gradient lines, by style index.
    std::vector<SwfDrawnGradient> fillGradients, lineGradients;
};
std::shared_ptr<SwfDrawableShape> MakeDrawable(SwfShape shape);

} // namespace omm::swf
