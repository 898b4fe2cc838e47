/*
 * Turns the font and text definition tags into SwfFont, SwfText and SwfEditText values by reading
 * each tag body with an SwfBitReader from its start. Every parser first skips the 16-bit character
 * id, and most stop reading and keep what they have once the reader reports an overrun. Font names
 * and field text go through DecodeText, and HTML field text is flattened by HtmlToText.
 * ApplyFontInfo works on a font already built by ParseFont, since the size of its code table
 * depends on that font's glyph count.
 */
#include "platform/swf/SwfText.h"

#include <QRegularExpression>

#include <iconv.h>

#include <algorithm>

namespace omm::swf {

namespace {

// Valid UTF-8 is returned unchanged. Only text that decodes with a replacement character is tried
// as GBK. Latin-1 is the last resort because it maps every byte to a character.
QString DecodeText(const std::string& bytes) {
    QString utf8 = QString::fromUtf8(bytes.data(), static_cast<qsizetype>(bytes.size()));
    if (!utf8.contains(QChar::ReplacementCharacter))
        return utf8;
    // Movies made for Chinese systems before Flash 6 carry GBK text.
    iconv_t cd = iconv_open("UTF-8", "GBK");
    if (cd != reinterpret_cast<iconv_t>(-1)) {
        // iconv advances its pointers and needs writable input, so the bytes are copied first. The
        // output buffer gets three bytes per input byte plus some slack. If conversion fails (rc
        // of -1), the code falls through to Latin-1.
        std::string in = bytes;
        std::string out(in.size() * 3 + 4, '\0');
        char* inp = in.data();
        char* outp = out.data();
        size_t inLeft = in.size(), outLeft = out.size();
        size_t rc = iconv(cd, &inp, &inLeft, &outp, &outLeft);
        iconv_close(cd);
        if (rc != static_cast<size_t>(-1)) {
            // outLeft is the unused tail, so the buffer is trimmed to what iconv actually wrote.
            out.resize(out.size() - outLeft);
            return QString::fromUtf8(out.data(), static_cast<qsizetype>(out.size()));
        }
    }
    return QString::fromLatin1(bytes.data(), static_cast<qsizetype>(bytes.size()));
}

// Breaks and paragraph ends become newlines before the other tags are stripped, so
// '<p>a</p><p>b</p>' gives 'a\nb' once the trailing newline is chopped. &amp; is decoded last, so
// '&amp;lt;' ends as the literal '&lt;' and not '<'.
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

} // namespace

// True when any glyph has at least one edge; an empty glyph list gives false.
bool SwfFont::HasGlyphShapes() const {
    for (const auto& g : glyphs)
        if (!g.empty())
            return true;
    return false;
}

std::shared_ptr<SwfFont> ParseFont(const SwfTag& tag) {
    auto font = std::make_shared<SwfFont>();
    SwfBitReader r(tag.body);
    r.U16();
    constexpr size_t MaxGlyphs = 65536;
    if (tag.code == TagDefineFont) {
        // In DefineFont, offsets count from the start of the offset table, and the first glyph
        // begins right after that table. So the first offset divided by two is the glyph count: a
        // first offset of 6 gives three glyphs, whose other two offsets are read next.
        size_t base = r.Position();
        uint16_t first = r.U16();
        size_t count = std::min<size_t>(first / 2, MaxGlyphs);
        std::vector<uint32_t> offsets{first};
        for (size_t i = 1; i < count; ++i)
            offsets.push_back(r.U16());
        // Each glyph spans from its offset to the next, and the last one runs to the end of the
        // body. A span that is empty, reversed or past the body yields an empty glyph, so glyph
        // indexes stay in step with the offset table.
        for (size_t i = 0; i < count; ++i) {
            size_t from = base + offsets[i];
            size_t to = i + 1 < count ? base + offsets[i + 1] : tag.body.size();
            if (from < to && to <= tag.body.size())
                font->glyphs.push_back(ParseGlyph(tag.body.subspan(from, to - from)));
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
    // Trailing NULs in the stored name are dropped before decoding.
    while (!name.empty() && name.back() == '\0')
        name.pop_back();
    font->name = DecodeText(name);
    size_t count = std::min<size_t>(r.U16(), MaxGlyphs);
    size_t base = r.Position();
    std::vector<uint32_t> offsets;
    for (size_t i = 0; i < count && !r.Overrun(); ++i)
        offsets.push_back(wideOffsets ? r.U32() : r.U16());
    // The code-table offset follows the glyph offsets. With no glyphs, it is set to the current
    // distance from base, so the Seek below leaves the reader where it already is.
    uint32_t codeOffset =
        count ? (wideOffsets ? r.U32() : r.U16()) : static_cast<uint32_t>(r.Position() - base);
    // A font whose offset tables run past the body is returned with only its name and style flags.
    if (r.Overrun())
        return font;
    for (size_t i = 0; i < offsets.size(); ++i) {
        size_t from = base + offsets[i];
        // The last glyph ends where the code table begins.
        size_t to = base + (i + 1 < offsets.size() ? offsets[i + 1] : codeOffset);
        if (from < to && to <= tag.body.size())
            font->glyphs.push_back(ParseGlyph(tag.body.subspan(from, to - from)));
        else
            font->glyphs.emplace_back();
    }
    // One code is read per glyph in glyph order, so codes[i] belongs to glyphs[i] when both tables
    // are complete.
    r.Seek(base + codeOffset);
    for (size_t i = 0; i < count && !r.Overrun(); ++i)
        font->codes.push_back(wideCodes ? r.U16() : r.U8());
    // Layout data follows the codes. Ascent is kept, descent and leading are skipped, and then one
    // signed advance is read per glyph.
    if (hasLayout && !r.Overrun()) {
        font->ascent = r.U16();
        r.U16(); // descent
        r.S16(); // leading
        for (size_t i = 0; i < count && !r.Overrun(); ++i)
            font->advances.push_back(r.S16());
    }
    return font;
}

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
    // The code table is replaced, reading until the body ends or there is one code per glyph. A
    // font with no glyphs still takes at most one code.
    font.codes.clear();
    while (!r.AtEnd() && font.codes.size() < std::max<size_t>(font.glyphs.size(), 1))
        font.codes.push_back(wide ? r.U16() : r.U8());
}

// Text records are read until a zero flags byte or an overrun. Each run starts as a copy of the
// previous one, so font, colour, y and height carry over when their flags are clear. x keeps
// advancing across runs unless an x offset resets it.
std::shared_ptr<SwfText> ParseText(const SwfTag& tag) {
    auto text = std::make_shared<SwfText>();
    bool rgba = tag.code == TagDefineText2;
    SwfBitReader r(tag.body);
    r.U16();
    text->bounds = ReadRect(r);
    text->matrix = ReadMatrix(r);
    int glyphBits = r.U8(), advanceBits = r.U8();
    // Glyph or advance widths above 32 bits end parsing, leaving only the bounds and matrix.
    if (glyphBits > 32 || advanceBits > 32)
        return text;
    SwfTextRun style;
    double x = 0;
    while (!r.Overrun()) {
        uint8_t flags = r.U8();
        if (flags == 0 || r.Overrun())
            break;
        SwfTextRun run = style;
        run.glyphs.clear();
        if (flags & 0x08)
            run.fontId = r.U16();
        if (flags & 0x04)
            run.color = rgba ? ReadRgba(r) : ReadRgb(r);
        if (flags & 0x01)
            x = run.x = r.S16();
        if (flags & 0x02)
            run.y = r.S16();
        // The height belongs to the font change, so it is read after the offsets and only when
        // flag 0x08 is set.
        if (flags & 0x08)
            run.height = r.U16();
        // Without an x offset, the run starts where the previous run's advances left x.
        run.x = x;
        int count = r.U8();
        for (int i = 0; i < count && !r.Overrun(); ++i) {
            SwfTextGlyph g;
            // Each glyph is placed at the running x, and then x moves by its signed advance. With
            // x at 100 and advances of 50 and 60, the glyphs sit at 100 and 150 and x ends at 210.
            g.index = r.UBits(glyphBits);
            g.x = x;
            x += r.SBits(advanceBits);
            run.glyphs.push_back(g);
        }
        // Glyph entries are bit-packed, so the next record starts on a byte boundary.
        r.Align();
        style = run;
        text->runs.push_back(std::move(run));
    }
    return text;
}

// Reads the field's optional parts in the order their flag bits announce them. Parts that are not
// kept (font class, max length, variable name) are still read, to move past them.
std::shared_ptr<SwfEditText> ParseEditText(const SwfTag& tag, uint8_t version) {
    (void)version;
    auto edit = std::make_shared<SwfEditText>();
    SwfBitReader r(tag.body);
    r.U16();
    edit->bounds = ReadRect(r);
    uint8_t f1 = r.U8(), f2 = r.U8();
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
    if (hasFontClass)
        r.String();
    // A height follows when either a font id or a font class was given.
    if (hasFont || hasFontClass)
        edit->height = r.U16();
    if (hasColor)
        edit->color = ReadRgba(r);
    if (hasMaxLength)
        r.U16();
    if (hasLayout) {
        edit->align = static_cast<SwfTextAlign>(r.U8());
        edit->leftMargin = r.U16();
        edit->rightMargin = r.U16();
        edit->indent = r.U16();
        edit->leading = r.S16();
    }
    r.String(); // variable name
    if (hasText) {
        QString text = DecodeText(r.String());
        // HTML text is flattened to plain text. A password field keeps its length but shows only
        // '*'.
        edit->text = edit->html ? HtmlToText(text) : text;
        if (edit->password)
            edit->text.fill(QLatin1Char('*'));
    }
    return edit;
}

} // namespace omm::swf
