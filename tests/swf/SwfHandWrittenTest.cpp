// Movies written out byte by byte from the SWF file-format tables (not with the test
// writer, which could share a misreading with the player): line styles of SWF 8
// shapes, gradient blending, buttons, bitmap smoothing and a header length one byte
// too long. The same movies are made by scripts/swfref/handmade.py for comparing
// with an independent player.

#include "platform/swf/SwfText.h"
#include "swf/SwfTestSupport.h"

#include <cctype>

using namespace omm::swf;
using namespace omm::swftest;

namespace {

// Bytes from hex digits; anything else (spaces, line breaks) is skipped.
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

std::shared_ptr<const SwfMovie> Movie(const std::vector<std::string>& parts) {
    std::vector<uint8_t> bytes;
    for (const auto& part : parts) {
        auto b = Hex(part);
        bytes.insert(bytes.end(), b.begin(), b.end());
    }
    std::string error;
    auto movie = SwfMovie::FromBytes(bytes, "hand.swf", error);
    EXPECT_TRUE(movie) << error;
    return movie;
}

QImage Draw(const std::shared_ptr<const SwfMovie>& movie) {
    SwfPlayer player;
    player.SetAutoPlay(false);
    player.SetMovieData(movie, "hand.swf");
    return player.Picture();
}

// Stage 0..2000 twips square (RECT of 5 + 4 x 12 bits), 12 frames a second, 1 frame.
const std::string Stage100 = "60 00 3e 80 00 3e 80  00 0c  01 00";
const std::string WhiteBackground = "43 02  ff ff ff";         // SetBackgroundColor
const std::string PlaceId1Depth1 = "86 06  06 01 00 01 00 00"; // PlaceObject2
const std::string ShowFrameAndEnd = "40 00  00 00";

} // namespace

TEST(SwfHandWritten, LineStyle2FlagsAreSixteenBits) {
    auto movie =
        Movie({"46 57 53 08  73 00 00 00", Stage100, WhiteBackground,
               // DefineShape4, long header, 73 bytes: id 1, shape and edge bounds, flags 0.
               "ff 14 49 00 00 00  01 00  60 00 3e 80 00 3e 80  60 00 3e 80 00 3e 80  00",
               // One fill style: solid blue.
               "01  00 00 00 ff ff",
               // Two LINESTYLE2 records. Width 200; flags 0x15 0x02: start cap round (00), join
               // bevel (01), no fill (0), no horizontal scale (1), vertical scale (0), pixel
               // hinting (1), reserved (00000), close (0), end cap square (10); colour red.
               "02  c8 00  15 02  ff 00 00 ff",
               // Width 200; flags 0x68 0x05: start cap none (01), join miter (10), has fill (1),
               // 000, reserved 00000, no close (1), end cap none (01); miter limit 3.0 (8.8);
               // fill style: solid green.
               "c8 00  68 05  00 03  00 00 ff 00 ff",
               // Shape records (4 fill bits... 1 fill bit, 2 line bits): the blue square
               // 30..70 px, then a line of style 1 along y = 10 px and one of style 2 along
               // y = 90 px, both from x = 10 to 90 px.
               "12 15 69 61 2c 79 19 07 2b 20 e4 9c 1c b3 80 d4 b2 19 07 a1 90 09 60 64 38 45 d0 "
               "c8 00 00",
               PlaceId1Depth1, ShowFrameAndEnd});
    ASSERT_TRUE(movie);
    EXPECT_TRUE(movie->Warning().empty()) << movie->Warning();
    QImage image = Draw(movie);
    EXPECT_PIXEL(image, 50, 50, Qt::blue);
    EXPECT_PIXEL(image, 50, 10, Qt::red);
    EXPECT_PIXEL(image, 50, 13, Qt::red); // 10 px wide
    EXPECT_PIXEL(image, 50, 90, Qt::green);
    EXPECT_PIXEL(image, 50, 87, Qt::green);
    EXPECT_PIXEL(image, 50, 25, Qt::white);
    EXPECT_PIXEL(image, 50, 75, Qt::white);
    // The red line starts round and ends square; the green one has no caps.
    EXPECT_PIXEL(image, 93, 6, Qt::red);
    EXPECT_PIXEL(image, 5, 5, Qt::white);
    EXPECT_PIXEL(image, 7, 10, Qt::red);
    EXPECT_PIXEL(image, 93, 90, Qt::white);
    EXPECT_PIXEL(image, 7, 90, Qt::white);
}

TEST(SwfHandWritten, MorphLineStyle2FlagsAreSixteenBits) {
    auto movie = Movie(
        {"46 57 53 08  b3 00 00 00", Stage100, WhiteBackground,
         // DefineMorphShape2, long header, 135 bytes: id 1; start, end, start edge and end
         // edge bounds (all the stage); flags 0; 71 bytes from here to the end edges.
         "3f 15 87 00 00 00  01 00",
         "60 00 3e 80 00 3e 80  60 00 3e 80 00 3e 80  60 00 3e 80 00 3e 80  60 00 3e 80 00 3e 80",
         "00  47 00 00 00",
         // One morph fill style: solid blue at both ends.
         "01  00  00 00 ff ff  00 00 ff ff",
         // Two MORPHLINESTYLE2 records. Widths 200 and 200; flags 0x10 0x00: start cap
         // round, join bevel, no fill, no scaling flags, reserved, close, end cap round;
         // start and end colour red.
         "02  c8 00 c8 00  10 00  ff 00 00 ff  ff 00 00 ff",
         // Widths 200 and 200; flags 0x60 0x01: start cap none, join miter, no fill, end
         // cap none; miter limit 2.0; start and end colour green.
         "c8 00 c8 00  60 01  00 02  00 ff 00 ff  00 ff 00 ff",
         // Start edges: the blue square 30..70 px, the red line along y = 10 px and the
         // green one along y = 90 px (1 fill bit, 2 line bits).
         "12 15 69 61 2c 79 19 07 2b 20 e4 9c 1c b3 80 d4 b2 19 07 a1 90 09 60 64 38 45 d0 c8 00 "
         "00",
         // End edges: the same six edges with moves only (no style bits).
         "00 05 69 61 2c 72 32 0e 56 41 c9 38 39 67 00 29 64 32 3a 19 00 16 06 43 84 74 32 00 00",
         // PlaceObject2 of 1 at depth 1 with ratio 0.
         "88 06  16 01 00 01 00 00 00 00", ShowFrameAndEnd});
    ASSERT_TRUE(movie);
    QImage image = Draw(movie);
    EXPECT_PIXEL(image, 50, 50, Qt::blue);
    EXPECT_PIXEL(image, 50, 10, Qt::red);
    EXPECT_PIXEL(image, 50, 90, Qt::green);
    EXPECT_PIXEL(image, 50, 25, Qt::white);
}

// Linear gradient fills over the whole 100 px stage: a DefineShape3 or 4 square with a
// gradient whose matrix maps the 32768-twip gradient square onto the 2000-twip stage.
struct GradientCase {
    const char* name;
    std::vector<std::string> movie;
    QColor middle; // at x = 50
    friend void PrintTo(const GradientCase& c, std::ostream* os) { *os << c.name; }
};

class SwfHandWrittenGradient : public ::testing::TestWithParam<GradientCase> {};

TEST_P(SwfHandWrittenGradient, MiddleColour) {
    auto movie = Movie(GetParam().movie);
    ASSERT_TRUE(movie);
    QImage image = Draw(movie);
    EXPECT_PIXEL(image, 50, 50, GetParam().middle);
    EXPECT_PIXEL(image, 50, 5, GetParam().middle); // a linear gradient is the same down x
}

INSTANTIATE_TEST_SUITE_P(
    Blending, SwfHandWrittenGradient,
    ::testing::Values(
        // Opaque red to transparent blue over white: colour and alpha blend as straight
        // channels, so the middle is half purple (127, 0, 128) at half alpha over white.
        GradientCase{"RedToTransparentBlue",
                     {"46 57 53 08  53 00 00 00", Stage100, WhiteBackground,
                      // DefineShape3, 45 bytes: id 1, bounds.
                      "2d 08  01 00  60 00 3e 80 00 3e 80",
                      // One fill: linear gradient (0x10); matrix scale 2000/32768
                      // (16.16: 0x0fa0, 17 bits) and translation 1000, 1000 twips.
                      "01  10  b5 f4 0f a0 2d f4 3e 80",
                      // Pad spread, normal interpolation, 2 stops: 0 red, 255 blue alpha 0.
                      "02  00 ff 00 00 ff  ff 00 00 ff 00",
                      // No line styles; records: the 0..2000 twip square with fill 1.
                      "00  10 14 27 a1 f4 3a 5f 43 a2 0c 3a 60 c0 00", PlaceId1Depth1,
                      ShowFrameAndEnd},
                     QColor(191, 127, 191)},
        // Red to green blended in linear RGB (interpolation mode 1, SWF 8): the middle
        // is 0.5 in linear light on both channels, 188 in sRGB.
        GradientCase{"LinearRgb",
                     {"46 57 53 08  5b 00 00 00", Stage100, WhiteBackground,
                      // DefineShape4, 53 bytes: id 1, shape and edge bounds, flags 0.
                      "f5 14  01 00  60 00 3e 80 00 3e 80  60 00 3e 80 00 3e 80  00",
                      "01  10  b5 f4 0f a0 2d f4 3e 80",
                      // Pad spread, linear RGB (01), 2 stops: 0 red, 255 green.
                      "12  00 ff 00 00 ff  ff 00 ff 00 ff",
                      "00  10 14 27 a1 f4 3a 5f 43 a2 0c 3a 60 c0 00", PlaceId1Depth1,
                      ShowFrameAndEnd},
                     QColor(188, 188, 0)}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(SwfHandWritten, ButtonsShowTheirUpState) {
    auto movie =
        Movie({"46 57 53 08  cc 00 00 00", Stage100, WhiteBackground,
               // Three DefineShape squares: 1 red and 2 green at 0..600 twips, 3 blue at
               // -200..800 twips.
               "9c 00  01 00  58 00 4b 00 01 2c 00  01 00 ff 00 00 00  10 14 27 91 2c 72 a5 8e 4b "
               "51 cb 6a 00",
               "9c 00  02 00  58 00 4b 00 01 2c 00  01 00 00 ff 00 00  10 14 27 91 2c 72 a5 8e 4b "
               "51 cb 6a 00",
               "9e 00  03 00  5f 38 64 1c e1 90 00  01 00 00 00 ff 00  10 15 33 89 c7 91 f4 72 be "
               "8e 48 31 cb "
               "06 00",
               // DefineButton 4: records (flags hit/down/over/up, character, depth, matrix):
               // up -> 1 at depth 1, over+down -> 2 at depth 2, hit -> 3 at depth 3; end; no
               // actions.
               "d6 01  04 00  01 01 00 01 00 00  06 02 00 02 00 00  08 03 00 03 00 00  00  00",
               // DefineButtonCxform for button 4: CXFORM, add terms only, 9 bits each: red
               // -128, green 0, blue +128.
               "c7 05  04 00  a7 00 00 40 00",
               // DefineButton2 5: not a menu, no actions; the same records, each with an empty
               // CXFORMWITHALPHA.
               "9b 08  05 00  00  00 00  01 01 00 01 00 00 00  06 02 00 02 00 00 00  "
               "08 03 00 03 00 00 00  00",
               // PlaceObject2: button 4 at depth 1 moved to 400,400 twips; button 5 at depth 2
               // moved to 1200,1200 twips.
               "89 06  06 01 00 04 00  14 c8 32 00", "89 06  06 02 00 05 00  18 96 09 60",
               ShowFrameAndEnd});
    ASSERT_TRUE(movie);
    QImage image = Draw(movie);
    EXPECT_PIXEL(image, 35, 35, QColor(127, 0, 128)); // tinted   // DefineButton's up state
    EXPECT_PIXEL(image, 75, 75, Qt::red);             // DefineButton2's up state
    EXPECT_PIXEL(image, 17, 17, Qt::white);           // the hit area is never drawn
    EXPECT_PIXEL(image, 57, 57, Qt::white);
}

// A 2x2 black and white checker (DefineBitsLossless2, ARGB, zlib) filled 40 times
// enlarged over an 80 px stage: smoothed, the pixel 10 px left of the middle of the top
// row is a blend; unsmoothed it is black.
struct SmoothingCase {
    const char* name;
    uint8_t version;
    uint8_t fillType;
    bool smoothed;
    bool wraps; // a smoothed repeating fill blends the left edge with the right one
    friend void PrintTo(const SmoothingCase& c, std::ostream* os) { *os << c.name; }
};

class SwfHandWrittenSmoothing : public ::testing::TestWithParam<SmoothingCase> {};

TEST_P(SwfHandWrittenSmoothing, BitmapFill) {
    char version[8], fill[8];
    std::snprintf(version, sizeof version, "%02x", GetParam().version);
    std::snprintf(fill, sizeof fill, "%02x", GetParam().fillType);
    auto movie = Movie(
        {std::string("46 57 53 ") + version + " 64 00 00 00",
         // Stage 0..1600 twips (RECT of 5 + 4 x 11 bits), 12 frames a second, 1 frame; grey.
         "60 00 32 00 00 32 00  00 0c  01 00", "43 02  80 80 80",
         // DefineBitsLossless2 (23 bytes): id 1, format 5, 2 x 2, zlib data
         // of the ARGB pixels ff000000 ffffffff / ffffffff ff000000.
         "17 09  01 00  05  02 00  02 00", "78 9c fb cf c0 c0 f0 1f 06 80 6c 00 57 b8 09 f7",
         // DefineShape3 2: one bitmap fill of bitmap 1, matrix scale 800 (16.16 in 27
         // bits), then the 0..1600 twip square.
         "25 08  02 00  60 00 32 00 00 32 00  01", fill, "01 00  ed 90 00 00 32 00 00 00 00  00",
         "10 14 27 a1 90 3a 59 03 a2 70 3a 67 00 00", "86 06  06 01 00 02 00 00", ShowFrameAndEnd});
    ASSERT_TRUE(movie);
    QImage image = Draw(movie);
    EXPECT_PIXEL(image, 20, 20, Qt::black); // texel centres
    EXPECT_PIXEL(image, 60, 20, Qt::white);
    int grey = qGray(image.pixel(30, 20));
    if (GetParam().smoothed) {
        EXPECT_GT(grey, 40) << "a smoothed fill blends neighbouring texels";
        EXPECT_LT(grey, 100);
    } else {
        EXPECT_EQ(grey, 0) << "an unsmoothed fill keeps texels hard";
    }
    int edge = qGray(image.pixel(2, 20));
    if (GetParam().wraps) {
        EXPECT_GT(edge, 60) << "the first column blends with the last texel";
        EXPECT_LT(edge, 160);
    } else {
        EXPECT_LE(edge, 8) << "the first column keeps the colour of the first texel";
    }
}

INSTANTIATE_TEST_SUITE_P(
    Versions, SwfHandWrittenSmoothing,
    ::testing::Values(SmoothingCase{"Swf8ClippedSmoothed", 8, 0x41, true, false},
                      SmoothingCase{"Swf8ClippedHard", 8, 0x43, false, false},
                      SmoothingCase{"Swf8RepeatingSmoothed", 8, 0x40, true, true},
                      SmoothingCase{"Swf8RepeatingHard", 8, 0x42, false, false},
                      SmoothingCase{"Swf7NeverSmoothed", 7, 0x41, false, false},
                      SmoothingCase{"Swf7RepeatingNeverSmoothed", 7, 0x40, false, false}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(SwfHandWritten, AHeaderOneByteLongIsNotCutShort) {
    const std::string body =
        // Stage 0..1600 twips, 12 frames a second, 1 frame.
        "60 00 32 00 00 32 00  00 0c  01 00"
        // DefineShape 1: orange square 200..1200 twips.
        "9e 00  01 00  60 64 25 80 64 25 80  01 00 ff 80 00 00"
        "10 15 2c 86 47 91 f4 72 be 8e 48 31 cb 06 00"
        "86 06  06 01 00 01 00 00  40 00";
    // The file holds 63 bytes; the header says 64.
    auto whole = Movie({"46 57 53 06  40 00 00 00", body, "00 00"});
    ASSERT_TRUE(whole);
    EXPECT_EQ(whole->Warning().find("cut short"), std::string::npos) << whole->Warning();
    EXPECT_EQ(whole->FrameCount(), 1u);
    EXPECT_PIXEL(Draw(whole), 30, 30, QColor(255, 128, 0));
    // Without its End tag the same movie is cut short indeed.
    auto cut = Movie({"46 57 53 06  40 00 00 00", body});
    ASSERT_TRUE(cut);
    EXPECT_NE(cut->Warning().find("cut short"), std::string::npos) << cut->Warning();
}

// A bitmap fill larger than its bitmap: the 2 x 2 bitmap (black, white / white, black)
// scaled to 40 x 40 px in the corner of an 80 x 80 px square. A clipped fill repeats
// the edge pixels of the bitmap outward; a repeating one tiles it. Samples sit near
// texel centres (texels are 20 px), where smoothing changes nothing.
struct OutsideCase {
    const char* name;
    uint8_t fillType;
    QColor right;  // at 49, 9: beyond the right edge of the first row
    QColor below;  // at 9, 49: below the first column
    QColor corner; // at 49, 49: beyond the bottom right texel
    friend void PrintTo(const OutsideCase& c, std::ostream* os) { *os << c.name; }
};

class SwfHandWrittenOutside : public ::testing::TestWithParam<OutsideCase> {};

TEST_P(SwfHandWrittenOutside, BitmapFill) {
    char fill[8];
    std::snprintf(fill, sizeof fill, "%02x", GetParam().fillType);
    auto movie = Movie(
        {"46 57 53 08 63 00 00 00",
         // Stage 0..1600 twips, 12 frames a second, 1 frame; grey background.
         "60 00 32 00 00 32 00  00 0c  01 00", "43 02  80 80 80",
         // DefineBitsLossless2 (23 bytes): id 1, format 5, 2 x 2, zlib data
         // of the ARGB pixels ff000000 ffffffff / ffffffff ff000000.
         "17 09  01 00  05  02 00  02 00", "78 9c fb cf c0 c0 f0 1f 06 80 6c 00 57 b8 09 f7",
         // DefineShape3 2 (36 bytes): one bitmap fill of bitmap 1, matrix scale 400 (16.16
         // in 26 bits, no translation). Then the 0..1600 twip square.
         "24 08  02 00  60 00 32 00 00 32 00  01", fill, "01 00  e9 90 00 00 64 00 00 00  00",
         "10 14 27 a1 90 3a 59 03 a2 70 3a 67 00 00", "86 06  06 01 00 02 00 00", ShowFrameAndEnd});
    ASSERT_TRUE(movie);
    QImage image = Draw(movie);
    EXPECT_PIXEL(image, 9, 9, Qt::black); // the bitmap itself
    EXPECT_PIXEL(image, 49, 9, GetParam().right);
    EXPECT_PIXEL(image, 9, 49, GetParam().below);
    EXPECT_PIXEL(image, 49, 49, GetParam().corner);
}

INSTANTIATE_TEST_SUITE_P(
    FillTypes, SwfHandWrittenOutside,
    ::testing::Values(OutsideCase{"ClippedSmoothed", 0x41, Qt::white, Qt::white, Qt::black},
                      OutsideCase{"ClippedHard", 0x43, Qt::white, Qt::white, Qt::black},
                      OutsideCase{"RepeatingSmoothed", 0x40, Qt::black, Qt::black, Qt::black},
                      OutsideCase{"RepeatingHard", 0x42, Qt::black, Qt::black, Qt::black}),
    [](const auto& info) { return std::string(info.param.name); });

// Radial (0x12) and focal (0x13) gradient fills over the whole 100 px stage: the
// gradient circle of radius 16384 twips is mapped onto a 50 px circle round the centre.
// Opaque red at ratio 0 to opaque blue at 255, pad spread.
struct RadialCase {
    const char* name;
    std::vector<std::string> movie;
    QColor centre; // at 50, 50
    QColor right;  // at 75, 50: half way out, and the focal point of the focal gradient
    friend void PrintTo(const RadialCase& c, std::ostream* os) { *os << c.name; }
};

class SwfHandWrittenRadial : public ::testing::TestWithParam<RadialCase> {};

TEST_P(SwfHandWrittenRadial, Colours) {
    auto movie = Movie(GetParam().movie);
    ASSERT_TRUE(movie);
    QImage image = Draw(movie);
    EXPECT_PIXEL(image, 50, 50, GetParam().centre);
    EXPECT_PIXEL(image, 75, 50, GetParam().right);
    EXPECT_PIXEL(image, 2, 2, Qt::blue); // outside the circle: the last stop, padded
}

INSTANTIATE_TEST_SUITE_P(
    Kinds, SwfHandWrittenRadial,
    ::testing::Values(RadialCase{"Radial",
                                 {"46 57 53 08  53 00 00 00", Stage100, WhiteBackground,
                                  // DefineShape3, 45 bytes: id 1, bounds.
                                  "2d 08  01 00  60 00 3e 80 00 3e 80",
                                  // One fill: radial gradient (0x12); matrix scale 2000/32768
                                  // (16.16: 0x0fa0, 17 bits) and translation 1000, 1000 twips.
                                  "01  12  b5 f4 0f a0 2d f4 3e 80",
                                  // Pad spread, normal interpolation, 2 stops: 0 red, 255 blue.
                                  "02  00 ff 00 00 ff  ff 00 00 ff ff",
                                  // No line styles; records: the 0..2000 twip square with fill 1.
                                  "00  10 14 27 a1 f4 3a 5f 43 a2 0c 3a 60 c0 00", PlaceId1Depth1,
                                  ShowFrameAndEnd},
                                 Qt::red,
                                 QColor(127, 0, 128)},
                      // The focal point half way to the right edge of the circle (FIXED8 0.5): red
                      // there; the centre is a third of the way from it to the circle.
                      RadialCase{"Focal",
                                 {"46 57 53 08  55 00 00 00", Stage100, WhiteBackground,
                                  // DefineShape3, 47 bytes.
                                  "2f 08  01 00  60 00 3e 80 00 3e 80",
                                  "01  13  b5 f4 0f a0 2d f4 3e 80",
                                  "02  00 ff 00 00 ff  ff 00 00 ff ff",
                                  // Focal point 0.5 (8.8 little-endian).
                                  "80 00", "00  10 14 27 a1 f4 3a 5f 43 a2 0c 3a 60 c0 00",
                                  PlaceId1Depth1, ShowFrameAndEnd},
                                 QColor(170, 0, 85),
                                 Qt::red}),
    [](const auto& info) { return std::string(info.param.name); });

// DefineShape4's UsesFillWindingRule: two squares of one fill, both drawn clockwise,
// overlap between 40 and 60 pixels. The non-zero rule fills the overlap; without the
// flag the even-odd rule leaves it empty.
struct WindingCase {
    const char* name;
    std::string flags; // the byte after the edge bounds
    QColor overlap;
};
void PrintTo(const WindingCase& c, std::ostream* os) {
    *os << c.name;
}

class SwfHandWrittenWinding : public ::testing::TestWithParam<WindingCase> {};

TEST_P(SwfHandWrittenWinding, OverlapOfOneFill) {
    auto movie =
        Movie({"46 57 53 08  5b 00 00 00", Stage100, WhiteBackground,
               // DefineShape4, 53 bytes: id 1, shape and edge bounds 400..1600 twips.
               "f5 14  01 00  60 c8 32 00 c8 32 00  60 c8 32 00 c8 32 00", GetParam().flags,
               // One fill style, solid blue; no line styles; 1 fill bit, 0 line bits.
               "01  00 00 00 ff ff  00  10",
               // Move to 400,400 with fill1 = 1; lines +800 x, +800 y, -800 x, -800 y;
               // move to 800,800; the same four lines; end of shape.
               "15 4c 83 21 e4 64 1c ac 83 92 70 72 ce 00 56 c8 19 07 23 20 e5 64 1c 93 "
               "83 96 70 00",
               PlaceId1Depth1, ShowFrameAndEnd});
    ASSERT_TRUE(movie);
    QImage image = Draw(movie);
    EXPECT_PIXEL(image, 30, 30, Qt::blue);
    EXPECT_PIXEL(image, 70, 70, Qt::blue);
    EXPECT_PIXEL(image, 30, 70, Qt::white);
    EXPECT_PIXEL(image, 50, 50, GetParam().overlap);
}

INSTANTIATE_TEST_SUITE_P(Rules, SwfHandWrittenWinding,
                         ::testing::Values(WindingCase{"NonZero", "04", Qt::blue},
                                           WindingCase{"EvenOdd", "00", Qt::white}),
                         [](const auto& info) { return std::string(info.param.name); });
