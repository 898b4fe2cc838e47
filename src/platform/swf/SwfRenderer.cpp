// Drawing the display list with QPainter: the walk over the lists, clipping layers and
// the characters kept ready to draw. Shapes and bitmaps are drawn in SwfDrawShape.cpp,
// texts in SwfDrawText.cpp.

#include "platform/swf/SwfRenderer.h"

#include <QPaintDevice>
#include <QSemaphore>
#include <QThread>
#include <QThreadPool>

#include <atomic>
#include <utility>

namespace omm::swf {

namespace {

constexpr int MaxDrawNesting = 40;

std::atomic<bool> drawInPool{true};

// A character parsed once, on first use, and kept by the offset of its tag.
template <class T, class Parse>
std::shared_ptr<T> Cached(std::unordered_map<uint32_t, std::shared_ptr<T>>& cache,
                          const SwfTag& tag, Parse&& parse) {
    auto& slot = cache[tag.offset];
    if (!slot)
        slot = parse(tag);
    return slot;
}

QPolygonF BoundsPolygon(const SwfRect& bounds, const QTransform& m) {
    return m.map(QPolygonF(QRectF(bounds.xMin, bounds.yMin, bounds.Width(), bounds.Height())));
}

} // namespace

SwfRenderer::SwfRenderer(const SwfStage& stage) : stage_(stage) {}

SwfRenderer::~SwfRenderer() = default;

void SwfRenderer::SetDrawInPool(bool on) {
    drawInPool.store(on, std::memory_order_relaxed);
}

SwfDrawableShape& SwfRenderer::Shape(const SwfTag& tag) {
    auto& slot = shapes_[tag.offset];
    if (!slot)
        slot = MakeDrawable(std::move(*ParseShape(tag, stage_.Movie().Header().version)));
    return *slot;
}

SwfDrawableShape& SwfRenderer::Morph(const SwfTag& tag, uint16_t ratio) {
    DrawableMorph& slot = morphs_[tag.offset];
    if (!slot.morph)
        slot.morph = ParseMorphShape(tag, stage_.Movie().Header().version);
    if (!slot.shape || slot.ratio != ratio) {
        slot.shape = MakeDrawable(slot.morph->At(ratio));
        slot.ratio = ratio;
    }
    return *slot.shape;
}

std::shared_ptr<SwfEditText> SwfRenderer::EditText(const SwfTag& tag) {
    return Cached(edits_, tag, [this](const SwfTag& t) {
        return ParseEditText(t, stage_.Movie().Header().version);
    });
}

SwfVideoDecoder* SwfRenderer::Video(const SwfTag& def) {
    auto& slot = videos_[def.offset];
    if (!slot) {
        auto stream = ParseVideoStream(def);
        if (!stream)
            return nullptr;
        const auto* frames = stage_.VideoFrames(CharacterIdOf(def));
        slot = std::make_unique<SwfVideoDecoder>(
            *stream, frames ? *frames : std::map<uint16_t, const SwfTag*>{});
    }
    return slot.get();
}

void SwfRenderer::Render(QPainter& painter, const QTransform& toDevice, bool highQuality) {
    // Qt's raster engine hands every gradient or bitmap fill of more than a few dozen
    // spans to the global thread pool and waits for it: hundreds of thread hand-overs a
    // frame, which on one core cost more than the fills. From a thread of that pool it
    // fills in place, so a picture in memory is drawn there in one hand-over. (Widgets
    // must be painted on the GUI thread.)
    QThreadPool* pool = QThreadPool::globalInstance();
    QPaintDevice* device = painter.device();
    if (drawInPool.load(std::memory_order_relaxed) && pool && device &&
        device->devType() == QInternal::Image && !pool->contains(QThread::currentThread())) {
        // A reserved thread normally starts at once; when every thread of the pool is
        // busy with other work the frame is taken back and drawn here after a moment.
        QSemaphore done;
        std::unique_ptr<QRunnable> draw(QRunnable::create([&] {
            RenderHere(painter, toDevice, highQuality);
            done.release();
        }));
        draw->setAutoDelete(false);
        pool->reserveThread();
        pool->startOnReservedThread(draw.get());
        if (done.tryAcquire(1, 20))
            return;
        if (!pool->tryTake(draw.get())) {
            done.acquire(); // started meanwhile
            return;
        }
    }
    RenderHere(painter, toDevice, highQuality);
}

void SwfRenderer::RenderHere(QPainter& painter, const QTransform& toDevice, bool highQuality) {
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing, highQuality);
    painter.setRenderHint(QPainter::SmoothPixmapTransform, highQuality);
    painter.setRenderHint(QPainter::TextAntialiasing, highQuality);
    DrawList(painter, stage_.Root(), toDevice, SwfColorTransform{}, 0);
    painter.restore();
}

void SwfRenderer::DrawList(QPainter& p, const Instance& inst, const QTransform& m,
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
            clips.push_back({obj.clipDepth, ClipPath(obj, ToQt(obj.matrix) * m, nesting)});
            continue;
        }
        if (clips.empty()) {
            DrawObject(p, obj, m, cx, nesting);
            continue;
        }
        p.save();
        p.resetTransform();
        for (const auto& c : clips)
            p.setClipPath(c.path, Qt::IntersectClip);
        DrawObject(p, obj, m, cx, nesting);
        p.restore();
    }
}

QPainterPath SwfRenderer::ClipPath(const DisplayObject& obj, const QTransform& m, int nesting) {
    QPainterPath out;
    if (!obj.def || nesting > MaxDrawNesting)
        return out;
    switch (obj.def->code) {
    case TagDefineShape:
    case TagDefineShape2:
    case TagDefineShape3:
    case TagDefineShape4:
        out = m.map(Shape(*obj.def).outline);
        break;
    case TagDefineMorphShape:
    case TagDefineMorphShape2:
        out = m.map(Morph(*obj.def, obj.ratio).outline);
        break;
    case TagDefineSprite:
    case TagDefineButton:
    case TagDefineButton2:
        if (obj.sprite)
            for (const auto& [depth, child] : obj.sprite->list)
                if (child.clipDepth == 0)
                    out.addPath(ClipPath(child, ToQt(child.matrix) * m, nesting + 1));
        break;
    case TagDefineText:
    case TagDefineText2: {
        const SwfText& text = *Text(*obj.def).text;
        out.addPolygon(BoundsPolygon(text.bounds, ToQt(text.matrix) * m));
        break;
    }
    case TagDefineEditText:
        out.addPolygon(BoundsPolygon(EditText(*obj.def)->bounds, m));
        break;
    default:
        break;
    }
    out.setFillRule(Qt::WindingFill);
    return out;
}

void SwfRenderer::DrawObject(QPainter& p, const DisplayObject& obj, const QTransform& parent,
                             const SwfColorTransform& parentCx, int nesting) {
    if (!obj.def)
        return;
    if (!obj.visible)
        return;
    QTransform m = ToQt(obj.matrix) * parent;
    SwfColorTransform cx = parentCx.After(obj.cx);
    if (cx.mult[3] <= 0 && cx.add[3] <= 0)
        return; // fully transparent
    if (obj.blend == SwfBlendMode::Normal && obj.colorMatrices.empty())
        DrawContent(p, obj, m, cx, nesting);
    else
        DrawBlended(p, obj, m, cx, nesting);
}

void SwfRenderer::DrawBackground(QPainter& p, const DisplayObject& obj, const QTransform& m,
                                 const SwfColorTransform& cx, int nesting) {
    // The object's own bounds, turned and scaled with it, filled with the colour at full
    // opacity (the colour transform still tints it, as it tints the object).
    const QRectF bounds = ClipPath(obj, QTransform(), nesting).boundingRect();
    if (bounds.isEmpty())
        return;
    SwfRgba colour = *obj.background;
    colour.a = 255;
    QPainterPath area;
    area.addPolygon(m.map(QPolygonF(bounds)));
    area.closeSubpath();
    p.fillPath(area, ToQt(cx.Apply(colour)));
}

void SwfRenderer::DrawContent(QPainter& p, const DisplayObject& obj, const QTransform& m,
                              const SwfColorTransform& cx, int nesting) {
    if (obj.background)
        DrawBackground(p, obj, m, cx, nesting);
    switch (obj.def->code) {
    case TagDefineShape:
    case TagDefineShape2:
    case TagDefineShape3:
    case TagDefineShape4:
        DrawShape(p, Shape(*obj.def), m, cx);
        break;
    case TagDefineMorphShape:
    case TagDefineMorphShape2:
        DrawShape(p, Morph(*obj.def, obj.ratio), m, cx);
        break;
    case TagDefineSprite:
    case TagDefineButton:
    case TagDefineButton2:
        if (obj.sprite) {
            bool outer = std::exchange(parentIsLayer_, obj.blend == SwfBlendMode::Layer);
            DrawList(p, *obj.sprite, m, cx, nesting + 1);
            parentIsLayer_ = outer;
        }
        break;
    case TagDefineText:
    case TagDefineText2:
        DrawText(p, obj, m, cx);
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

void SwfRenderer::DrawVideo(QPainter& p, const DisplayObject& obj, const QTransform& m,
                            const SwfColorTransform& cx) {
    SwfVideoDecoder* video = Video(*obj.def);
    if (!video)
        return;
    uint16_t frame = obj.ratio;
    if (!obj.hasRatio)
        frame = stage_.LastVideoFrame(obj.id).value_or(0);
    QImage image = video->Frame(frame);
    if (image.isNull())
        return;
    const SwfVideoStream& s = video->Stream();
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
