// Drawing texts: static texts with the movie's glyph outlines or a system font, and
// edit texts laid out line by line.

#include "platform/swf/SwfRenderer.h"

#include <QFont>
#include <QGuiApplication>

#include <cmath>

namespace omm::swf {

namespace {

// Qt fonts need a GUI application (the offscreen platform will do); a plain core
// application (the command line) draws only the texts the movie has outlines for.
bool CanUseSystemFonts() {
    // Checks the type of the application instance at each call; with no instance at all,
    // qobject_cast gets a null pointer and the answer is false.
    return qobject_cast<QGuiApplication*>(QCoreApplication::instance()) != nullptr;
}

// Runs the movie colour through the colour transform first, then converts the result to a QColor.
QColor Apply(const SwfColorTransform& cx, const SwfRgba& c) {
    return ToQt(cx.Apply(c));
}

} // namespace

// Parsed texts are cached by the offset of their tag, so each tag is parsed once. operator[]
// creates an empty slot on first use, and only an empty slot is parsed. runOutlines gets one entry
// per run; its null font pointer marks the outline as not yet built, and DrawText builds it on
// first draw.
SwfRenderer::DrawableText& SwfRenderer::Text(const SwfTag& tag) {
    DrawableText& slot = texts_[tag.offset];
    if (!slot.text) {
        slot.text = ParseText(tag);
        slot.runOutlines.assign(slot.text->runs.size(), {nullptr, QPainterPath()});
    }
    return slot;
}

// Resolves a character id through the stage's definitions. Only the three DefineFont codes are
// accepted; any other tag under that id gives nullptr. The parsed font, with its font info applied
// first, is cached by tag offset. Its glyph paths are built once, in the same order as
// font->glyphs, so a glyph index selects both.
SwfRenderer::DrawableFont* SwfRenderer::Font(uint16_t id) {
    const SwfTag* def = stage_.Definition(id);
    if (!def)
        return nullptr;
    if (def->code != TagDefineFont && def->code != TagDefineFont2 && def->code != TagDefineFont3)
        return nullptr;
    auto& slot = fonts_[def->offset];
    if (!slot) {
        slot = std::make_unique<DrawableFont>();
        slot->font = ParseFont(*def);
        if (const SwfTag* info = stage_.FontInfo(id))
            ApplyFontInfo(*slot->font, *info);
        for (const auto& glyph : slot->font->glyphs)
            slot->glyphs.push_back(GlyphPath(glyph));
    }
    return slot.get();
}

// Each run is drawn in one of two ways. A font with glyph shapes gets a cached outline in text
// space, filled under the text's matrix. A device font is drawn character by character with a
// QFont. Runs whose font cannot be resolved are skipped.
void SwfRenderer::DrawText(QPainter& p, const DisplayObject& obj, const QTransform& m,
                           const SwfColorTransform& cx) {
    DrawableText& drawable = Text(*obj.def);
    const SwfText& text = *drawable.text;
    // The text's own matrix is applied first, then the placement transform m.
    QTransform base = ToQt(text.matrix) * m;
    for (size_t ri = 0; ri < text.runs.size(); ++ri) {
        const SwfTextRun& run = text.runs[ri];
        DrawableFont* drawableFont = Font(run.fontId);
        QColor color = Apply(cx, run.color);
        // The test follows the colour transform, so a transform that brings alpha to zero hides
        // the run, and no outline is built for it.
        if (color.alpha() == 0 || !drawableFont)
            continue;
        const SwfFont& font = *drawableFont->font;
        if (font.HasGlyphShapes()) {
            auto& [madeWith, outline] = drawable.runOutlines[ri];
            // The cache key is the DrawableFont pointer. The outline is rebuilt only when the run
            // resolves to a different font object than the one it was built with. The initial
            // nullptr forces the first build.
            if (madeWith != drawableFont) {
                // Maps em-square units to the run's height. For example, a height of 240 with an
                // emSquare of 1024 gives s = 0.234375, so a glyph 1024 units tall spans 240.
                double s = run.height / font.emSquare;
                outline = QPainterPath();
                // With winding fill, contours of neighbouring glyphs that overlap stay filled
                // instead of cancelling each other.
                outline.setFillRule(Qt::WindingFill);
                // Each glyph is scaled by s and placed at its own x on the run's baseline y.
                // Indices past the font's glyph list are dropped.
                for (const auto& g : run.glyphs)
                    if (g.index < drawableFont->glyphs.size())
                        outline.addPath(
                            QTransform(s, 0, 0, s, g.x, run.y).map(drawableFont->glyphs[g.index]));
                madeWith = drawableFont;
            }
            p.setTransform(base);
            p.fillPath(outline, color);
            continue;
        }
        // A device font: the movie names it but carries no outlines.
        if (!CanUseSystemFonts())
            continue;
        // A font with an empty name falls back to "Sans Serif".
        QFont qfont(font.name.isEmpty() ? QStringLiteral("Sans Serif") : font.name);
        // The height is divided by 20, rounded, and kept at 1 pixel or more. For example, 250
        // gives 12.5, which rounds to 13; 5 gives 0.25, which rounds to 0 and is raised to 1.
        qfont.setPixelSize(std::max(1, static_cast<int>(std::lround(run.height / 20.0))));
        qfont.setBold(font.bold);
        qfont.setItalic(font.italic);
        p.setFont(qfont);
        p.setPen(color);
        // Scaling the painter by 20 lets the pixel-sized QFont and the positions divided by 20
        // land back in the text's units.
        p.setTransform(QTransform::fromScale(20, 20) * base);
        for (const auto& g : run.glyphs) {
            // A glyph index becomes a character through font.codes. Glyphs with no code entry are
            // not drawn.
            if (g.index >= font.codes.size())
                continue;
            p.drawText(QPointF(g.x / 20.0, run.y / 20.0), QString(QChar(font.codes[g.index])));
        }
    }
}

// The border is drawn first. The text is then laid out line by line with the movie's glyph
// outlines, or drawn with a system font inside the margins and clipped to the field's box.
void SwfRenderer::DrawEditText(QPainter& p, const SwfEditText& edit, const QTransform& m,
                               const SwfColorTransform& cx) {
    // The bounds are divided by 20 so the box fits the painter scaled by 20 on the next line.
    QRectF box(edit.bounds.xMin / 20.0, edit.bounds.yMin / 20.0, edit.bounds.Width() / 20.0,
               edit.bounds.Height() / 20.0);
    p.setTransform(QTransform::fromScale(20, 20) * m);
    if (edit.border) {
        // The border is a white fill with a black outline. Both colours pass through the colour
        // transform. Pen width 0 is Qt's one-pixel cosmetic line.
        p.fillRect(box, Apply(cx, SwfRgba{255, 255, 255, 255}));
        p.setPen(QPen(Apply(cx, SwfRgba{0, 0, 0, 255}), 0));
        p.drawRect(box.adjusted(0.5, 0.5, -0.5, -0.5)); // on the outermost pixels
    }
    // A field with no text draws only its border.
    if (edit.text.isEmpty())
        return;
    QColor color = Apply(cx, edit.color);
    DrawableFont* drawableFont = edit.hasFont ? Font(edit.fontId) : nullptr;
    const SwfFont* font = drawableFont ? drawableFont->font.get() : nullptr;
    // Flash keeps a two-pixel gutter inside the field.
    QRectF inner = box.adjusted(2 + edit.leftMargin / 20.0, 2, -2 - edit.rightMargin / 20.0, -2);
    // This path needs four things: a resolved font, the outline flag, glyph shapes, and a
    // non-empty code table. Without any one of them the field falls through to the system-font
    // path.
    if (font && edit.useOutlines && font->HasGlyphShapes() && !font->codes.empty()) {
        // Lay the text out with the movie's own glyphs, line by line.
        std::unordered_map<uint16_t, size_t> indexOf;
        // emplace keeps the first glyph index when a code appears twice.
        for (size_t i = 0; i < font->codes.size(); ++i)
            indexOf.emplace(font->codes[i], i);
        double s = edit.height / font->emSquare;
        // A font without an ascent uses 0.8 of the field height.
        double ascent = font->ascent > 0 ? font->ascent * s : edit.height * 0.8;
        // The first baseline is in m's units: the inner top is multiplied by 20 to undo the
        // earlier division.
        double y = inner.top() * 20 + ascent;
        for (const QString& line : edit.text.split(QLatin1Char('\n'))) {
            std::vector<std::pair<size_t, double>> placed;
            double x = 0;
            for (QChar ch : line) {
                auto it = indexOf.find(ch.unicode());
                // A character with no glyph advances by half the height and draws nothing. A glyph
                // with no advance entry uses the same default.
                double advance = edit.height * 0.5;
                if (it != indexOf.end()) {
                    if (it->second < font->advances.size())
                        advance = font->advances[it->second] * s;
                    placed.push_back({it->second, x});
                }
                x += advance;
            }
            // Alignment is chosen after the line's width x is measured. For example, with a right
            // alignment, an inner right edge of 100 (2000 units) and x = 600, left becomes 1400.
            double left = inner.left() * 20;
            if (edit.align == SwfTextAlign::Right)
                left = inner.right() * 20 - x;
            else if (edit.align == SwfTextAlign::Center)
                left = inner.center().x() * 20 - x / 2;
            for (const auto& [index, gx] : placed) {
                if (index >= drawableFont->glyphs.size())
                    continue;
                // The glyph transform is built directly on m, not on the ×20 transform set
                // earlier. Each glyph is scaled by s at its offset from left, on baseline y.
                p.setTransform(QTransform(s, 0, 0, s, left + gx, y) * m);
                p.fillPath(drawableFont->glyphs[index], color);
            }
            // Each line moves the baseline down by the height plus the leading. Lines never wrap
            // and are not clipped on this path.
            y += edit.height + edit.leading;
        }
        return;
    }
    // Without a GUI application, an edit text without usable outlines draws only its border.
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
    // The text is aligned to the top, with the field's horizontal alignment. Word wrap is added
    // only when the field asks for it.
    int flags = Qt::AlignTop;
    flags |= edit.align == SwfTextAlign::Right    ? Qt::AlignRight
             : edit.align == SwfTextAlign::Center ? Qt::AlignHCenter
                                                  : Qt::AlignLeft;
    if (edit.wordWrap)
        flags |= Qt::TextWordWrap;
    // save and restore keep the clip from reaching later drawing.
    p.save();
    p.setClipRect(box, Qt::IntersectClip);
    // The text is laid out in the inner rectangle but clipped to the full box, so text can run
    // into the gutter and margins but not past the border.
    p.drawText(inner, flags, edit.text);
    p.restore();
}

} // namespace omm::swf
