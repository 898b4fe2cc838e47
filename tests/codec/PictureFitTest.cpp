// Putting a picture of another shape on the device screen: the geometry of each fit for
// sources of every shape (a table), and the pictures FitPicture makes from it.

#include <gtest/gtest.h>

#include <cstring>

#include "codec/CodecPictures.h"
#include "codec/uGraphicStretch.h"
#include "codec/uPictureFit.h"

// How a failing comparison shows a geometry.
void PrintTo(const TFitGeometry& g, std::ostream* out) {
    *out << "source " << g.SourceLeft << "," << g.SourceTop << " " << g.SourceWidth << "x"
         << g.SourceHeight << " -> screen " << g.Left << "," << g.Top << " " << g.Width << "x"
         << g.Height;
}

namespace {

struct TGeometryCase {
    const char* Name;
    int SourceWidth, SourceHeight;
    TPixelAspect Aspect;
    int ScreenWidth, ScreenHeight;
    TPictureFit Fit;
    TFitGeometry Expected;
};

constexpr TPictureFit Stretch = TPictureFit::Stretch;
constexpr TPictureFit Letterbox = TPictureFit::Letterbox;
constexpr TPictureFit Crop = TPictureFit::Crop;

const TGeometryCase GeometryCases[] = {
    // Stretch always maps the whole source onto the whole screen.
    {"StretchWide", 640, 360, {1, 1}, 320, 240, Stretch, {0, 0, 640, 360, 0, 0, 320, 240}},
    {"StretchPortrait", 480, 640, {1, 1}, 320, 240, Stretch, {0, 0, 480, 640, 0, 0, 320, 240}},
    {"StretchAnamorphic", 480, 480, {16, 9}, 320, 240, Stretch, {0, 0, 480, 480, 0, 0, 320, 240}},
    // The screen's own shape: every fit fills it.
    {"LetterboxSameShape", 640, 480, {1, 1}, 320, 240, Letterbox, {0, 0, 640, 480, 0, 0, 320, 240}},
    {"CropSameShape", 640, 480, {1, 1}, 320, 240, Crop, {0, 0, 640, 480, 0, 0, 320, 240}},
    // 720x480 of pixels 8:9 shows 640x480, the screen's shape.
    {"LetterboxDvdPixels", 720, 480, {8, 9}, 320, 240, Letterbox, {0, 0, 720, 480, 0, 0, 320, 240}},
    {"CropDvdPixels", 720, 480, {8, 9}, 320, 240, Crop, {0, 0, 720, 480, 0, 0, 320, 240}},
    // 16:9: bars above and below, or the sides cut.
    {"LetterboxWide", 640, 360, {1, 1}, 320, 240, Letterbox, {0, 0, 640, 360, 0, 30, 320, 180}},
    {"CropWide", 640, 360, {1, 1}, 320, 240, Crop, {80, 0, 480, 360, 0, 0, 320, 240}},
    // Portrait: bars left and right, or the top and bottom cut.
    {"LetterboxPortrait", 480, 640, {1, 1}, 320, 240, Letterbox, {0, 0, 480, 640, 70, 0, 180, 240}},
    {"CropPortrait", 480, 640, {1, 1}, 320, 240, Crop, {0, 140, 480, 360, 0, 0, 320, 240}},
    // A square picture of pixels 16:9 shows 16:9.
    {"LetterboxAnamorphic",
     480,
     480,
     {16, 9},
     320,
     240,
     Letterbox,
     {0, 0, 480, 480, 0, 30, 320, 180}},
    {"CropAnamorphic", 480, 480, {16, 9}, 320, 240, Crop, {60, 0, 360, 480, 0, 0, 320, 240}},
    // An unreduced aspect means the same.
    {"LetterboxUnreducedAspect",
     480,
     480,
     {32, 18},
     320,
     240,
     Letterbox,
     {0, 0, 480, 480, 0, 30, 320, 180}},
    // The small screen of LM52 and LM41.
    {"LetterboxWideSmallScreen",
     640,
     360,
     {1, 1},
     144,
     112,
     Letterbox,
     {0, 0, 640, 360, 0, 15, 144, 81}},
    {"CropPortraitSmallScreen",
     480,
     640,
     {1, 1},
     144,
     112,
     Crop,
     {0, 133, 480, 373, 0, 0, 144, 112}},
    // An odd pixel left over goes below (or right of) the picture.
    {"LetterboxOddRest", 300, 100, {1, 1}, 320, 240, Letterbox, {0, 0, 300, 100, 0, 66, 320, 107}},
    // Extreme shapes keep at least one pixel.
    {"LetterboxThinLine", 10000, 1, {1, 1}, 320, 240, Letterbox, {0, 0, 10000, 1, 0, 119, 320, 1}},
    {"CropThinLine", 10000, 1, {1, 1}, 320, 240, Crop, {4999, 0, 1, 1, 0, 0, 320, 240}},
    // No aspect (0 or negative) means square pixels.
    {"LetterboxNoAspect", 640, 360, {0, 0}, 320, 240, Letterbox, {0, 0, 640, 360, 0, 30, 320, 180}},
    {"CropNegativeAspect", 640, 360, {-4, 3}, 320, 240, Crop, {80, 0, 480, 360, 0, 0, 320, 240}},
};

class PictureFitGeometry : public ::testing::TestWithParam<TGeometryCase> {};

TEST_P(PictureFitGeometry, PlacesThePictureAsTheFitSays) {
    const TGeometryCase& c = GetParam();
    EXPECT_EQ(
        FitGeometry(c.SourceWidth, c.SourceHeight, c.Aspect, c.ScreenWidth, c.ScreenHeight, c.Fit),
        c.Expected);
}

INSTANTIATE_TEST_SUITE_P(Shapes, PictureFitGeometry, ::testing::ValuesIn(GeometryCases),
                         [](const auto& info) { return std::string(info.param.Name); });

TEST(PictureFitNames, EveryFitHasANameThatParsesBack) {
    for (TPictureFit fit : {Stretch, Letterbox, Crop})
        EXPECT_EQ(ParsePictureFit(PictureFitName(fit)), fit);
    EXPECT_EQ(PictureFitName(Stretch), std::string("stretch"));
    EXPECT_EQ(PictureFitName(Letterbox), std::string("letterbox"));
    EXPECT_EQ(PictureFitName(Crop), std::string("crop"));
    EXPECT_EQ(ParsePictureFit("LetterBox"), Letterbox);
    EXPECT_EQ(ParsePictureFit("fill"), std::nullopt);
    EXPECT_EQ(ParsePictureFit(""), std::nullopt);
}

// The rows Left..Left+Width of Rows of Picture, as their own picture.
TBitmap part(const TBitmap& Picture, int Left, int Top, int Width, int Height) {
    TBitmap out(Width, Height);
    for (int r = 0; r < Height; ++r)
        std::memcpy(out.ScanLine(r), Picture.ScanLine(Top + r) + size_t(Left) * 3,
                    size_t(Width) * 3);
    return out;
}

bool allZero(const TBitmap& Picture, int Left, int Top, int Width, int Height) {
    for (int r = Top; r < Top + Height; ++r)
        for (int x = Left * 3; x < (Left + Width) * 3; ++x)
            if (Picture.ScanLine(r)[x] != 0)
                return false;
    return true;
}

TEST(PictureFitPicture, StretchIsTheScalerItself) {
    const TBitmap source = codectest::Noise(200, 120, 7);
    TBitmap expected = source, fitted = source;
    TGraphicStretch a, b;
    a.Stretch(expected, 320, 240);
    FitPicture(fitted, b, 320, 240, Stretch, {16, 9});
    EXPECT_EQ(fitted, expected);
}

TEST(PictureFitPicture, LetterboxScalesTheWholePictureBetweenBlackBars) {
    const TBitmap source = codectest::Noise(640, 360, 3);
    TBitmap content = source, fitted = source;
    TGraphicStretch a, b;
    a.Stretch(content, 320, 180);
    FitPicture(fitted, b, 320, 240, Letterbox, {1, 1});
    ASSERT_EQ(fitted.Width(), 320);
    ASSERT_EQ(fitted.Height(), 240);
    EXPECT_TRUE(allZero(fitted, 0, 0, 320, 30)) << "the bar above is black";
    EXPECT_TRUE(allZero(fitted, 0, 210, 320, 30)) << "the bar below is black";
    EXPECT_EQ(part(fitted, 0, 30, 320, 180), content);

    // Portrait: bars on the sides.
    const TBitmap tall = codectest::Gradient(480, 640);
    TBitmap tallContent = tall, tallFitted = tall;
    a.Stretch(tallContent, 180, 240);
    FitPicture(tallFitted, b, 320, 240, Letterbox, {1, 1});
    EXPECT_TRUE(allZero(tallFitted, 0, 0, 70, 240));
    EXPECT_TRUE(allZero(tallFitted, 250, 0, 70, 240));
    EXPECT_EQ(part(tallFitted, 70, 0, 180, 240), tallContent);
}

TEST(PictureFitPicture, CropScalesTheCentreToTheWholeScreen) {
    const TBitmap source = codectest::Noise(640, 360, 11);
    TBitmap centre = part(source, 80, 0, 480, 360), fitted = source;
    TGraphicStretch a, b;
    a.Stretch(centre, 320, 240);
    FitPicture(fitted, b, 320, 240, Crop, {1, 1});
    EXPECT_EQ(fitted, centre);
}

// Pictures of 16 bits per pixel (the live capture's) are widened first, as the scaler does.
TEST(PictureFitPicture, SixteenBitPicturesAreTakenToo) {
    TBitmap wide(64, 36, TPixelFormat::Rgb555);
    for (size_t i = 0; i < wide.DataSize(); ++i)
        wide.Data()[i] = uint8_t(i * 37 % 251);
    TBitmap expected = wide, fitted = wide;
    expected.ConvertTo24();
    TGraphicStretch a, b;
    a.Stretch(expected, 32, 18);
    FitPicture(fitted, b, 32, 24, Letterbox, {1, 1});
    ASSERT_EQ(fitted.Format(), TPixelFormat::Bgr24);
    EXPECT_TRUE(allZero(fitted, 0, 0, 32, 3));
    EXPECT_TRUE(allZero(fitted, 0, 21, 32, 3));
    EXPECT_EQ(part(fitted, 0, 3, 32, 18), expected);
}

} // namespace
