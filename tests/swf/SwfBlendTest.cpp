// Blend modes and colour-matrix filters of PlaceObject3: the mode byte read after the
// filter list, each mode drawn with its arithmetic over a known colour, and colour
// matrices applied to an object's pixels. The PlaceObject3 tags are written out
// byte by byte from the format's table; the rectangles come from the test writer.

#include "platform/swf/SwfControls.h"
#include "swf/SwfTestSupport.h"

#include <bit>

using namespace omm::swf;
using namespace omm::swftest;

namespace {

constexpr uint16_t TagPlaceObject3Code = 70;

// PlaceObject3 of a new character at a depth with only a blend mode: flags
// HasCharacter (0x02); flags2 HasBlendMode (0x02); depth; character id; mode.
std::vector<uint8_t> Place3(uint16_t id, uint16_t depth, uint8_t mode) {
    return {0x02,
            0x02,
            static_cast<uint8_t>(depth),
            static_cast<uint8_t>(depth >> 8),
            static_cast<uint8_t>(id),
            static_cast<uint8_t>(id >> 8),
            mode};
}

QImage Draw(const SwfTestWriter& w) {
    SwfPlayer player;
    Open(player, w);
    return player.Picture();
}

SwfPlaceObject Parse(const std::vector<uint8_t>& body) {
    SwfTag tag;
    tag.code = TagPlaceObject3Code;
    tag.body = body;
    return ParsePlaceObject(tag);
}

} // namespace

TEST(SwfBlend, ModeIsReadAfterTheFilterList) {
    // flags HasCharacter | HasMatrix; flags2 HasBlendMode | HasFilterList; depth 3; id 7;
    // an empty matrix (no scale, no rotate, 0 translate bits); two filters: a blur
    // (type 1: blur x and y FIXED, passes byte) and a colour matrix (type 6: 20 floats);
    // then blend mode 3 (multiply).
    std::vector<uint8_t> body = {0x06, 0x03, 0x03, 0x00, 0x07, 0x00, 0x00, 0x02, 0x01};
    body.insert(body.end(), {0x00, 0x00, 0x04, 0x00, 0x00, 0x00, 0x04, 0x00, 0x20});
    body.push_back(0x06);
    body.insert(body.end(), 80, 0x00);
    body.push_back(0x03);
    SwfPlaceObject place = Parse(body);
    EXPECT_FALSE(place.damaged);
    EXPECT_EQ(place.depth, 3);
    EXPECT_EQ(place.id, 7);
    ASSERT_TRUE(place.blend);
    EXPECT_EQ(*place.blend, SwfBlendMode::Multiply);

    // 0 and 1 are both normal, and so is a value the format does not know.
    for (uint8_t value : {0, 1, 15, 255}) {
        auto normal = Parse(Place3(1, 1, value));
        ASSERT_TRUE(normal.blend) << int(value);
        EXPECT_EQ(*normal.blend, SwfBlendMode::Normal) << int(value);
    }
    // Without the flag there is no mode (a move keeps the one it had).
    EXPECT_FALSE(Parse({0x02, 0x00, 0x01, 0x00, 0x01, 0x00}).blend);
    // A mode cut off by the end of the tag.
    EXPECT_TRUE(Parse({0x02, 0x02, 0x01, 0x00, 0x01, 0x00}).damaged);
}

struct BlendCase {
    const char* name;
    uint8_t mode;
    QColor expected; // of (60, 130, 220) drawn over (200, 100, 50)
};
void PrintTo(const BlendCase& c, std::ostream* os) {
    *os << c.name;
}

class SwfBlendModes : public ::testing::TestWithParam<BlendCase> {};

TEST_P(SwfBlendModes, ColourOverColour) {
    SwfTestWriter w(100, 100);
    w.Background(0xFFFFFF);
    uint16_t below = w.Rect(0, 0, 100 * Twips, 100 * Twips, 0xC86432FF);
    uint16_t above = w.Rect(20 * Twips, 20 * Twips, 60 * Twips, 60 * Twips, 0x3C82DCFF);
    w.Place(below, 1);
    w.Tag(TagPlaceObject3Code, Place3(above, 2, GetParam().mode));
    w.ShowFrame();
    QImage image = Draw(w);
    QColor got = image.pixelColor(50, 50);
    EXPECT_TRUE(Near(got, GetParam().expected, 3))
        << GetParam().name << ": " << got.name().toStdString() << ", expected "
        << GetParam().expected.name().toStdString();
    EXPECT_PIXEL(image, 10, 10, QColor(200, 100, 50)); // nothing changes beside the object
    EXPECT_PIXEL(image, 90, 50, QColor(200, 100, 50));
}

INSTANTIATE_TEST_SUITE_P(
    Modes, SwfBlendModes,
    ::testing::Values(
        BlendCase{"Normal", 0, QColor(60, 130, 220)}, BlendCase{"Layer", 2, QColor(60, 130, 220)},
        BlendCase{"Multiply", 3, QColor(47, 51, 43)}, BlendCase{"Screen", 4, QColor(213, 179, 227)},
        BlendCase{"Lighten", 5, QColor(200, 130, 220)}, BlendCase{"Darken", 6, QColor(60, 100, 50)},
        BlendCase{"Difference", 7, QColor(140, 30, 170)},
        BlendCase{"Add", 8, QColor(255, 230, 255)},        // clamped
        BlendCase{"Subtract", 9, QColor(140, 0, 0)},       // floor of 0
        BlendCase{"Invert", 10, QColor(55, 155, 205)},     // below inverted
        BlendCase{"Alpha", 11, QColor(200, 100, 50)},      // no parent layer
        BlendCase{"Erase", 12, QColor(200, 100, 50)},      // no parent layer
        BlendCase{"Overlay", 13, QColor(171, 102, 86)},    // by the colour below
        BlendCase{"HardLight", 14, QColor(94, 103, 199)}), // by the colour above
    [](const auto& info) { return std::string(info.param.name); });

TEST(SwfBlend, FiftyPercentGreyMultipliedOverRedIsDarkRed) {
    SwfTestWriter w(40, 40);
    uint16_t red = w.Rect(0, 0, 40 * Twips, 40 * Twips, Red);
    uint16_t grey = w.Rect(0, 0, 40 * Twips, 40 * Twips, 0x808080FF);
    w.Place(red, 1);
    w.Tag(TagPlaceObject3Code, Place3(grey, 2, 3));
    w.ShowFrame();
    EXPECT_PIXEL(Draw(w), 20, 20, QColor(128, 0, 0));
}

// A sprite with the layer mode holds a blue square over the whole stage and, above it,
// a smaller square with the alpha or erase mode: alpha keeps the sprite only where the
// small square is, erase cuts it out there.
struct LayerCase {
    const char* name;
    uint8_t childMode;
    QColor inside, outside;
};
void PrintTo(const LayerCase& c, std::ostream* os) {
    *os << c.name;
}

class SwfBlendLayer : public ::testing::TestWithParam<LayerCase> {};

TEST_P(SwfBlendLayer, ChildActsOnTheParentLayer) {
    SwfTestWriter w(100, 100);
    w.Background(0xFFFFFF);
    uint16_t below = w.Rect(0, 0, 100 * Twips, 100 * Twips, 0xC86432FF);
    uint16_t blue = w.Rect(0, 0, 100 * Twips, 100 * Twips, Blue);
    uint16_t mask = w.Rect(25 * Twips, 25 * Twips, 50 * Twips, 50 * Twips, Green);
    uint16_t sprite = w.BeginSprite();
    w.Place(blue, 1);
    w.Tag(TagPlaceObject3Code, Place3(mask, 2, GetParam().childMode));
    w.ShowFrame();
    w.EndSprite();
    w.Place(below, 1);
    w.Tag(TagPlaceObject3Code, Place3(sprite, 2, 2)); // layer
    w.ShowFrame();
    QImage image = Draw(w);
    EXPECT_PIXEL(image, 50, 50, GetParam().inside);
    EXPECT_PIXEL(image, 10, 10, GetParam().outside);
    EXPECT_PIXEL(image, 90, 90, GetParam().outside);
}

INSTANTIATE_TEST_SUITE_P(Modes, SwfBlendLayer,
                         ::testing::Values(LayerCase{"Alpha", 11, Qt::blue, QColor(200, 100, 50)},
                                           LayerCase{"Erase", 12, QColor(200, 100, 50), Qt::blue}),
                         [](const auto& info) { return std::string(info.param.name); });

namespace {

// PlaceObject3 of a new character with a filter list of one colour matrix: flags
// HasCharacter (0x02); flags2 HasFilterList (0x01); depth; id; 1 filter of type 6; its
// 20 FLOATs, little-endian.
std::vector<uint8_t> Place3ColorMatrix(uint16_t id, uint16_t depth, const SwfColorMatrix& m) {
    std::vector<uint8_t> body = {0x02,
                                 0x01,
                                 static_cast<uint8_t>(depth),
                                 static_cast<uint8_t>(depth >> 8),
                                 static_cast<uint8_t>(id),
                                 static_cast<uint8_t>(id >> 8),
                                 0x01,
                                 0x06};
    for (float v : m) {
        auto bits = std::bit_cast<uint32_t>(v);
        for (int i = 0; i < 4; ++i)
            body.push_back(static_cast<uint8_t>(bits >> (8 * i)));
    }
    return body;
}

struct MatrixCase {
    const char* name;
    SwfColorMatrix matrix;
    QColor expected; // of a red square over white
};
void PrintTo(const MatrixCase& c, std::ostream* os) {
    *os << c.name;
}

class SwfColorMatrixFilter : public ::testing::TestWithParam<MatrixCase> {};

} // namespace

TEST(SwfBlend, ColourMatrixIsReadFromTheFilterList) {
    SwfColorMatrix m{};
    for (size_t i = 0; i < m.size(); ++i)
        m[i] = static_cast<float>(i) * 0.5f - 3;
    SwfPlaceObject place = Parse(Place3ColorMatrix(4, 2, m));
    EXPECT_FALSE(place.damaged);
    ASSERT_TRUE(place.colorMatrices);
    ASSERT_EQ(place.colorMatrices->size(), 1u);
    EXPECT_EQ(place.colorMatrices->front(), m);
    EXPECT_FALSE(place.blend);
    // Cut inside the matrix.
    auto cut = Place3ColorMatrix(4, 2, m);
    cut.resize(cut.size() - 3);
    EXPECT_TRUE(Parse(cut).damaged);
}

TEST_P(SwfColorMatrixFilter, RedSquare) {
    SwfTestWriter w(100, 100);
    w.Background(0xFFFFFF);
    uint16_t red = w.Rect(20 * Twips, 20 * Twips, 60 * Twips, 60 * Twips, Red);
    w.Tag(TagPlaceObject3Code, Place3ColorMatrix(red, 1, GetParam().matrix));
    w.ShowFrame();
    QImage image = Draw(w);
    QColor got = image.pixelColor(50, 50);
    EXPECT_TRUE(Near(got, GetParam().expected, 3))
        << GetParam().name << ": " << got.name().toStdString() << ", expected "
        << GetParam().expected.name().toStdString();
    EXPECT_PIXEL(image, 10, 10, Qt::white); // the filter leaves the stage around alone
}

INSTANTIATE_TEST_SUITE_P(
    Matrices, SwfColorMatrixFilter,
    ::testing::Values(MatrixCase{"Identity",
                                 {1, 0, 0, 0, 0, 0, 1, 0, 0, 0, 0, 0, 1, 0, 0, 0, 0, 0, 1, 0},
                                 QColor(255, 0, 0)},
                      // Colours zeroed, alpha kept: the red square turns black.
                      MatrixCase{"Black",
                                 {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1, 0},
                                 QColor(0, 0, 0)},
                      // Red and blue swapped.
                      MatrixCase{"Swap",
                                 {0, 0, 1, 0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0, 0, 0, 0, 0, 1, 0},
                                 QColor(0, 0, 255)},
                      // Luminance weights in every colour row: grey of 0.3 x 255.
                      MatrixCase{"Grey",
                                 {0.3f, 0.59f, 0.11f, 0, 0, 0.3f, 0.59f, 0.11f, 0, 0,
                                  0.3f, 0.59f, 0.11f, 0, 0, 0,    0,     0,     1, 0},
                                 QColor(77, 77, 77)},
                      // Offsets: green +100, blue +300 (clamped to 255).
                      MatrixCase{"Offsets",
                                 {1, 0, 0, 0, 0, 0, 1, 0, 0, 100, 0, 0, 1, 0, 300, 0, 0, 0, 1, 0},
                                 QColor(255, 100, 255)},
                      // Half the alpha: red at half strength over white.
                      MatrixCase{"HalfAlpha",
                                 {1, 0, 0, 0, 0, 0, 1, 0, 0, 0, 0, 0, 1, 0, 0, 0, 0, 0, 0.5f, 0},
                                 QColor(255, 128, 128)}),
    [](const auto& info) { return std::string(info.param.name); });

namespace {

// PlaceObject3 of a new character with the fields that follow the blend mode: flags
// HasCharacter (0x02); flags2 HasOpaqueBackground (0x40) | HasVisible (0x20) |
// HasCacheAsBitmap (0x04) | HasBlendMode (0x02); depth; id; blend mode 0 (normal); the
// bitmap cache byte; the visibility byte; the background's RGBA.
std::vector<uint8_t> Place3Shown(uint16_t id, uint16_t depth, uint8_t visible, uint32_t rgba) {
    return {0x02,
            0x66,
            static_cast<uint8_t>(depth),
            static_cast<uint8_t>(depth >> 8),
            static_cast<uint8_t>(id),
            static_cast<uint8_t>(id >> 8),
            0x00,
            0x01,
            visible,
            static_cast<uint8_t>(rgba >> 24),
            static_cast<uint8_t>(rgba >> 16),
            static_cast<uint8_t>(rgba >> 8),
            static_cast<uint8_t>(rgba)};
}

} // namespace

TEST(SwfPlace3, VisibilityAndOpaqueBackgroundAreReadAfterTheBitmapCacheByte) {
    SwfPlaceObject place = Parse(Place3Shown(7, 3, 0, 0x11223380));
    EXPECT_FALSE(place.damaged);
    EXPECT_EQ(place.id, 7);
    ASSERT_TRUE(place.blend);
    EXPECT_EQ(*place.blend, SwfBlendMode::Normal);
    ASSERT_TRUE(place.visible);
    EXPECT_FALSE(*place.visible);
    ASSERT_TRUE(place.background);
    EXPECT_EQ(*place.background, (SwfRgba{0x11, 0x22, 0x33, 0x80}));
    // Cut inside the colour: the tag is damaged and no background is taken from it.
    auto cut = Place3Shown(7, 3, 1, 0x11223380);
    cut.resize(cut.size() - 2);
    SwfPlaceObject damaged = Parse(cut);
    EXPECT_TRUE(damaged.damaged);
    EXPECT_FALSE(damaged.background);
}

// A sprite of two small squares at opposite corners, placed with an opaque background:
// the colour fills its bounds between the squares; the same sprite placed invisible
// shows nothing at all.
TEST(SwfPlace3, AnOpaqueBackgroundFillsTheBoundsAndAnInvisibleObjectIsNotDrawn) {
    for (uint8_t visible : {uint8_t(1), uint8_t(0)}) {
        SwfTestWriter w(100, 100);
        w.Background(0xFFFFFF);
        uint16_t topLeft = w.Rect(20 * Twips, 20 * Twips, 10 * Twips, 10 * Twips, Blue);
        uint16_t bottomRight = w.Rect(70 * Twips, 70 * Twips, 10 * Twips, 10 * Twips, Blue);
        uint16_t sprite = w.BeginSprite();
        w.Place(topLeft, 1);
        w.Place(bottomRight, 2);
        w.ShowFrame();
        w.EndSprite();
        w.Tag(TagPlaceObject3Code, Place3Shown(sprite, 1, visible, 0x30C040FF));
        w.ShowFrame();
        QImage image = Draw(w);
        if (visible) {
            EXPECT_PIXEL(image, 25, 25, Qt::blue);
            EXPECT_PIXEL(image, 50, 50, QColor(0x30, 0xC0, 0x40)); // between the squares
            EXPECT_PIXEL(image, 75, 75, Qt::blue);
        } else {
            EXPECT_PIXEL(image, 25, 25, Qt::white);
            EXPECT_PIXEL(image, 50, 50, Qt::white);
        }
        EXPECT_PIXEL(image, 10, 10, Qt::white); // outside the bounds
        EXPECT_PIXEL(image, 90, 90, Qt::white);
    }
}
