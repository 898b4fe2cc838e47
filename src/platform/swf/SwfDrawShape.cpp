// Drawing shapes: solid, gradient and bitmap fills, lines, and the bitmaps they use.

#include "platform/swf/SwfBitmaps.h"
#include "platform/swf/SwfRenderer.h"

#include <algorithm>
#include <cmath>

namespace omm::swf {

namespace {

// Upper bound, in bytes (192 MiB), on the decoded bitmaps Bitmap keeps at once.
constexpr size_t BitmapCacheLimit = 192u << 20;
// A clipped bitmap is widened by its edge pixels to about this many pixels a side at
// most; anything of a fill further out (only where a big bitmap is shrunk a lot) repeats.
constexpr int MaxClampedSide = 2048;
// Margins are rounded up to this step, so a moving shape reuses its widened bitmap.
constexpr int ClampStep = 64;

// The geometric mean of the two axis scales, as one number for line widths; for example, x scaled
// by 2 and y by 0.5 give a determinant of 1 and a scale of 1.
double ScaleOf(const QTransform& m) {
    return std::sqrt(std::abs(m.determinant()));
}

// The transform works on SwfRgba values, so the colour is converted to a QColor only after it is
// applied.
QColor Apply(const SwfColorTransform& cx, const SwfRgba& c) {
    return ToQt(cx.Apply(c));
}

// The transform is defined on straight channels, so the premultiplied pixel is unpremultiplied,
// transformed and premultiplied again.
QRgb ApplyPremultiplied(const SwfColorTransform& cx, QRgb c) {
    QRgb plain = qUnpremultiply(c);
    SwfRgba out =
        cx.Apply({static_cast<uint8_t>(qRed(plain)), static_cast<uint8_t>(qGreen(plain)),
                  static_cast<uint8_t>(qBlue(plain)), static_cast<uint8_t>(qAlpha(plain))});
    return qPremultiply(qRgba(out.r, out.g, out.b, out.a));
}

// Turns a fill's stops into Qt stops under a colour transform, with positions clamped to 0..1. The
// stops are returned as they are when there are fewer than two, or when alpha is constant and the
// blend is in sRGB, since Qt then blends them the same way.
QGradientStops GradientStops(const SwfFillStyle& fill, const SwfColorTransform& cx) {
    QGradientStops stops;
    for (const auto& stop : fill.stops)
        stops.push_back({std::clamp(stop.position, 0.0, 1.0), Apply(cx, stop.color)});
    bool alphaVaries = false;
    for (const auto& stop : stops)
        alphaVaries |= stop.second.alpha() != stops.front().second.alpha();
    if (stops.size() < 2 || (!alphaVaries && !fill.linearRgb))
        return stops;
    // Qt blends stops as premultiplied colours, so a stop towards transparent lends
    // the gradient nothing of its hue (red to transparent blue stays red) and linear
    // RGB is not known to it. Flash blends each straight channel on its own: sample
    // that blend finely enough that Qt's own blending between samples is invisible.
    auto toLinear = [](double c) {
        // The standard sRGB decoding curve; toSrgb below is its inverse.
        return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
    };
    auto toSrgb = [](double c) {
        return c <= 0.0031308 ? c * 12.92 : 1.055 * std::pow(c, 1 / 2.4) - 0.055;
    };
    auto at = [&](double t) {
        // Finds the first stop at or after t (or the last stop), so the segment is stops i-1 to i;
        // stops are taken to be in position order.
        size_t i = 1;
        while (i + 1 < static_cast<size_t>(stops.size()) &&
               stops[static_cast<qsizetype>(i)].first < t)
            ++i;
        const auto& [p0, c0] = stops[static_cast<qsizetype>(i - 1)];
        const auto& [p1, c1] = stops[static_cast<qsizetype>(i)];
        // On a segment of zero length, t before it takes the earlier colour and t at or past it
        // the later one.
        double k = p1 > p0 ? std::clamp((t - p0) / (p1 - p0), 0.0, 1.0) : (t < p1 ? 0.0 : 1.0);
        double a[3] = {c0.redF(), c0.greenF(), c0.blueF()};
        double b[3] = {c1.redF(), c1.greenF(), c1.blueF()};
        double out[3];
        for (int ch = 0; ch < 3; ++ch) {
            if (fill.linearRgb)
                out[ch] = toSrgb(toLinear(a[ch]) + (toLinear(b[ch]) - toLinear(a[ch])) * k);
            else
                out[ch] = a[ch] + (b[ch] - a[ch]) * k;
        }
        // Alpha is always blended linearly, even in linear-RGB mode; for example, opaque red to
        // transparent blue at t = 0.5 gives straight red 0.5, blue 0.5, alpha 0.5.
        double alpha = c0.alphaF() + (c1.alphaF() - c0.alphaF()) * k;
        return QColor::fromRgbF(static_cast<float>(std::clamp(out[0], 0.0, 1.0)),
                                static_cast<float>(std::clamp(out[1], 0.0, 1.0)),
                                static_cast<float>(std::clamp(out[2], 0.0, 1.0)),
                                static_cast<float>(std::clamp(alpha, 0.0, 1.0)));
    };
    // 64 intervals give 65 stops, at t = 0, 1/64, and so on up to 1.
    constexpr int Samples = 64;
    QGradientStops fine;
    for (int i = 0; i <= Samples; ++i) {
        double t = static_cast<double>(i) / Samples;
        fine.push_back({t, at(t)});
    }
    return fine;
}

// The brush of a gradient fill under a colour transform, kept for the next frame.
const QBrush& GradientBrush(const SwfFillStyle& fill, SwfDrawnGradient& drawn,
                            const SwfColorTransform& cx) {
    // The key is the transform's eight numbers; the brush is remade only when they change, so one
    // cached brush serves each fill while its transform stays the same.
    std::array<double, 8> key;
    std::copy(cx.mult, cx.mult + 4, key.begin());
    std::copy(cx.add, cx.add + 4, key.begin() + 4);
    if (drawn.madeFor == key)
        return drawn.brush;
    // The gradient runs from -Half to Half on x, and fill.matrix (set on the brush below) places
    // that square in shape coordinates.
    constexpr double Half = 16384.0; // gradients are defined on a 32768-twip square
    QGradient gradient;
    if (fill.kind == SwfFillKind::Linear)
        gradient = QLinearGradient(-Half, 0, Half, 0);
    else
        gradient = QRadialGradient(QPointF(0, 0), Half, QPointF(fill.focal * Half, 0));
    gradient.setStops(GradientStops(fill, cx));
    gradient.setSpread(ToQt(fill.spread));
    drawn.brush = QBrush(gradient);
    drawn.brush.setTransform(ToQt(fill.matrix));
    drawn.madeFor = key;
    return drawn.brush;
}

} // namespace

// Decoded bitmaps are cached by their defining tag's offset. A damaged bitmap is stored as a null
// image of zero bytes, so it is not decoded again.
QImage SwfRenderer::Bitmap(uint16_t id) {
    const SwfTag* def = stage_.Definition(id);
    if (!def)
        return {};
    auto it = bitmaps_.find(def->offset);
    if (it == bitmaps_.end()) {
        QImage image = DecodeBitmap(*def, stage_.Movie().JpegTables());
        size_t bytes = static_cast<size_t>(image.sizeInBytes());
        // Keep the decoded bitmaps within bounds: the least recently used go first.
        while (bitmapBytes_ + bytes > BitmapCacheLimit && !bitmaps_.empty()) {
            auto oldest = bitmaps_.begin();
            for (auto b = bitmaps_.begin(); b != bitmaps_.end(); ++b)
                if (b->second.lastUse < oldest->second.lastUse)
                    oldest = b;
            bitmapBytes_ -= static_cast<size_t>(oldest->second.image.sizeInBytes());
            bitmaps_.erase(oldest);
        }
        bitmapBytes_ += bytes;
        it = bitmaps_.emplace(def->offset, CachedBitmap{std::move(image), 0}).first;
    }
    // Every lookup stamps the entry with the next clock value, which is what the eviction above
    // compares.
    it->second.lastUse = ++useClock_;
    return it->second.image;
}

// Returns the bitmap with the colour transform baked into its pixels, keeping one tinted copy per
// id. The copy is reused only when both the definition and the transform are unchanged.
QImage SwfRenderer::TransformedBitmap(uint16_t id, const SwfColorTransform& cx) {
    QImage image = Bitmap(id);
    if (image.isNull() || cx.IsIdentity())
        return image;
    // Definition(id) cannot be null here: Bitmap returned a non-null image, which it does only
    // when the definition exists.
    uint32_t offset = stage_.Definition(id)->offset;
    auto& tinted = tinted_[id];
    if (tinted.offset == offset && tinted.cx == cx && !tinted.image.isNull())
        return tinted.image;
    // The pixels are changed on a copy, so the shared cached bitmap stays untinted.
    QImage out = image.copy();
    for (int y = 0; y < out.height(); ++y) {
        auto* line = reinterpret_cast<QRgb*>(out.scanLine(y));
        for (int x = 0; x < out.width(); ++x)
            line[x] = ApplyPremultiplied(cx, line[x]);
    }
    tinted = {offset, cx, out};
    return out;
}

// Gives the bitmap extended by repeating its edge pixels far enough to cover `cover` (in bitmap
// pixels), with one result kept per id. origin receives where the bitmap's own (0,0) lies in the
// result.
QImage SwfRenderer::ClampedBitmap(uint16_t id, const QImage& image, const QRect& cover,
                                  QPoint& origin) {
    ClampedImage& slot = clamped_[id];
    // The result is rebuilt only when the source image differs or the cached area does not already
    // contain the requested one.
    if (slot.imageKey != image.cacheKey() || !slot.cover.contains(cover)) {
        // Round the margins up so that small moves keep the same picture.
        auto up = [](int v) { return (v + ClampStep - 1) / ClampStep * ClampStep; };
        // Each margin outside the image is rounded up to a multiple of 64, and sides inside the
        // image round to the image edge. For example, with cover.left() -10, up(10) = 64 gives
        // left -64; with cover.left() 5, up(-5) = 0 gives left 0; a width of 100 and cover.right()
        // 130 give up(31) = 64 and right 163.
        QRect area(QPoint(-up(-cover.left()), -up(-cover.top())),
                   QPoint(image.width() - 1 + up(cover.right() - (image.width() - 1)),
                          image.height() - 1 + up(cover.bottom() - (image.height() - 1))));
        QImage out(area.size(), QImage::Format_ARGB32_Premultiplied);
        // A null result (allocation failed) is passed back for the caller to skip.
        if (out.isNull())
            return {};
        QImage source = image.convertToFormat(QImage::Format_ARGB32_Premultiplied);
        int w = source.width(), h = source.height();
        for (int y = 0; y < out.height(); ++y) {
            const auto* from = reinterpret_cast<const QRgb*>(
                source.constScanLine(std::clamp(y + area.top(), 0, h - 1)));
            auto* to = reinterpret_cast<QRgb*>(out.scanLine(y));
            for (int x = 0; x < out.width(); ++x)
                to[x] = from[std::clamp(x + area.left(), 0, w - 1)];
        }
        slot = {image.cacheKey(), area, std::move(out)};
    }
    // For example, an area starting at -64 gives an origin of 64.
    origin = -slot.cover.topLeft();
    return slot.image;
}

void SwfRenderer::DrawBitmapFill(QPainter& p, const SwfFillStyle& fill, const QPainterPath& path,
                                 const QTransform& m, const SwfColorTransform& cx) {
    // A transform that only scales alpha is drawn with painter opacity over the cached untinted
    // bitmap, which spares a tinted copy.
    bool alphaOnly = !cx.IsIdentity() && cx.OnlyAlpha();
    QImage image = alphaOnly ? Bitmap(fill.bitmapId) : TransformedBitmap(fill.bitmapId, cx);
    if (image.isNull())
        return;
    double opacity = alphaOnly ? std::clamp(cx.mult[3], 0.0, 1.0) : 1.0;
    bool smoothHint = p.testRenderHint(QPainter::SmoothPixmapTransform);
    // Smoothing needs both the painter's hint and the fill's own flag; the hint is put back at the
    // end.
    p.setRenderHint(QPainter::SmoothPixmapTransform, smoothHint && fill.smooth);
    double oldOpacity = p.opacity();
    p.setOpacity(oldOpacity * opacity);
    QTransform matrix = ToQt(fill.matrix);
    QRectF imageRect = matrix.mapRect(QRectF(0, 0, image.width(), image.height()));
    QRectF pathRect = path.boundingRect();
    // The path's bounds lie within one twip of the bitmap's mapped rectangle on every side.
    bool coversImage = std::abs(pathRect.left() - imageRect.left()) <= 1 &&
                       std::abs(pathRect.top() - imageRect.top()) <= 1 &&
                       std::abs(pathRect.right() - imageRect.right()) <= 1 &&
                       std::abs(pathRect.bottom() - imageRect.bottom()) <= 1;
    // A smoothed repeating fill blends its edge texels with those of the opposite edge
    // (the picture wraps round); drawing the image alone would clamp them.
    bool wraps = fill.repeat && fill.smooth && smoothHint;
    // The direct draw needs an axis-aligned matrix, a path of at most six elements matching the
    // image bounds, and no wrapping.
    if (fill.matrix.AxisAligned() && coversImage && path.elementCount() <= 6 && !wraps) {
        // The usual picture: a rectangle exactly the size of its bitmap.
        p.setTransform(matrix * m);
        p.drawImage(QPointF(0, 0), image);
        p.setTransform(m);
    } else if (fill.repeat || imageRect.adjusted(-20, -20, 20, 20).contains(pathRect)) {
        QBrush brush(image);
        brush.setTransform(matrix);
        p.fillPath(path, brush);
    } else {
        // A clipped bitmap repeats its edge pixels outside its picture: widen it by its
        // edges as far as the visible part of the fill reaches.
        bool invertible = false;
        // Maps device pixels back to bitmap pixels, to find which part of the widened bitmap can
        // be seen.
        QTransform toBitmap = (matrix * m).inverted(&invertible);
        QRectF visible = m.mapRect(pathRect);
        if (const QPaintDevice* device = p.device())
            visible &= QRectF(0, 0, device->width(), device->height());
        if (invertible && !visible.isEmpty()) {
            // The visible area in bitmap pixels, grown by 2 pixels so smoothing at its rim has
            // neighbours.
            QRect cover = toBitmap.mapRect(visible).toAlignedRect().adjusted(-2, -2, 2, 2);
            // Half of what is left of 2048 after the longer side, or 0 for larger images; for
            // example, 1000 by 600 gives 524, so the limit spans -524 to 1523 on each axis.
            int margin =
                std::max(0, (MaxClampedSide - std::max(image.width(), image.height())) / 2);
            QRect limit = QRect(0, 0, image.width(), image.height())
                              .adjusted(-margin, -margin, margin, margin);
            // Joined with the image's own rectangle, so the widened area always contains the whole
            // bitmap.
            cover = (cover & limit) | QRect(0, 0, image.width(), image.height());
            QPoint origin;
            QImage widened = ClampedBitmap(fill.bitmapId, image, cover, origin);
            if (!widened.isNull()) {
                QBrush brush(widened);
                // Shifting by -origin puts the bitmap's (0,0) in the widened image where
                // fill.matrix expects it.
                brush.setTransform(QTransform::fromTranslate(-origin.x(), -origin.y()) * matrix);
                p.fillPath(path, brush);
            }
        }
    }
    p.setOpacity(oldOpacity);
    p.setRenderHint(QPainter::SmoothPixmapTransform, smoothHint);
}

// Draws one fill style over a path under a colour transform. `gradient` is that style's cache
// slot, used for gradient kinds only.
void SwfRenderer::DrawFill(QPainter& p, const SwfFillStyle& fill, SwfDrawnGradient& gradient,
                           const QPainterPath& path, const QTransform& m,
                           const SwfColorTransform& cx) {
    switch (fill.kind) {
    case SwfFillKind::Solid: {
        QColor c = Apply(cx, fill.color);
        // A fully transparent solid fill is skipped without drawing.
        if (c.alpha() > 0)
            p.fillPath(path, c);
        return;
    }
    case SwfFillKind::Linear:
    case SwfFillKind::Radial:
    case SwfFillKind::Focal:
        p.fillPath(path, GradientBrush(fill, gradient, cx));
        return;
    case SwfFillKind::Bitmap:
        DrawBitmapFill(p, fill, path, m, cx);
        return;
    }
}

// Draws the groups in order, each group's fills in their stored order and then its lines. Paths
// are in shape coordinates under m. Style indexes of -1 or beyond the style lists are skipped.
void SwfRenderer::DrawShape(QPainter& p, SwfDrawableShape& drawable, const QTransform& m,
                            const SwfColorTransform& cx) {
    const SwfShape& shape = drawable.shape;
    p.setTransform(m);
    double scale = ScaleOf(m);
    for (size_t gi = 0; gi < drawable.groups.size(); ++gi) {
        const SwfShapeGroup& group = drawable.groups[gi];
        for (const auto& [style, path] : group.fills)
            if (style >= 0 && static_cast<size_t>(style) < shape.fills.size())
                DrawFill(p, shape.fills[static_cast<size_t>(style)],
                         drawable.fillGradients[static_cast<size_t>(style)], path, m, cx);
        for (size_t li = 0; li < group.lines.size(); ++li) {
            const auto& [style, path] = group.lines[li];
            if (style < 0 || static_cast<size_t>(style) >= shape.lines.size())
                continue;
            const SwfLineStyle& line = shape.lines[static_cast<size_t>(style)];
            QPen pen;
            // Only gradient line fills use a brush; solid and bitmap line fills fall back to the
            // line's plain colour.
            if (line.hasFill && line.fill.kind != SwfFillKind::Solid &&
                line.fill.kind != SwfFillKind::Bitmap)
                pen.setBrush(GradientBrush(line.fill,
                                           drawable.lineGradients[static_cast<size_t>(style)], cx));
            else
                pen.setColor(Apply(cx, line.color));
            // Only plain-colour pens are checked, and a fully transparent one draws nothing.
            if (pen.brush().style() == Qt::SolidPattern && pen.color().alpha() == 0)
                continue;
            // Flash never draws a line thinner than one pixel.
            if (line.width * scale < 1.0) {
                // For example, a 20-twip line at scale 0.04 gives 0.8 pixels, so it is drawn as a
                // one-pixel cosmetic pen and the outline cache is not used.
                pen.setCosmetic(true);
                pen.setWidthF(1.0);
                p.strokePath(path, pen);
                continue;
            }
            // The outline takes only the path and line style, not m, so it is made once and reused
            // at any matrix; an empty path leaves it empty.
            QPainterPath& outline = drawable.strokes[gi][li];
            if (outline.isEmpty() && !path.isEmpty())
                outline = StrokeOutline(path, line);
            p.fillPath(outline, pen.brush());
        }
    }
}

} // namespace omm::swf
