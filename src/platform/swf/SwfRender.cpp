// Drawing the display list with QPainter.

#include "platform/swf/SwfStage.h"

#include <QFont>
#include <QFontMetricsF>
#include <QGuiApplication>
#include <QPaintDevice>
#include <QSemaphore>
#include <QThread>
#include <QThreadPool>
#include <atomic>

#include <cmath>
#include <memory>

namespace omm::swf {

namespace {

constexpr int MaxDrawNesting = 40;
constexpr size_t BitmapCacheLimit = 192u << 20;

// Qt fonts need a GUI application (the offscreen platform will do); a plain core
// application (the command line) draws only the texts the movie has outlines for.
bool CanUseSystemFonts() {
    return qobject_cast<QGuiApplication*>(QCoreApplication::instance()) != nullptr;
}

// The character id is the first two bytes of a definition tag's body, low byte first: bytes 0x05
// 0x01 give 0x0105, that is 261. Video uses it to find the frames that belong to a stream.
uint16_t IdOf(const SwfTag& tag) {
    return static_cast<uint16_t>(tag.body[0] | (tag.body[1] << 8));
}

// The square root of the determinant's magnitude is the geometric mean of the x and y scales:
// scaling by 2 and by 8 gives sqrt(16) = 4. abs keeps mirrored transforms, whose determinant is
// negative, from giving NaN. DrawShape uses the result to find lines thinner than a pixel.
double ScaleOf(const QTransform& m) {
    return std::sqrt(std::abs(m.determinant()));
}

// A character parsed once, on first use, and kept by the offset of its tag.
template <class T, class Parse>
std::shared_ptr<T> Cached(std::unordered_map<uint32_t, std::shared_ptr<T>>& cache,
                          const SwfTag& tag, Parse&& parse) {
    // operator[] inserts an empty pointer for an offset not yet seen, so only the first call
    // parses. A parse that returns null leaves the slot empty, and the next call parses again.
    auto& slot = cache[tag.offset];
    if (!slot)
        slot = parse(tag);
    return slot;
}

// One end of a line given its cap: the part of the cap beyond the end point, so that
// it only meets the flat-capped stroke along the cut (winding fill adds no holes).
void AddCap(QPainterPath& caps, QPointF end, QPointF outward, Qt::PenCapStyle cap, double half) {
    // An end with no neighbour distinct from it passes a zero vector and gets no cap.
    double length = std::hypot(outward.x(), outward.y());
    if (cap == Qt::FlatCap || length <= 0)
        return;
    // d is the unit direction pointing away from the line, and n is perpendicular to it; both span
    // the cap at half the line width.
    QPointF d = outward / length, n(-d.y(), d.x());
    QPolygonF polygon;
    if (cap == Qt::SquareCap) {
        // Square cap: a rectangle from the cut (end ± n·half) reaching half a width beyond the end
        // point.
        polygon << end + n * half << end + (n + d) * half << end + (d - n) * half << end - n * half;
    } else {
        // Round cap: 17 points on a half circle of radius half, swept from one side of the cut to
        // the other through the outward direction.
        constexpr int Steps = 16;
        for (int k = 0; k <= Steps; ++k) {
            // a runs from -π/2 at k = 0 to +π/2 at k = 16. At k = 8, a is 0 and the point is end +
            // d·half, the tip of the cap.
            double a = M_PI * (static_cast<double>(k) / Steps - 0.5);
            polygon << end + (d * std::cos(a) + n * std::sin(a)) * half;
        }
    }
    caps.addPolygon(polygon);
    // Each cap is its own closed piece. Under the outline's winding fill it merges with the
    // flat-cut stroke instead of cancelling it.
    caps.closeSubpath();
}

// The outline of a line. Qt strokes both ends with one cap; a SWF 8 line may start and
// end differently, so then the ends are cut flat and each gets its own cap.
QPainterPath StrokeOutline(const QPainterPath& path, const SwfLineStyle& line) {
    QPainterPathStroker stroker;
    stroker.setWidth(line.width);
    // When both ends share one cap Qt can draw it; otherwise the stroke is cut flat and the two
    // caps are added below.
    stroker.setCapStyle(line.cap == line.endCap ? line.cap : Qt::FlatCap);
    stroker.setJoinStyle(line.join);
    stroker.setMiterLimit(line.miter);
    // Flattening precision is in path units, and paths are in twips, so one twip is a twentieth of
    // a pixel at natural size.
    stroker.setCurveThreshold(1.0); // twips
    QPainterPath outline = stroker.createStroke(path);
    // Winding fill makes overlapping parts of the stroke, and the caps added later, fill as one
    // area rather than leaving holes where they overlap.
    outline.setFillRule(Qt::WindingFill);
    if (line.cap == line.endCap)
        return outline;
    QPainterPath caps;
    int count = path.elementCount();
    // Each subpath runs from a MoveTo element up to, but not including, the next MoveTo. first and
    // last bound one subpath per pass.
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
        // Curve control points are path elements too, so the direction follows the curve's tangent
        // at its ends rather than the chord.
        for (int i = first + 1; i < last && startDir.isNull(); ++i)
            startDir = QPointF(path.elementAt(i)) - start;
        for (int i = last - 2; i >= first && endDir.isNull(); --i)
            endDir = end - QPointF(path.elementAt(i));
        // The start cap points against the direction of travel, hence the negated direction.
        AddCap(caps, start, -startDir, line.cap, line.width / 2);
        AddCap(caps, end, endDir, line.endCap, line.width / 2);
        first = last;
    }
    outline.addPath(caps);
    return outline;
}

} // namespace

// Shapes, morphs, texts and edit texts are parsed lazily and cached by tag offset; shape, morph
// and edit-text parsing also depend on the movie's version.
std::shared_ptr<SwfShape> SwfStage::Shape(const SwfTag& tag) {
    return Cached(shapes_, tag,
                  [this](const SwfTag& t) { return ParseShape(t, movie_->Header().version); });
}

std::shared_ptr<SwfMorphShape> SwfStage::Morph(const SwfTag& tag) {
    return Cached(morphs_, tag,
                  [this](const SwfTag& t) { return ParseMorphShape(t, movie_->Header().version); });
}

std::shared_ptr<SwfText> SwfStage::Text(const SwfTag& tag) {
    return Cached(texts_, tag, [](const SwfTag& t) { return ParseText(t); });
}

std::shared_ptr<SwfEditText> SwfStage::EditText(const SwfTag& tag) {
    return Cached(edits_, tag,
                  [this](const SwfTag& t) { return ParseEditText(t, movie_->Header().version); });
}

// Returns a null image for an undefined id. Decoded images are kept by tag offset, and every
// lookup stamps lastUse from a running counter that the eviction below compares.
QImage SwfStage::Bitmap(uint16_t id) {
    auto def = defs_.find(id);
    if (def == defs_.end())
        return {};
    const SwfTag& tag = *def->second;
    auto it = bitmaps_.find(tag.offset);
    if (it == bitmaps_.end()) {
        QImage image = DecodeBitmap(tag, movie_->JpegTables());
        // A null image counts 0 bytes. An image larger than the whole limit empties the cache and
        // is still kept.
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
        it = bitmaps_.emplace(tag.offset, CachedBitmap{std::move(image), 0}).first;
    }
    it->second.lastUse = ++useClock_;
    return it->second.image;
}

// Only one tinted copy per id is remembered. Another colour transform for the same id replaces it,
// and the offset check stops a copy made for an earlier definition of the id from being reused.
QImage SwfStage::TransformedBitmap(uint16_t id, const SwfColorTransform& cx) {
    QImage image = Bitmap(id);
    if (image.isNull() || cx.IsIdentity())
        return image;
    // Bitmap returned a non-null image, so the id has a definition and find succeeds here.
    auto def = defs_.find(id);
    uint32_t offset = def->second->offset;
    auto& tinted = tinted_[id];
    if (tinted.offset == offset && tinted.cx == cx && !tinted.image.isNull())
        return tinted.image;
    QImage out = image.copy();
    for (int y = 0; y < out.height(); ++y) {
        // Each pixel is rewritten in place as a 32-bit QRgb word on the copy, leaving the cached
        // original untouched.
        auto* line = reinterpret_cast<QRgb*>(out.scanLine(y));
        for (int x = 0; x < out.width(); ++x)
            line[x] = cx.ApplyPremultiplied(line[x]);
    }
    tinted = {offset, cx, out};
    return out;
}

std::shared_ptr<SwfFont> SwfStage::Font(uint16_t id) {
    auto def = defs_.find(id);
    if (def == defs_.end())
        return nullptr;
    const SwfTag& tag = *def->second;
    // Ids that name anything other than the three font tags give no font.
    if (tag.code != TagDefineFont && tag.code != TagDefineFont2 && tag.code != TagDefineFont3)
        return nullptr;
    auto& slot = fonts_[tag.offset];
    if (!slot) {
        // Font info kept for the same id is applied once, when the font is first parsed; later
        // info for an already parsed font is not applied.
        slot = ParseFont(tag);
        auto info = fontInfo_.find(id);
        if (info != fontInfo_.end())
            ApplyFontInfo(*slot, *info->second);
    }
    return slot;
}

SwfVideoDecoder* SwfStage::Video(const SwfTag& def) {
    auto& slot = videos_[def.offset];
    if (!slot) {
        // A stream that fails to parse leaves the slot empty, so every later draw tries again and
        // draws nothing.
        auto stream = ParseVideoStream(def);
        if (!stream)
            return nullptr;
        auto frames = videoFrames_.find(IdOf(def));
        // The decoder gets the stream's frame tags found under its id, or an empty map when the
        // movie has none.
        slot = std::make_unique<SwfVideoDecoder>(*stream, frames == videoFrames_.end()
                                                              ? std::map<uint16_t, const SwfTag*>{}
                                                              : frames->second);
    }
    return slot.get();
}

namespace {
// A process-wide switch read once per Render. Relaxed order is enough because it guards no other
// data.
std::atomic<bool> drawInPool{true};
}

void SwfStage::SetDrawInPool(bool on) {
    drawInPool.store(on, std::memory_order_relaxed);
}

void SwfStage::Render(QPainter& painter, const QTransform& toDevice, bool highQuality) {
    // Qt's raster engine hands every gradient or bitmap fill of more than a few dozen
    // spans to the global thread pool and waits for it: hundreds of thread hand-overs a
    // frame, which on one core cost more than the fills. From a thread of that pool it
    // fills in place, so a picture in memory is drawn there in one hand-over. (Widgets
    // must be painted on the GUI thread.)
    QThreadPool* pool = QThreadPool::globalInstance();
    QPaintDevice* device = painter.device();
    // The hand-over to the pool happens only when the switch is on, the target is a QImage and the
    // caller is not already a thread of the global pool.
    if (drawInPool.load(std::memory_order_relaxed) && pool && device &&
        device->devType() == QInternal::Image && !pool->contains(QThread::currentThread())) {
        // A reserved thread normally starts at once; when every thread of the pool is
        // busy with other work the frame is taken back and drawn here after a moment.
        QSemaphore done;
        // The job captures painter, transform and semaphore by reference. That is why it is owned
        // here rather than auto-deleted, and why Render must not return before the job has
        // finished or been taken back.
        std::unique_ptr<QRunnable> draw(QRunnable::create([&] {
            RenderHere(painter, toDevice, highQuality);
            done.release();
        }));
        draw->setAutoDelete(false);
        // startOnReservedThread uses up this reservation, so the pool keeps its size once the job
        // ends.
        pool->reserveThread();
        pool->startOnReservedThread(draw.get());
        // Waits at most 20 ms for the drawing to finish.
        if (done.tryAcquire(1, 20))
            return;
        // tryTake succeeds only for a job that has not started. Otherwise the job is running or
        // finished, and returning before its release would leave it with dangling references.
        if (!pool->tryTake(draw.get())) {
            done.acquire(); // started meanwhile
            return;
        }
    }
    RenderHere(painter, toDevice, highQuality);
}

void SwfStage::RenderHere(QPainter& painter, const QTransform& toDevice, bool highQuality) {
    // save and restore keep the caller's render hints and transform as they were, whatever the
    // drawing below sets.
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing, highQuality);
    painter.setRenderHint(QPainter::SmoothPixmapTransform, highQuality);
    painter.setRenderHint(QPainter::TextAntialiasing, highQuality);
    // The root starts with the identity colour transform and nesting 0; each sprite or button
    // level adds one.
    DrawList(painter, *root_, toDevice, SwfColorTransform{}, 0);
    painter.restore();
}

// Entries are visited in the display list's order, with depth as the key. An entry with clipDepth
// is a mask, never drawn itself; it clips every later entry whose depth is at most clipDepth.
// Example: a mask at depth 3 with clipDepth 5 clips depths 4 and 5, and is dropped on reaching
// depth 6.
void SwfStage::DrawList(QPainter& p, const Instance& inst, const QTransform& m,
                        const SwfColorTransform& cx, int nesting) {
    if (nesting > MaxDrawNesting)
        return;
    struct Clip {
        uint16_t until;
        QPainterPath path; // device coordinates
    };
    std::vector<Clip> clips;
    for (const auto& [key, obj] : inst.list) {
        const uint16_t depth = key;
        std::erase_if(clips, [depth](const Clip& c) { return c.until < depth; });
        if (obj.clipDepth > 0) {
            // The mask's path is mapped to device coordinates now, so it still applies after
            // DrawObject sets its own transforms.
            clips.push_back({obj.clipDepth, ClipPath(obj, obj.matrix * m, nesting)});
            continue;
        }
        if (clips.empty()) {
            DrawObject(p, obj, m, cx, nesting);
            continue;
        }
        p.save();
        // With the transform reset, device-coordinate clip paths apply as they are, and each
        // IntersectClip narrows the clip, so overlapping masks intersect. restore removes the clip
        // again for the next entry.
        p.resetTransform();
        for (const auto& c : clips)
            p.setClipPath(c.path, Qt::IntersectClip);
        DrawObject(p, obj, m, cx, nesting);
        p.restore();
    }
}

// A mask's area is the union of its geometry. Shapes and morphs give their outline; texts and edit
// texts give their bounding box. Empty definitions, deep nesting and other tags give an empty
// path, which clips away everything under it.
QPainterPath SwfStage::ClipPath(const DisplayObject& obj, const QTransform& m, int nesting) {
    QPainterPath out;
    if (!obj.def || nesting > MaxDrawNesting)
        return out;
    switch (obj.def->code) {
    case TagDefineShape:
    case TagDefineShape2:
    case TagDefineShape3:
    case TagDefineShape4:
        out = m.map(Shape(*obj.def)->outline);
        break;
    case TagDefineMorphShape:
    case TagDefineMorphShape2:
        out = m.map(Morph(*obj.def)->At(obj.ratio)->outline);
        break;
    case TagDefineSprite:
    case TagDefineButton:
    case TagDefineButton2:
        // Inside a sprite or button used as a mask, only the children that are not masks
        // themselves add area.
        if (obj.sprite)
            for (const auto& [depth, child] : obj.sprite->list)
                if (child.clipDepth == 0)
                    out.addPath(ClipPath(child, child.matrix * m, nesting + 1));
        break;
    default: {
        SwfRect bounds;
        if (obj.def->code == TagDefineText || obj.def->code == TagDefineText2) {
            auto text = Text(*obj.def);
            bounds = text->bounds;
            // Static text bounds are in the text's own space, so its matrix is applied first;
            // edit-text bounds are used as they are.
            out.addPolygon((text->matrix * m)
                               .map(QPolygonF(QRectF(bounds.xMin, bounds.yMin, bounds.Width(),
                                                     bounds.Height()))));
        } else if (obj.def->code == TagDefineEditText) {
            bounds = EditText(*obj.def)->bounds;
            out.addPolygon(m.map(
                QPolygonF(QRectF(bounds.xMin, bounds.yMin, bounds.Width(), bounds.Height()))));
        }
        break;
    }
    }
    // Winding fill makes overlapping pieces add up to one area instead of cancelling.
    out.setFillRule(Qt::WindingFill);
    return out;
}

void SwfStage::DrawObject(QPainter& p, const DisplayObject& obj, const QTransform& parent,
                          const SwfColorTransform& parentCx, int nesting) {
    if (!obj.def)
        return;
    QTransform m = obj.matrix * parent;
    // The object's colour transform is combined with the one inherited from its parents and passed
    // on to any children.
    SwfColorTransform cx = parentCx.After(obj.cx);
    // With no alpha multiplier and no alpha added, everything in the object and its children would
    // be invisible, so the whole subtree is skipped.
    if (cx.mult[3] <= 0 && cx.add[3] <= 0)
        return; // fully transparent
    switch (obj.def->code) {
    case TagDefineShape:
    case TagDefineShape2:
    case TagDefineShape3:
    case TagDefineShape4:
        DrawShape(p, *Shape(*obj.def), m, cx);
        break;
    case TagDefineMorphShape:
    case TagDefineMorphShape2:
        DrawShape(p, *Morph(*obj.def)->At(obj.ratio), m, cx);
        break;
    case TagDefineSprite:
    case TagDefineButton:
    case TagDefineButton2:
        if (obj.sprite)
            DrawList(p, *obj.sprite, m, cx, nesting + 1);
        break;
    case TagDefineText:
    case TagDefineText2:
        DrawText(p, *Text(*obj.def), m, cx);
        break;
    case TagDefineEditText:
        DrawEditText(p, *EditText(*obj.def), m, cx);
        break;
    case TagDefineVideoStream:
        DrawVideo(p, obj, m, cx);
        break;
    default:
        break; // sounds and the like draw nothing
    }
}

namespace {

// Positions are clamped to 0..1 and colours go through the colour transform. With fewer than two
// stops, or one alpha for every stop and no linear-RGB flag, these stops are used directly.
QGradientStops GradientStops(const SwfFillStyle& fill, const SwfColorTransform& cx) {
    QGradientStops stops;
    for (const auto& [pos, color] : fill.stops)
        stops.push_back({std::clamp(pos, 0.0, 1.0), cx.Apply(color)});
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
        // The sRGB transfer curve and its inverse, used only when the fill asks for linear-RGB
        // blending.
        return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
    };
    auto toSrgb = [](double c) {
        return c <= 0.0031308 ? c * 12.92 : 1.055 * std::pow(c, 1 / 2.4) - 0.055;
    };
    // at(t) takes the first stop at or after t, or the last one, together with the stop before it.
    // k is t's fraction between them, and stops at the same position give a step: 0 before, 1 from
    // there on. Example: opaque red at 0 and transparent blue at 1, t = 0.5, give red 0.5, blue
    // 0.5, alpha 0.5 as straight values.
    auto at = [&](double t) {
        size_t i = 1;
        while (i + 1 < static_cast<size_t>(stops.size()) &&
               stops[static_cast<qsizetype>(i)].first < t)
            ++i;
        const auto& [p0, c0] = stops[static_cast<qsizetype>(i - 1)];
        const auto& [p1, c1] = stops[static_cast<qsizetype>(i)];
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
        double alpha = c0.alphaF() + (c1.alphaF() - c0.alphaF()) * k;
        return QColor::fromRgbF(static_cast<float>(std::clamp(out[0], 0.0, 1.0)),
                                static_cast<float>(std::clamp(out[1], 0.0, 1.0)),
                                static_cast<float>(std::clamp(out[2], 0.0, 1.0)),
                                static_cast<float>(std::clamp(alpha, 0.0, 1.0)));
    };
    // 65 stops at 0, 1/64, …, 1 replace the original ones.
    constexpr int Samples = 64;
    QGradientStops fine;
    for (int i = 0; i <= Samples; ++i) {
        double t = static_cast<double>(i) / Samples;
        fine.push_back({t, at(t)});
    }
    return fine;
}

} // namespace

QBrush SwfStage::GradientBrush(const SwfFillStyle& fill, const SwfColorTransform& cx) {
    // The gradient is laid out on ±16384 twips and fill.matrix maps it onto the shape. A focal
    // radial gradient moves its focus along the x axis by focal times the radius.
    constexpr double Half = 16384.0; // gradients are defined on a 32768-twip square
    QGradient gradient;
    if (fill.kind == SwfFillStyle::Linear)
        gradient = QLinearGradient(-Half, 0, Half, 0);
    else
        gradient = QRadialGradient(QPointF(0, 0), Half, QPointF(fill.focal * Half, 0));
    std::array<double, 8> key;
    std::copy(cx.mult, cx.mult + 4, key.begin());
    std::copy(cx.add, cx.add + 4, key.begin() + 4);
    // The finished stops are stored on the fill with the eight colour-transform numbers they were
    // made for, and rebuilt only when a different transform arrives.
    if (fill.drawnFor != key) {
        fill.drawnStops = GradientStops(fill, cx);
        fill.drawnFor = key;
    }
    gradient.setStops(fill.drawnStops);
    gradient.setSpread(fill.spread);
    QBrush brush(gradient);
    brush.setTransform(fill.matrix);
    return brush;
}

void SwfStage::DrawFill(QPainter& p, const SwfFillStyle& fill, const QPainterPath& path,
                        const QTransform& m, const SwfColorTransform& cx) {
    switch (fill.kind) {
    case SwfFillStyle::Solid: {
        QColor c = cx.Apply(fill.color);
        // Fully transparent solid fills are skipped.
        if (c.alpha() > 0)
            p.fillPath(path, c);
        return;
    }
    case SwfFillStyle::Linear:
    case SwfFillStyle::Radial:
    case SwfFillStyle::Focal:
        p.fillPath(path, GradientBrush(fill, cx));
        return;
    case SwfFillStyle::Bitmap:
        break;
    }
    // A colour transform that only touches alpha draws the untinted bitmap with painter opacity
    // instead of making a tinted copy. The identity transform also takes the second branch, where
    // TransformedBitmap returns the bitmap unchanged.
    bool alphaOnly = !cx.IsIdentity() && cx.OnlyAlpha();
    QImage image = alphaOnly ? Bitmap(fill.bitmapId) : TransformedBitmap(fill.bitmapId, cx);
    if (image.isNull())
        return;
    double opacity = alphaOnly ? std::clamp(cx.mult[3], 0.0, 1.0) : 1.0;
    bool smoothHint = p.testRenderHint(QPainter::SmoothPixmapTransform);
    // Smoothing needs both the quality hint and the fill's own smooth flag. The hint is put back
    // at the end.
    p.setRenderHint(QPainter::SmoothPixmapTransform, smoothHint && fill.smooth);
    double oldOpacity = p.opacity();
    p.setOpacity(oldOpacity * opacity);
    // imageRect is the bitmap's box in shape coordinates; the path's bounds are compared with it
    // to within one unit on each side.
    QRectF imageRect = fill.matrix.mapRect(QRectF(0, 0, image.width(), image.height()));
    QRectF pathRect = path.boundingRect();
    bool axisAligned = fill.matrix.m12() == 0 && fill.matrix.m21() == 0;
    bool coversImage = std::abs(pathRect.left() - imageRect.left()) <= 1 &&
                       std::abs(pathRect.top() - imageRect.top()) <= 1 &&
                       std::abs(pathRect.right() - imageRect.right()) <= 1 &&
                       std::abs(pathRect.bottom() - imageRect.bottom()) <= 1;
    // A smoothed repeating fill blends its edge texels with those of the opposite edge
    // (the picture wraps round); drawing the image alone would clamp them.
    bool wraps = fill.repeat && fill.smooth && smoothHint;
    // A path of at most six elements, a move and a few lines, whose bounds match an unrotated
    // bitmap's box is treated as exactly that bitmap and drawn with drawImage.
    if (axisAligned && coversImage && path.elementCount() <= 6 && !wraps) {
        // The usual picture: a rectangle exactly the size of its bitmap.
        p.setTransform(fill.matrix * m);
        p.drawImage(QPointF(0, 0), image);
        p.setTransform(m);
    } else if (fill.repeat || imageRect.adjusted(-20, -20, 20, 20).contains(pathRect)) {
        QBrush brush(image);
        brush.setTransform(fill.matrix);
        p.fillPath(path, brush);
    } else {
        // A clipped bitmap shows nothing outside its picture.
        p.save();
        p.setClipPath(path, Qt::IntersectClip);
        p.setTransform(fill.matrix * m);
        p.drawImage(QPointF(0, 0), image);
        p.restore();
    }
    p.setOpacity(oldOpacity);
    p.setRenderHint(QPainter::SmoothPixmapTransform, smoothHint);
}

void SwfStage::DrawShape(QPainter& p, const SwfShape& shape, const QTransform& m,
                         const SwfColorTransform& cx) {
    // Fills and lines are drawn group by group, fills first, all under the shape's transform.
    // Style indices outside the shape's tables are skipped.
    p.setTransform(m);
    double scale = ScaleOf(m);
    for (const auto& group : shape.groups) {
        for (const auto& [style, path] : group.fills)
            if (style >= 0 && static_cast<size_t>(style) < shape.fills.size())
                DrawFill(p, shape.fills[static_cast<size_t>(style)], path, m, cx);
        if (group.strokes.size() != group.lines.size())
            group.strokes.assign(group.lines.size(), QPainterPath());
        for (size_t li = 0; li < group.lines.size(); ++li) {
            const auto& [style, path] = group.lines[li];
            if (style < 0 || static_cast<size_t>(style) >= shape.lines.size())
                continue;
            const SwfLineStyle& line = shape.lines[static_cast<size_t>(style)];
            QPen pen;
            // Only gradient line fills become a brush; solid and bitmap line fills use the line's
            // plain colour.
            if (line.hasFill && line.fill.kind != SwfFillStyle::Solid &&
                line.fill.kind != SwfFillStyle::Bitmap)
                pen.setBrush(GradientBrush(line.fill, cx));
            else
                pen.setColor(cx.Apply(line.color));
            // A solid pen that came out fully transparent draws nothing; gradient pens are not
            // solid, so they are always drawn.
            if (pen.brush().style() == Qt::SolidPattern && pen.color().alpha() == 0)
                continue;
            // Flash never draws a line thinner than one pixel.
            if (line.width * scale < 1.0) {
                pen.setCosmetic(true);
                pen.setWidthF(1.0);
                p.strokePath(path, pen);
                continue;
            }
            // The outline is built once in shape coordinates and reused on later draws under
            // whatever transform the painter holds; it is filled with the pen's brush rather than
            // stroked.
            QPainterPath& outline = group.strokes[li];
            if (outline.isEmpty() && !path.isEmpty()) {
                outline = StrokeOutline(path, line);
            }
            p.fillPath(outline, pen.brush());
        }
    }
}

void SwfStage::DrawText(QPainter& p, const SwfText& text, const QTransform& m,
                        const SwfColorTransform& cx) {
    QTransform base = text.matrix * m;
    // Each run's outline is cached with the font object it was built from and rebuilt when Font
    // returns a different one.
    if (text.runOutlines.size() != text.runs.size())
        text.runOutlines.assign(text.runs.size(), {nullptr, QPainterPath()});
    for (size_t ri = 0; ri < text.runs.size(); ++ri) {
        const SwfTextRun& run = text.runs[ri];
        auto font = Font(run.fontId);
        QColor color = cx.Apply(run.color);
        if (color.alpha() == 0 || !font)
            continue;
        if (font->HasGlyphShapes()) {
            auto& [madeWith, outline] = text.runOutlines[ri];
            if (madeWith != font.get()) {
                // s scales font units to the run's height: a 240-twip run in a font with an em
                // square of 1024 gives s ≈ 0.234. Each glyph is placed at its x and the run's
                // baseline y.
                double s = run.height / font->emSquare;
                outline = QPainterPath();
                outline.setFillRule(Qt::WindingFill);
                for (const auto& g : run.glyphs)
                    if (g.index < font->glyphs.size())
                        outline.addPath(
                            QTransform(s, 0, 0, s, g.x, run.y).map(font->glyphs[g.index]));
                madeWith = font.get();
            }
            p.setTransform(base);
            p.fillPath(outline, color);
            continue;
        }
        // A device font: the movie names it but carries no outlines.
        if (!CanUseSystemFonts())
            continue;
        // A device font is drawn with a system font of the same name, or Sans Serif for a font
        // with no name. Its pixel size is the height in twips over 20, rounded, and never less
        // than 1.
        QFont qfont(font->name.isEmpty() ? QStringLiteral("Sans Serif") : font->name);
        qfont.setPixelSize(std::max(1, static_cast<int>(std::lround(run.height / 20.0))));
        qfont.setBold(font->bold);
        qfont.setItalic(font->italic);
        p.setFont(qfont);
        p.setPen(color);
        // Scaling by 20 lets font pixel sizes and positions, both given in twips over 20, land
        // back in twips under the text's transform.
        p.setTransform(QTransform::fromScale(20, 20) * base);
        for (const auto& g : run.glyphs) {
            // Glyph indices with no character code are skipped.
            if (g.index >= font->codes.size())
                continue;
            p.drawText(QPointF(g.x / 20.0, run.y / 20.0), QString(QChar(font->codes[g.index])));
        }
    }
}

void SwfStage::DrawEditText(QPainter& p, const SwfEditText& edit, const QTransform& m,
                            const SwfColorTransform& cx) {
    // The field's box in pixels: its bounds over 20. The painter is scaled by 20 to match.
    QRectF box(edit.bounds.xMin / 20.0, edit.bounds.yMin / 20.0, edit.bounds.Width() / 20.0,
               edit.bounds.Height() / 20.0);
    p.setTransform(QTransform::fromScale(20, 20) * m);
    if (edit.border) {
        p.fillRect(box, cx.Apply(Qt::white));
        p.setPen(QPen(cx.Apply(Qt::black), 0));
        // The half-pixel inset puts the one-pixel pen on the box's outermost pixels.
        p.drawRect(box.adjusted(0.5, 0.5, -0.5, -0.5)); // on the outermost pixels
    }
    if (edit.text.isEmpty())
        return;
    QColor color = cx.Apply(edit.color);
    std::shared_ptr<SwfFont> font = edit.hasFont ? Font(edit.fontId) : nullptr;
    // Flash keeps a two-pixel gutter inside the field.
    QRectF inner = box.adjusted(2 + edit.leftMargin / 20.0, 2, -2 - edit.rightMargin / 20.0, -2);
    if (font && edit.useOutlines && font->HasGlyphShapes() && !font->codes.empty()) {
        // Lay the text out with the movie's own glyphs, line by line.
        std::unordered_map<uint16_t, size_t> indexOf;
        for (size_t i = 0; i < font->codes.size(); ++i)
            indexOf.emplace(font->codes[i], i);
        double s = edit.height / font->emSquare;
        // A font with no ascent puts the baseline at 0.8 of the field's text height below the top
        // of the gutter.
        double ascent = font->ascent > 0 ? font->ascent * s : edit.height * 0.8;
        double y = inner.top() * 20 + ascent;
        for (const QString& line : edit.text.split(QLatin1Char('\n'))) {
            std::vector<std::pair<size_t, double>> placed;
            double x = 0;
            for (QChar ch : line) {
                auto it = indexOf.find(ch.unicode());
                // Characters the font lacks advance by half the height and draw nothing; glyphs
                // without an advance use that width too.
                double advance = edit.height * 0.5;
                if (it != indexOf.end()) {
                    if (it->second < font->advances.size())
                        advance = font->advances[it->second] * s;
                    placed.push_back({it->second, x});
                }
                x += advance;
            }
            double left = inner.left() * 20;
            // align 1 puts the line against the right edge and 2 centres it; anything else is
            // left-aligned. x is the line's width in twips.
            if (edit.align == 1)
                left = inner.right() * 20 - x;
            else if (edit.align == 2)
                left = inner.center().x() * 20 - x / 2;
            for (const auto& [index, gx] : placed) {
                if (index >= font->glyphs.size())
                    continue;
                p.setTransform(QTransform(s, 0, 0, s, left + gx, y) * m);
                p.fillPath(font->glyphs[index], color);
            }
            // Lines step down by the text height plus the leading, in twips.
            y += edit.height + edit.leading;
        }
        return;
    }
    // Without the movie's outlines the text is laid out by Qt in a system font, aligned and
    // wrapped like the field and clipped to its box.
    if (!CanUseSystemFonts())
        return;
    QFont qfont(font && !font->name.isEmpty() ? font->name : QStringLiteral("Sans Serif"));
    qfont.setPixelSize(std::max(1, static_cast<int>(std::lround(edit.height / 20.0))));
    if (font) {
        qfont.setBold(font->bold);
        qfont.setItalic(font->italic);
    }
    p.setFont(qfont);
    p.setPen(color);
    int flags = Qt::AlignTop;
    flags |= edit.align == 1 ? Qt::AlignRight : edit.align == 2 ? Qt::AlignHCenter : Qt::AlignLeft;
    if (edit.wordWrap)
        flags |= Qt::TextWordWrap;
    p.save();
    p.setClipRect(box, Qt::IntersectClip);
    p.drawText(inner, flags, edit.text);
    p.restore();
}

void SwfStage::DrawVideo(QPainter& p, const DisplayObject& obj, const QTransform& m,
                         const SwfColorTransform& cx) {
    SwfVideoDecoder* video = Video(*obj.def);
    if (!video)
        return;
    // A video object with a ratio shows that frame; one without shows the last frame recorded for
    // its id in lastVideoFrame_, or frame 0.
    uint16_t frame = obj.ratio;
    if (!obj.hasRatio) {
        auto last = lastVideoFrame_.find(obj.id);
        frame = last == lastVideoFrame_.end() ? 0 : last->second;
    }
    QImage image = video->Frame(frame);
    if (image.isNull())
        return;
    const SwfVideoStream& s = video->Stream();
    // A stream header size of zero falls back to the decoded image's size. The picture is
    // stretched to that size in pixels, times 20 for twips.
    double w = s.width ? s.width : image.width();
    double h = s.height ? s.height : image.height();
    p.setTransform(m);
    double oldOpacity = p.opacity();
    if (!cx.IsIdentity())
        p.setOpacity(oldOpacity * std::clamp(cx.mult[3] + cx.add[3] / 255.0, 0.0, 1.0));
    p.drawImage(QRectF(0, 0, w * 20, h * 20), image);
    p.setOpacity(oldOpacity);
}

} // namespace omm::swf
