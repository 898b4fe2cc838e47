// The parsing layer on its own: records decoded into plain data from bytes written out
// by hand from the file-format tables (no drawing involved).

#include "platform/swf/SwfActions.h"
#include "platform/swf/SwfControls.h"
#include "platform/swf/SwfShapes.h"

#include <gtest/gtest.h>

#include <cctype>
#include <string>
#include <vector>

using namespace omm::swf;

namespace {

std::vector<uint8_t> Hex(const std::string& text) {
    std::vector<uint8_t> out;
    int high = -1;
    for (char c : text) {
        if (!std::isxdigit(static_cast<unsigned char>(c)))
            continue;
        int v = std::isdigit(static_cast<unsigned char>(c))
                    ? c - '0'
                    : std::tolower(static_cast<unsigned char>(c)) - 'a' + 10;
        if (high < 0) {
            high = v;
        } else {
            out.push_back(static_cast<uint8_t>(high << 4 | v));
            high = -1;
        }
    }
    return out;
}

SwfTag Tag(uint16_t code, const std::vector<uint8_t>& body) {
    SwfTag tag;
    tag.code = code;
    tag.body = body;
    return tag;
}

} // namespace

// LINESTYLE2's flag word: start cap 2, join 2, has fill, no h-scale, no v-scale, pixel
// hinting, reserved 5, no close, end cap 2 (most significant bit first).
struct LineFlagsCase {
    uint16_t word;
    SwfCap startCap;
    SwfJoin join;
    bool hasFill, noHorizontalScale, noVerticalScale, pixelHinting, noClose;
    SwfCap endCap;
};

class SwfLineFlags16 : public ::testing::TestWithParam<LineFlagsCase> {};

TEST_P(SwfLineFlags16, DecodesEveryField) {
    const LineFlagsCase& c = GetParam();
    SwfLineFlags f = SwfLineFlags::Decode(c.word);
    EXPECT_EQ(f.startCap, c.startCap);
    EXPECT_EQ(f.join, c.join);
    EXPECT_EQ(f.hasFill, c.hasFill);
    EXPECT_EQ(f.noHorizontalScale, c.noHorizontalScale);
    EXPECT_EQ(f.noVerticalScale, c.noVerticalScale);
    EXPECT_EQ(f.pixelHinting, c.pixelHinting);
    EXPECT_EQ(f.noClose, c.noClose);
    EXPECT_EQ(f.endCap, c.endCap);
}

INSTANTIATE_TEST_SUITE_P(
    Words, SwfLineFlags16,
    ::testing::Values(LineFlagsCase{0x0000, SwfCap::Round, SwfJoin::Round, false, false, false,
                                    false, false, SwfCap::Round},
                      // 00 01 0 1 0 1 00000 0 10: the first style of the hand-written line movie.
                      LineFlagsCase{0x1502, SwfCap::Round, SwfJoin::Bevel, false, true, false, true,
                                    false, SwfCap::Square},
                      // 01 10 1 0 0 0 00000 1 01: the second one.
                      LineFlagsCase{0x6805, SwfCap::None, SwfJoin::Miter, true, false, false, false,
                                    true, SwfCap::None},
                      // Square start cap, reserved bits set (ignored), vertical scale off.
                      LineFlagsCase{0x82F8, SwfCap::Square, SwfJoin::Round, false, false, true,
                                    false, false, SwfCap::Round}));

// DefineShape4 with one solid fill and a LINESTYLE2 with a gradient fill: every field of
// both styles, and the edges with their styles.
TEST(SwfParse, ShapeStylesAndEdges) {
    auto body = Hex(
        // id 1, shape bounds and edge bounds 0..2000 twips (5 + 4 x 12 bits), flags 0.
        "01 00  60 00 3e 80 00 3e 80  60 00 3e 80 00 3e 80  00"
        // One fill style: solid, RGBA 10 20 30 40.
        "01  00 0a 14 1e 28"
        // One LINESTYLE2: width 60, flags 0x6805 (cap none, miter, fill, no close, end cap
        // none), miter 2.5 (8.8), linear gradient fill with the identity matrix (one 0
        // byte: no scale, no rotation, 0 translate bits), reflect spread, linear RGB,
        // two stops.
        "01  3c 00  68 05  80 02  10 00  52  00 ff 00 00 ff  ff 00 00 ff 80"
        // Records: 1 fill bit, 1 line bit; a style change setting fill 1 and line 1
        // (flags 01100), a straight horizontal edge dx = 100 (8 bits), the end record.
        "11  33  d8 64 00");
    SwfTag tag = Tag(TagDefineShape4, body);
    auto shape = ParseShape(tag, 10);
    ASSERT_EQ(shape->fills.size(), 1u);
    EXPECT_EQ(shape->fills[0].kind, SwfFillKind::Solid);
    EXPECT_EQ(shape->fills[0].color, (SwfRgba{10, 20, 30, 40}));
    ASSERT_EQ(shape->lines.size(), 1u);
    const SwfLineStyle& line = shape->lines[0];
    EXPECT_EQ(line.width, 60);
    EXPECT_EQ(line.cap, SwfCap::None);
    EXPECT_EQ(line.endCap, SwfCap::None);
    EXPECT_EQ(line.join, SwfJoin::Miter);
    EXPECT_DOUBLE_EQ(line.miter, 2.5);
    ASSERT_TRUE(line.hasFill);
    EXPECT_EQ(line.fill.kind, SwfFillKind::Linear);
    EXPECT_EQ(line.fill.spread, SwfSpread::Reflect);
    EXPECT_TRUE(line.fill.linearRgb);
    ASSERT_EQ(line.fill.stops.size(), 2u);
    EXPECT_EQ(line.fill.stops[0].color, (SwfRgba{255, 0, 0, 255}));
    EXPECT_DOUBLE_EQ(line.fill.stops[1].position, 1.0);
    EXPECT_EQ(line.fill.stops[1].color, (SwfRgba{0, 0, 255, 128}));
    ASSERT_EQ(shape->edges.size(), 1u);
    const SwfEdge& e = shape->edges[0];
    EXPECT_EQ(e.fill1, 0);
    EXPECT_EQ(e.fill0, -1);
    EXPECT_EQ(e.line, 0);
    EXPECT_FALSE(e.curve);
    EXPECT_DOUBLE_EQ(e.x1 - e.x0, 100);
    EXPECT_DOUBLE_EQ(e.y1 - e.y0, 0);
}

// FILLSTYLE type bytes: what each kind becomes (DefineShape3, SWF 8 and SWF 7).
struct FillTypeCase {
    const char* name;
    const char* bytes; // the fill style after its type byte
    uint8_t type;
    uint8_t version;
    SwfFillKind kind;
    bool repeat, smooth;
    friend void PrintTo(const FillTypeCase& c, std::ostream* os) { *os << c.name; }
};

class SwfFillTypes : public ::testing::TestWithParam<FillTypeCase> {};

TEST_P(SwfFillTypes, Kind) {
    const FillTypeCase& c = GetParam();
    char type[8];
    std::snprintf(type, sizeof type, "%02x", c.type);
    auto body = Hex(std::string("01 00  60 00 3e 80 00 3e 80  01 ") + type + " " + c.bytes +
                    // No line styles, no bits, end record.
                    " 00  00 00");
    auto shape = ParseShape(Tag(TagDefineShape3, body), c.version);
    ASSERT_EQ(shape->fills.size(), 1u);
    const SwfFillStyle& f = shape->fills[0];
    EXPECT_EQ(f.kind, c.kind);
    if (f.kind == SwfFillKind::Bitmap) {
        EXPECT_EQ(f.bitmapId, 7);
        EXPECT_EQ(f.repeat, c.repeat);
        EXPECT_EQ(f.smooth, c.smooth);
    }
    if (f.kind == SwfFillKind::Focal) {
        EXPECT_DOUBLE_EQ(f.focal, -0.5); // 8.8: 0xff80
    }
}

INSTANTIATE_TEST_SUITE_P(
    Types, SwfFillTypes,
    ::testing::Values(
        FillTypeCase{"Solid", "01 02 03 04", 0x00, 8, SwfFillKind::Solid, true, true},
        FillTypeCase{"Linear", "00 01 00 ff 00 00 ff", 0x10, 8, SwfFillKind::Linear, true, true},
        FillTypeCase{"Radial", "00 01 00 ff 00 00 ff", 0x12, 8, SwfFillKind::Radial, true, true},
        FillTypeCase{"Focal", "00 01 00 ff 00 00 ff 80 ff", 0x13, 8, SwfFillKind::Focal, true,
                     true},
        FillTypeCase{"RepeatingBitmap", "07 00 00", 0x40, 8, SwfFillKind::Bitmap, true, true},
        FillTypeCase{"ClippedBitmap", "07 00 00", 0x41, 8, SwfFillKind::Bitmap, false, true},
        FillTypeCase{"RepeatingHardBitmap", "07 00 00", 0x42, 8, SwfFillKind::Bitmap, true, false},
        FillTypeCase{"ClippedHardBitmap", "07 00 00", 0x43, 8, SwfFillKind::Bitmap, false, false},
        FillTypeCase{"Swf7Bitmap", "07 00 00", 0x41, 7, SwfFillKind::Bitmap, false, false}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(SwfParse, UnknownFillTypeIsTransparent) {
    auto shape =
        ParseShape(Tag(TagDefineShape3, Hex("01 00  60 00 3e 80 00 3e 80  01 20  00 00 00")));
    ASSERT_EQ(shape->fills.size(), 1u);
    EXPECT_EQ(shape->fills[0].color.a, 0);
}

// Action records: code, length and operands, and the offset of the next record.
TEST(SwfParse, ActionRecords) {
    auto code = Hex(
        // GotoFrame 5; Play; GotoLabel "ab"; Push float 1.5, string "x", constant 1;
        // If +3; Stop; End.
        "81 02 00 05 00  06  8c 03 00 61 62 00"
        "96 0a 00  01 00 00 c0 3f  00 78 00  08 01"
        "9d 02 00 03 00  07  00");
    auto a = DecodeAction(code, 0);
    ASSERT_TRUE(a);
    EXPECT_EQ(a->code, SwfActionCode::GotoFrame);
    EXPECT_EQ(a->frame, 5);
    EXPECT_EQ(a->next, 5u);
    a = DecodeAction(code, a->next);
    ASSERT_TRUE(a);
    EXPECT_EQ(a->code, SwfActionCode::Play);
    a = DecodeAction(code, a->next);
    ASSERT_TRUE(a);
    EXPECT_EQ(a->code, SwfActionCode::GotoLabel);
    EXPECT_EQ(a->text, "ab");
    a = DecodeAction(code, a->next);
    ASSERT_TRUE(a);
    EXPECT_EQ(a->code, SwfActionCode::Push);
    ASSERT_EQ(a->values.size(), 3u);
    EXPECT_EQ(a->values[0].kind, SwfPushValue::Kind::Number);
    EXPECT_DOUBLE_EQ(a->values[0].number, 1.5);
    EXPECT_EQ(a->values[1].kind, SwfPushValue::Kind::String);
    EXPECT_EQ(a->values[1].string, "x");
    EXPECT_EQ(a->values[2].kind, SwfPushValue::Kind::Constant);
    EXPECT_EQ(a->values[2].constant, 1);
    a = DecodeAction(code, a->next);
    ASSERT_TRUE(a);
    EXPECT_EQ(a->code, SwfActionCode::If);
    EXPECT_EQ(a->branch, 3);
    a = DecodeAction(code, a->next);
    ASSERT_TRUE(a);
    EXPECT_EQ(a->code, SwfActionCode::Stop);
    EXPECT_FALSE(DecodeAction(code, a->next)) << "End";
    // A length that runs past the block ends it.
    auto cut = Hex("81 09 00 05 00");
    EXPECT_FALSE(DecodeAction(cut, 0));
}

// PlaceObject2 with every field: flags 0x7e (no move), depth, id, matrix, colour
// transform, ratio, name and clip depth.
TEST(SwfParse, PlaceObject2Fields) {
    auto body = Hex("7e  03 00  09 00"
                    // MATRIX: no scale, no rotation, 7 translate bits: 20, -20.
                    "0e 53 60"
                    // CXFORMWITHALPHA: add only, 9 bits: 255 0 0 0.
                    "a5 fe 00 00 00 00"
                    // ratio 300, name "m", clip depth 5.
                    "2c 01  6d 00  05 00");
    SwfPlaceObject p = ParsePlaceObject(Tag(TagPlaceObject2, body));
    EXPECT_FALSE(p.damaged);
    EXPECT_FALSE(p.move);
    EXPECT_EQ(p.depth, 3);
    ASSERT_TRUE(p.id);
    EXPECT_EQ(*p.id, 9);
    ASSERT_TRUE(p.matrix);
    EXPECT_DOUBLE_EQ(p.matrix->tx, 20);
    EXPECT_DOUBLE_EQ(p.matrix->ty, -20);
    ASSERT_TRUE(p.cx);
    EXPECT_DOUBLE_EQ(p.cx->add[0], 255);
    EXPECT_DOUBLE_EQ(p.cx->mult[0], 1);
    ASSERT_TRUE(p.ratio);
    EXPECT_EQ(*p.ratio, 300);
    ASSERT_TRUE(p.name);
    EXPECT_EQ(*p.name, "m");
    ASSERT_TRUE(p.clipDepth);
    EXPECT_EQ(*p.clipDepth, 5);
}
