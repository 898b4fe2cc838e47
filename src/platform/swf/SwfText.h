#pragma once
// Fonts and texts as a movie stores them: DefineFont 1 to 3 with DefineFontInfo,
// DefineText 1 and 2 and DefineEditText, decoded once into plain data.

#include "platform/swf/SwfShapes.h"

#include <QString>

#include <memory>
#include <vector>

namespace omm::swf {

struct SwfFont {
    QString name;
    bool bold = false, italic = false;
    double emSquare = 1024;                   // 20480 for DefineFont3
    std::vector<std::vector<SwfEdge>> glyphs; // outlines in em units, one fill
    std::vector<uint16_t> codes;
    std::vector<int16_t> advances;
    double ascent = 0; // em units, 0 when unknown
    bool HasGlyphShapes() const;
};
std::shared_ptr<SwfFont> ParseFont(const SwfTag& tag);
// Adds the name and code table of DefineFontInfo / DefineFontInfo2 to a DefineFont.
void ApplyFontInfo(SwfFont& font, const SwfTag& tag);

struct SwfTextGlyph {
    uint32_t index = 0;
    double x = 0; // twips from the text origin
};
struct SwfTextRun {
    uint16_t fontId = 0;
    SwfRgba color;
    double x = 0, y = 0, height = 240; // twips
    std::vector<SwfTextGlyph> glyphs;
};
struct SwfText {
    SwfRect bounds;
    SwfMatrix matrix;
    std::vector<SwfTextRun> runs;
};
std::shared_ptr<SwfText> ParseText(const SwfTag& tag);

enum class SwfTextAlign : uint8_t { Left = 0, Right = 1, Center = 2, Justify = 3 };

struct SwfEditText {
    SwfRect bounds;
    uint16_t fontId = 0;
    bool hasFont = false;
    double height = 240;
    SwfRgba color;
    bool wordWrap = false, multiline = false, password = false, border = false, html = false,
         useOutlines = false;
    SwfTextAlign align = SwfTextAlign::Left;
    double leftMargin = 0, rightMargin = 0, indent = 0, leading = 0;
    QString text; // plain text (HTML already reduced to text)
};
std::shared_ptr<SwfEditText> ParseEditText(const SwfTag& tag, uint8_t version);

} // namespace omm::swf
