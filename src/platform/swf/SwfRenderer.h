#pragma once
// Drawing a running movie with QPainter: the display lists of a SwfStage, with the
// characters made ready to draw once (shape paths and strokes, glyph outlines,
// decoded and tinted bitmaps, video pictures) and kept while they are used. This is
// the only part of the player that knows Qt's drawing types.

#include "platform/swf/SwfShapePaths.h"
#include "platform/swf/SwfStage.h"
#include "platform/swf/SwfText.h"
#include "platform/swf/SwfVideo.h"

#include <QImage>
#include <QPainter>

#include <memory>
#include <unordered_map>

namespace omm::swf {

class SwfRenderer {
public:
    explicit SwfRenderer(const SwfStage& stage);
    ~SwfRenderer();
    SwfRenderer(const SwfRenderer&) = delete;
    SwfRenderer& operator=(const SwfRenderer&) = delete;

    // Draws the stage's display list; toDevice maps stage twips to the painter's pixels.
    void Render(QPainter& painter, const QTransform& toDevice, bool highQuality);
    // Pictures in memory are drawn on a thread of Qt's global pool (see Render). A
    // program that must keep every allocation on its own thread switches that off: the
    // fuzzer, whose leak check cannot see Qt's per-thread font caches.
    static void SetDrawInPool(bool on);

private:
    using DisplayObject = SwfStage::DisplayObject;
    using Instance = SwfStage::Instance;

    void RenderHere(QPainter& painter, const QTransform& toDevice, bool highQuality);
    void DrawList(QPainter& p, const Instance& inst, const QTransform& m,
                  const SwfColorTransform& cx, int nesting);
    void DrawObject(QPainter& p, const DisplayObject& obj, const QTransform& m,
                    const SwfColorTransform& cx, int nesting);
    // The object's own picture, whatever its blend mode.
    void DrawBackground(QPainter& p, const DisplayObject& obj, const QTransform& m,
                        const SwfColorTransform& cx, int nesting);
    void DrawContent(QPainter& p, const DisplayObject& obj, const QTransform& m,
                     const SwfColorTransform& cx, int nesting);
    // An object with a blend mode other than normal or with filters: drawn into a layer
    // of the target's size, filtered, then combined with what lies below
    // (SwfDrawBlend.cpp).
    void DrawBlended(QPainter& p, const DisplayObject& obj, const QTransform& m,
                     const SwfColorTransform& cx, int nesting);
    void DrawShape(QPainter& p, SwfDrawableShape& shape, const QTransform& m,
                   const SwfColorTransform& cx);
    void DrawFill(QPainter& p, const SwfFillStyle& fill, SwfDrawnGradient& gradient,
                  const QPainterPath& path, const QTransform& m, const SwfColorTransform& cx);
    void DrawBitmapFill(QPainter& p, const SwfFillStyle& fill, const QPainterPath& path,
                        const QTransform& m, const SwfColorTransform& cx);
    void DrawText(QPainter& p, const DisplayObject& obj, const QTransform& m,
                  const SwfColorTransform& cx);
    void DrawEditText(QPainter& p, const SwfEditText& edit, const QTransform& m,
                      const SwfColorTransform& cx);
    void DrawVideo(QPainter& p, const DisplayObject& obj, const QTransform& m,
                   const SwfColorTransform& cx);
    QPainterPath ClipPath(const DisplayObject& obj, const QTransform& m, int nesting);

    // Characters parsed and made ready on first use, kept by the offset of their tag.
    SwfDrawableShape& Shape(const SwfTag& tag);
    SwfDrawableShape& Morph(const SwfTag& tag, uint16_t ratio);
    struct DrawableText;
    DrawableText& Text(const SwfTag& tag);
    std::shared_ptr<SwfEditText> EditText(const SwfTag& tag);
    QImage Bitmap(uint16_t id);
    QImage TransformedBitmap(uint16_t id, const SwfColorTransform& cx);
    // A clipped bitmap with its edge pixels repeated outward far enough to cover the
    // part of a fill that is drawn, and where its own pixels start within it.
    QImage ClampedBitmap(uint16_t id, const QImage& image, const QRect& cover, QPoint& origin);
    struct DrawableFont {
        std::shared_ptr<SwfFont> font;
        std::vector<QPainterPath> glyphs; // outlines of the font's glyphs, in em units
    };
    DrawableFont* Font(uint16_t id);
    SwfVideoDecoder* Video(const SwfTag& def);

    const SwfStage& stage_;
    // Whether the list being drawn belongs to an object with the layer blend mode: only
    // then do its children's alpha and erase modes have a layer to act on.
    bool parentIsLayer_ = false;
    std::unordered_map<uint32_t, std::shared_ptr<SwfDrawableShape>> shapes_;
    struct DrawableMorph {
        std::shared_ptr<SwfMorphShape> morph;
        int ratio = -1; // of the shape kept below
        std::shared_ptr<SwfDrawableShape> shape;
    };
    std::unordered_map<uint32_t, DrawableMorph> morphs_;
    std::unordered_map<uint32_t, std::unique_ptr<DrawableFont>> fonts_;
    struct DrawableText {
        std::shared_ptr<SwfText> text;
        // The glyphs of each run joined into one outline in text coordinates, made
        // with the font they were made from (one fill per run instead of one a glyph).
        std::vector<std::pair<const void*, QPainterPath>> runOutlines;
    };
    std::unordered_map<uint32_t, DrawableText> texts_;
    std::unordered_map<uint32_t, std::shared_ptr<SwfEditText>> edits_;
    std::unordered_map<uint32_t, std::unique_ptr<SwfVideoDecoder>> videos_;
    struct CachedBitmap {
        QImage image;
        uint64_t lastUse = 0;
    };
    std::unordered_map<uint32_t, CachedBitmap> bitmaps_;
    size_t bitmapBytes_ = 0;
    uint64_t useClock_ = 0;
    struct TintedBitmap {
        uint32_t offset = 0;
        SwfColorTransform cx;
        QImage image;
    };
    std::unordered_map<uint16_t, TintedBitmap> tinted_;
    struct ClampedImage {
        qint64 imageKey = 0;
        QRect cover; // in bitmap pixels, the bitmap itself at 0,0
        QImage image;
    };
    std::unordered_map<uint16_t, ClampedImage> clamped_;
};

} // namespace omm::swf
