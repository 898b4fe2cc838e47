// Drawing: pixels at known points of movies written for the purpose.

#include "platform/swf/SwfText.h"
#include "swf/SwfTestSupport.h"

#include <QBuffer>
#include <QSemaphore>
#include <QThread>
#include <QThreadPool>

using namespace omm::swf;
using namespace omm::swftest;

namespace {

// Loads the writer's movie into a fresh player and returns the picture of its current frame, here
// frame 0. The player ends with the call.
QImage Draw(const SwfTestWriter& w) {
    SwfPlayer player;
    Open(player, w);
    return player.Picture();
}

// Encodes through Qt's JPEG writer. If encoding fails the test is marked failed, but the function
// still returns whatever bytes the buffer holds.
std::vector<uint8_t> JpegOf(const QImage& image, int quality = 95) {
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    EXPECT_TRUE(image.save(&buffer, "JPEG", quality));
    return {bytes.begin(), bytes.end()};
}

// Red top left, green top right, blue bottom left, yellow bottom right. Side 2 gives one pixel of
// each colour, in row order red, green, blue, yellow.
QImage Quadrants(int side) {
    QImage image(side, side, QImage::Format_RGB32);
    for (int y = 0; y < side; ++y)
        for (int x = 0; x < side; ++x)
            image.setPixel(x, y,
                           x < side / 2 ? (y < side / 2 ? qRgb(255, 0, 0) : qRgb(0, 0, 255))
                                        : (y < side / 2 ? qRgb(0, 255, 0) : qRgb(255, 255, 0)));
    return image;
}

} // namespace

TEST(SwfRender, SolidShapesInDepthOrderOverTheBackground) {
    SwfTestWriter w(100, 100);
    w.Background(0x123456);
    // The red square covers 10..60 on each axis and the blue one 40..90, so both cover (50, 50).
    uint16_t red = w.Rect(10 * Twips, 10 * Twips, 50 * Twips, 50 * Twips, Red);
    uint16_t blue = w.Rect(40 * Twips, 40 * Twips, 50 * Twips, 50 * Twips, Blue, 1);
    // Blue is placed before red, yet depth alone decides the stacking: depth 2 is drawn over depth
    // 1.
    w.Place(blue, 2);
    w.Place(red, 1);
    w.ShowFrame();
    QImage image = Draw(w);
    ASSERT_EQ(image.size(), QSize(100, 100));
    // (5, 5) and (95, 20) lie outside both squares and show the background colour.
    EXPECT_PIXEL(image, 5, 5, QColor(0x12, 0x34, 0x56));
    EXPECT_PIXEL(image, 20, 20, Qt::red);
    EXPECT_PIXEL(image, 50, 50, Qt::blue); // the higher depth covers the lower
    EXPECT_PIXEL(image, 80, 80, Qt::blue);
    EXPECT_PIXEL(image, 95, 20, QColor(0x12, 0x34, 0x56));
}

TEST(SwfRender, AHoleDrawnWithTheOtherFillSideStaysEmpty) {
    SwfTestWriter w(100, 100);
    ShapeBuilder s;
    s.fills.push_back(Fill::Color(Green));
    // The outer square covers 10..90 with fill style 1.
    s.Rect(10 * Twips, 10 * Twips, 80 * Twips, 80 * Twips, 1);
    // Inner square drawn the same way round but with the fill on the other side.
    s.MoveTo(30 * Twips, 30 * Twips);
    // Putting style 1 on the fill-0 side of the inner square makes the two outlines cancel over
    // 30..70. The square is left unfilled and shows the default white background.
    s.Style(1, 0, -1);
    s.LineTo(70 * Twips, 30 * Twips);
    s.LineTo(70 * Twips, 70 * Twips);
    s.LineTo(30 * Twips, 70 * Twips);
    s.LineTo(30 * Twips, 30 * Twips);
    w.Place(w.DefineShape(s), 1);
    w.ShowFrame();
    QImage image = Draw(w);
    EXPECT_PIXEL(image, 20, 20, Qt::green);
    EXPECT_PIXEL(image, 50, 50, Qt::white);
    EXPECT_PIXEL(image, 80, 50, Qt::green);
}

TEST(SwfRender, EdgesInAnyOrderStillCloseTheShape) {
    // The four sides of a square given as two disjoint pieces, second piece first.
    SwfTestWriter w(100, 100);
    ShapeBuilder s;
    s.fills.push_back(Fill::Color(Red));
    s.MoveTo(80 * Twips, 80 * Twips);
    // Fill style 1 on the fill-1 side. The pieces meet only at (20, 20) and (80, 80), so the
    // renderer must join edges by their end points to close the region.
    s.Style(0, 1, 0);
    s.LineTo(20 * Twips, 80 * Twips);
    s.LineTo(20 * Twips, 20 * Twips);
    s.MoveTo(20 * Twips, 20 * Twips);
    s.LineTo(80 * Twips, 20 * Twips);
    s.LineTo(80 * Twips, 80 * Twips);
    w.Place(w.DefineShape(s), 1);
    w.ShowFrame();
    QImage image = Draw(w);
    EXPECT_PIXEL(image, 50, 50, Qt::red);
    EXPECT_PIXEL(image, 25, 75, Qt::red);
    EXPECT_PIXEL(image, 10, 10, Qt::white);
}

TEST(SwfRender, DefineShape4LineStylesOneAfterAnother) {
    // Each LINESTYLE2 is 16 bits of flags: a misread of the first shifts the others.
    SwfTestWriter w(100, 100, 12, 8);
    ShapeBuilder s;
    s.fills.push_back(Fill::Color(Blue));
    Line bevel{6 * Twips, Red};
    bevel.join = 1;
    bevel.endCap = 2;
    Line miter{6 * Twips, Green};
    miter.join = 2;
    miter.startCap = 1;
    miter.endCap = 1;
    miter.noClose = true;
    // Three styles with different joins and caps. Line style 2 sets startCap, endCap and noClose,
    // so its flag word differs from the other two.
    s.lines = {bevel, miter, {6 * Twips, Black}};
    s.Rect(30 * Twips, 30 * Twips, 40 * Twips, 40 * Twips, 1);
    for (int i = 0; i < 3; ++i) {
        s.MoveTo(10 * Twips, (10 + 40 * i) * Twips);
        // Line i + 1 draws the horizontal at y 10, 50 and 90. A shifted style list would change
        // those colours.
        s.Style(0, 0, i + 1);
        s.LineTo(90 * Twips, (10 + 40 * i) * Twips);
    }
    w.Place(w.DefineShape(s, 4), 1);
    w.ShowFrame();
    QImage image = Draw(w);
    EXPECT_PIXEL(image, 50, 10, Qt::red);
    EXPECT_PIXEL(image, 50, 50, Qt::green); // over the blue square
    EXPECT_PIXEL(image, 50, 90, Qt::black);
    // (35, 60) lies inside the blue square, below the 6-pixel green line at y 47..53. (50, 25)
    // lies between the lines and outside the square.
    EXPECT_PIXEL(image, 35, 60, Qt::blue);
    EXPECT_PIXEL(image, 50, 25, Qt::white);
}

TEST(SwfRender, AnOutlineEndingWhereItBeganIsJoinedThere) {
    // Its two ends differ in cap, so each end gets its own; where the outline began it
    // is mitred like its other corners, not capped.
    SwfTestWriter w(100, 100, 12, 8);
    ShapeBuilder s;
    Line miter{10 * Twips, Red};
    miter.join = 2;
    miter.startCap = 0;
    miter.endCap = 2;
    s.lines = {miter};
    // The last argument selects line style 1 with no fill. With a 10-pixel line the outer edges of
    // the stroke lie at 15 and 85.
    s.Rect(20 * Twips, 20 * Twips, 60 * Twips, 60 * Twips, 0, 1); // starts top left
    w.Place(w.DefineShape(s, 4), 1);
    w.ShowFrame();
    QImage image = Draw(w);
    // (84, 15) lies in the corner's tip that only a mitre reaches; a bevel would cut it off.
    EXPECT_PIXEL(image, 84, 15, Qt::red);   // a corner in the middle of the outline
    EXPECT_PIXEL(image, 15, 15, Qt::red);   // the corner where it began
    // (12, 20) lies outside the stroke's 15..85 span, so red there could only come from a cap.
    EXPECT_PIXEL(image, 12, 20, Qt::white); // no square cap sticks out there
    EXPECT_PIXEL(image, 50, 50, Qt::white);
}

TEST(SwfRender, CurvesAndLines) {
    SwfTestWriter w(100, 100);
    ShapeBuilder s;
    s.fills.push_back(Fill::Color(Blue));
    s.lines.push_back({4 * Twips, Black});
    // A lens: two quadratic curves between (10,50) and (90,50).
    s.MoveTo(10 * Twips, 50 * Twips);
    s.Style(0, 1, 0);
    // Each curve's peak sits halfway between its ends and its control point: 0.25 * 50 + 0.5 * 10
    // + 0.25 * 50 = 30. The lens therefore spans y 30..70.
    s.CurveTo(50 * Twips, 10 * Twips, 90 * Twips, 50 * Twips);
    s.CurveTo(50 * Twips, 90 * Twips, 10 * Twips, 50 * Twips);
    // A thick black line along the bottom.
    s.MoveTo(0, 95 * Twips);
    s.Style(0, 0, 1);
    s.LineTo(100 * Twips, 95 * Twips);
    w.Place(w.DefineShape(s), 1);
    w.ShowFrame();
    QImage image = Draw(w);
    EXPECT_PIXEL(image, 50, 50, Qt::blue);
    EXPECT_PIXEL(image, 50, 35, Qt::blue);
    // (15, 30) lies inside the control box from (10, 10) to (90, 50) but above the curve.
    EXPECT_PIXEL(image, 15, 30, Qt::white); // outside the curve, inside its control box
    EXPECT_PIXEL(image, 50, 95, Qt::black);
    // (50, 85) lies below the lens, which ends at y 70, and above the 4-pixel line at 93..97.
    EXPECT_PIXEL(image, 50, 85, Qt::white);
}

TEST(SwfRender, LinearAndRadialGradients) {
    SwfTestWriter w(200, 100);
    ShapeBuilder s;
    Fill linear{Fill::Linear};
    linear.stops = {{0, Red}, {255, Blue}};
    // The gradient square (32768 twips) scaled to 100 pixels, centred on x = 50.
    linear.matrix =
        Matrix::Scale(100.0 * Twips / 32768, 100.0 * Twips / 32768, 50 * Twips, 50 * Twips);
    Fill radial{Fill::Radial};
    radial.stops = {{0, Green}, {255, Black}};
    radial.matrix =
        Matrix::Scale(100.0 * Twips / 32768, 100.0 * Twips / 32768, 150 * Twips, 50 * Twips);
    s.fills = {linear, radial};
    s.Rect(0, 0, 100 * Twips, 100 * Twips, 1);
    s.Rect(100 * Twips, 0, 100 * Twips, 100 * Twips, 2);
    w.Place(w.DefineShape(s), 1);
    w.ShowFrame();
    QImage image = Draw(w);
    EXPECT_PIXEL(image, 1, 50, Qt::red);
    EXPECT_PIXEL(image, 98, 50, Qt::blue);
    // The centre x = 50 is ratio 128 of 255, midway between red and blue: (128, 0, 128).
    EXPECT_PIXEL(image, 50, 50, QColor(128, 0, 128));
    EXPECT_PIXEL(image, 150, 50, Qt::green);
    // (198, 2) is about 68 pixels from the centre (150, 50), past the radius of 50, so it gets the
    // last stop's colour.
    EXPECT_PIXEL(image, 198, 2, Qt::black); // beyond the radius the last colour pads
}

TEST(SwfRender, ClippedAndRepeatingBitmapFills) {
    SwfTestWriter w(200, 100);
    QImage q = Quadrants(2);
    std::vector<uint32_t> argb;
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 2; ++x)
            argb.push_back(q.pixel(x, y));
    uint16_t bitmap = w.BitsLossless(2, 2, argb);
    ShapeBuilder clipped;
    Fill f{Fill::Bitmap};
    f.bitmapId = bitmap;
    // Without smoothing, each quadrant keeps one flat colour up to its border.
    f.smooth = false;
    f.matrix = Matrix::Scale(40 * Twips, 40 * Twips); // one bitmap pixel = 40 screen pixels
    clipped.fills = {f};
    // The 80 x 80 rectangle covers exactly the 2 x 2 bitmap scaled by 40.
    clipped.Rect(0, 0, 80 * Twips, 80 * Twips, 1);
    w.Place(w.DefineShape(clipped), 1);
    ShapeBuilder repeating;
    f.repeat = true;
    // With a scale of 10, a bitmap pixel is 10 screen pixels and a tile is 20. With no
    // translation, tiles start at x = 0, so 100 is a tile edge.
    f.matrix = Matrix::Scale(10 * Twips, 10 * Twips);
    repeating.fills = {f};
    repeating.Rect(100 * Twips, 0, 100 * Twips, 100 * Twips, 1);
    w.Place(w.DefineShape(repeating), 2);
    w.ShowFrame();
    QImage image = Draw(w);
    EXPECT_PIXEL(image, 20, 20, Qt::red);
    EXPECT_PIXEL(image, 60, 20, Qt::green);
    EXPECT_PIXEL(image, 20, 60, Qt::blue);
    EXPECT_PIXEL(image, 60, 60, Qt::yellow);
    // Repeating: a 20-pixel tile from x = 0, so x = 105 is the red quadrant again.
    EXPECT_PIXEL(image, 105, 5, Qt::red);
    // x = 115 is 15 into the tile, the green column. x = 125 is 5 into the next tile, red, and 15
    // down from there is blue.
    EXPECT_PIXEL(image, 115, 5, Qt::green);
    EXPECT_PIXEL(image, 125, 5, Qt::red);
    EXPECT_PIXEL(image, 125, 15, Qt::blue);
}

TEST(SwfRender, JpegBitmapsOfEveryKind) {
    QImage picture = Quadrants(32);
    SwfTestWriter w(128, 32);
    uint16_t jpeg2 = w.BitsJpeg2(JpegOf(picture));
    // One alpha byte per pixel of the 32 x 32 picture, each half opaque.
    std::vector<uint8_t> halfAlpha(32 * 32, 128);
    uint16_t jpeg3 = w.BitsJpeg3(JpegOf(picture), halfAlpha);
    uint16_t withTables = w.BitsWithTables(JpegOf(picture));
    int x = 0;
    for (uint16_t id : {jpeg2, jpeg3, withTables}) {
        ShapeBuilder s;
        Fill f{Fill::Bitmap};
        f.bitmapId = id;
        // Each fill is moved by the same x as its rectangle, so every bitmap starts at its
        // rectangle's left edge. The rectangles stand 40 pixels apart.
        f.matrix = Matrix::Scale(Twips, Twips, x * Twips, 0);
        s.fills = {f};
        s.Rect(x * Twips, 0, 32 * Twips, 32 * Twips, 1);
        w.Place(w.DefineShape(s), static_cast<uint16_t>(x + 1));
        x += 40;
    }
    w.ShowFrame();
    QImage image = Draw(w);
    EXPECT_PIXEL(image, 8, 8, Qt::red);
    EXPECT_PIXEL(image, 24, 24, Qt::yellow);
    // JPEG colours are approximate, so the checks use points well inside each quadrant.
    EXPECT_PIXEL(image, 40 + 8, 8, QColor(255, 127, 127)); // red at half alpha over white
    EXPECT_PIXEL(image, 80 + 24, 8, Qt::green);
    EXPECT_PIXEL(image, 80 + 8, 24, Qt::blue);
}

TEST(SwfRender, LosslessBitmapWithAlphaBlends) {
    SwfTestWriter w(20, 20);
    w.Background(0x000000);
    // 0x80FFFFFF is white with alpha 0x80. Over the black background that gives about 128 grey.
    uint16_t bitmap = w.BitsLossless(1, 1, {0x80FFFFFFu}, true);
    ShapeBuilder s;
    Fill f{Fill::Bitmap};
    f.bitmapId = bitmap;
    // With repeat on, the single pixel tiles the whole 20 x 20 rectangle.
    f.repeat = true;
    f.matrix = Matrix::Scale(Twips, Twips);
    s.fills = {f};
    s.Rect(0, 0, 20 * Twips, 20 * Twips, 1);
    w.Place(w.DefineShape(s), 1);
    w.ShowFrame();
    EXPECT_PIXEL(Draw(w), 10, 10, QColor(128, 128, 128));
}

TEST(SwfRender, MatricesAndColourTransforms) {
    SwfTestWriter w(100, 100);
    uint16_t square = w.Rect(0, 0, 10 * Twips, 10 * Twips, Red);
    // The 10 x 10 square is scaled to 20 x 30 and moved to (50, 10), covering 50..70 and 10..40.
    // That is why (68, 38) is red and (72, 15) is not.
    w.Place(square, 1, Matrix::Scale(2, 3, 50 * Twips, 10 * Twips)); // 20 x 30 at (50,10)
    ColorTransform toGreen;
    toGreen.mult[0] = 0;
    // Red times 0 plus 255 added to green turns (255, 0, 0) into (0, 255, 0).
    toGreen.add[1] = 255;
    w.Place(square, 2, Matrix::Translate(10 * Twips, 60 * Twips), &toGreen);
    ColorTransform half;
    // Only alpha is halved, so red over white gives about (255, 127, 127).
    half.mult[3] = 0.5;
    w.Place(square, 3, Matrix::Translate(30 * Twips, 60 * Twips), &half);
    // Rotated 90 degrees about the origin, then moved to (90, 80): covers x 80..90.
    w.Place(square, 4, Matrix{0, 0, 1, -1, 90 * Twips, 80 * Twips});
    w.ShowFrame();
    QImage image = Draw(w);
    EXPECT_PIXEL(image, 55, 15, Qt::red);
    EXPECT_PIXEL(image, 68, 38, Qt::red);
    EXPECT_PIXEL(image, 72, 15, Qt::white);
    EXPECT_PIXEL(image, 15, 65, Qt::green);
    EXPECT_PIXEL(image, 35, 65, QColor(255, 127, 127));
    EXPECT_PIXEL(image, 85, 85, Qt::red);
    EXPECT_PIXEL(image, 95, 85, Qt::white);
}

TEST(SwfRender, AClipLayerMasksTheDepthsItCovers) {
    SwfTestWriter w(100, 100);
    uint16_t mask = w.Rect(20 * Twips, 20 * Twips, 30 * Twips, 30 * Twips, Black);
    uint16_t big = w.Rect(0, 0, 100 * Twips, 100 * Twips, Blue);
    uint16_t top = w.Rect(0, 80 * Twips, 100 * Twips, 20 * Twips, Green);
    // The arguments after the colour transform leave the ratio unset (-1) and give a clip depth of
    // 2.
    w.Place(mask, 1, {}, nullptr, -1, 2); // clips depth 2 only
    w.Place(big, 2);
    w.Place(top, 3);
    w.ShowFrame();
    QImage image = Draw(w);
    EXPECT_PIXEL(image, 30, 30, Qt::blue);
    // Outside the mask, depth 2 is hidden and the mask itself is never drawn, so the background
    // shows.
    EXPECT_PIXEL(image, 10, 10, Qt::white); // masked away, not the mask's own colour
    EXPECT_PIXEL(image, 70, 70, Qt::white);
    // Depth 3 is above the clip depth, so the green band is drawn over the full width.
    EXPECT_PIXEL(image, 50, 90, Qt::green); // above the clip's range
}

TEST(SwfRender, StaticTextWithTheMovieGlyphs) {
    SwfTestWriter w(200, 50);
    uint16_t font = w.Font("Boxes", "AB");
    // Height 20 px: each glyph square spans 100..900 of 1024 em units.
    w.Place(w.Text(font, "ABA", "AB", 10 * Twips, 40 * Twips, 20 * Twips, Red, 30 * Twips), 1);
    w.ShowFrame();
    QImage image = Draw(w);
    // First glyph: x 10 + 20*100/1024 .. 10 + 20*900/1024 = ~12..27, y 40 - 15.6 .. 40.
    EXPECT_PIXEL(image, 19, 33, Qt::red);
    EXPECT_PIXEL(image, 49, 33, Qt::red);
    EXPECT_PIXEL(image, 79, 33, Qt::red);
    EXPECT_PIXEL(image, 34, 33, Qt::white); // between glyphs
    EXPECT_PIXEL(image, 19, 10, Qt::white); // above them
}

TEST(SwfRender, DeviceFontTextAndEditTextAreDrawnWithQtFonts) {
    SwfTestWriter w(200, 100);
    // The trailing false makes the text use a device font, which is drawn with Qt fonts instead of
    // the movie's glyphs.
    uint16_t font = w.Font("DejaVu Sans", "HI", false);
    w.Place(w.Text(font, "HIHI", "HI", 10 * Twips, 40 * Twips, 30 * Twips, Blue, 20 * Twips), 1);
    w.Place(w.EditText("<p><b>WWWW</b></p>", 10 * Twips, 55 * Twips, 180 * Twips, 40 * Twips,
                       24 * Twips, Red, font, true, true),
            2);
    w.ShowFrame();
    QImage image = Draw(w);
    // Counts the pixels in the inclusive rectangle within tolerance 60 of c. Antialiased Qt glyphs
    // give no exact colours to compare point by point.
    auto count = [&image](QRect r, QColor c) {
        int n = 0;
        for (int y = r.top(); y <= r.bottom(); ++y)
            for (int x = r.left(); x <= r.right(); ++x)
                n += Near(image.pixelColor(x, y), c, 60);
        return n;
    };
    EXPECT_GT(count(QRect(5, 5, 100, 40), Qt::blue), 40);
    EXPECT_GT(count(QRect(10, 55, 180, 40), Qt::red), 40);
    // "HIHI" at 30 pixels ends left of x 110, so no blue may appear there.
    EXPECT_EQ(count(QRect(110, 5, 80, 40), Qt::blue), 0);
    EXPECT_PIXEL(image, 10, 70, Qt::black); // the border
}

TEST(SwfRender, EditTextReducesHtmlToItsText) {
    SwfTestWriter w(100, 100);
    w.EditText("<p align=\"left\"><font face=\"x\">A &amp; B</font></p><p>C&lt;D</p>", 0, 0, 2000,
               2000, 240, Black, 0, true);
    auto movie = Load(w);
    ASSERT_TRUE(movie);
    // The edit text is the movie's first character, so its definition tag is id 1.
    auto edit = ParseEditText(*movie->DefinitionTag(1), 10);
    // Entities are decoded and the two paragraphs are joined by a single newline.
    EXPECT_EQ(edit->text.toStdString(), "A & B\nC<D");
    EXPECT_TRUE(edit->html);
}

TEST(SwfRender, MorphShapeFollowsItsRatio) {
    SwfTestWriter w(100, 100);
    // The start rectangle is red at 0..20. The end rectangle is blue at 60..100.
    uint16_t morph = w.MorphRect(0, 0, 20 * Twips, 20 * Twips, Red, 60 * Twips, 60 * Twips,
                                 40 * Twips, 40 * Twips, Blue);
    w.Place(morph, 1, {}, nullptr, 0);
    w.ShowFrame();
    // Ratio 65535 is the end shape and 32768 is about halfway.
    w.Move(1, {}, 65535);
    w.ShowFrame();
    w.Move(1, {}, 32768);
    w.ShowFrame();
    SwfPlayer player;
    Open(player, w);
    QImage start = player.Picture();
    EXPECT_PIXEL(start, 10, 10, Qt::red);
    EXPECT_PIXEL(start, 80, 80, Qt::white);
    player.SetFrameNum(1);
    QImage end = player.Picture();
    EXPECT_PIXEL(end, 10, 10, Qt::white);
    EXPECT_PIXEL(end, 80, 80, Qt::blue);
    EXPECT_PIXEL(end, 62, 62, Qt::blue);
    player.SetFrameNum(2);
    QImage middle = player.Picture();
    // Halfway: from (30,30) to (60,60), purple.
    EXPECT_PIXEL(middle, 45, 45, QColor(128, 0, 127));
    EXPECT_PIXEL(middle, 25, 25, Qt::white);
}

TEST(SwfRender, NestedSpriteAnimatesWhileTheMainTimelineStands) {
    SwfTestWriter w(50, 50);
    uint16_t red = w.Rect(0, 0, 50 * Twips, 50 * Twips, Red);
    uint16_t green = w.Rect(0, 0, 50 * Twips, 50 * Twips, Green);
    // The sprite shows red on its frame 0 and green on frame 1.
    uint16_t sprite = w.BeginSprite();
    w.Place(red, 1);
    w.ShowFrame();
    w.Remove(1);
    w.Place(green, 1);
    w.ShowFrame();
    w.EndSprite();
    w.Place(sprite, 1, Matrix::Translate(0, 0));
    w.DoAction(act::Stop());
    w.ShowFrame();
    w.ShowFrame();
    SwfPlayer player;
    // The stop action on frame 0 halts the main timeline. Sprites keep advancing.
    Open(player, w, true);
    EXPECT_FALSE(player.Playing()); // the stop action of frame 0
    EXPECT_PIXEL(player.Picture(), 25, 25, Qt::red);
    player.AdvanceFrame();
    // The main timeline stays on frame 0 while the sprite moves to its green frame.
    EXPECT_EQ(player.CurrentFrame(), 0);
    EXPECT_PIXEL(player.Picture(), 25, 25, Qt::green);
    player.AdvanceFrame();
    EXPECT_PIXEL(player.Picture(), 25, 25, Qt::red); // sprites loop
}

TEST(SwfRender, ColourTransformsComposeThroughSprites) {
    SwfTestWriter w(50, 50);
    uint16_t white = w.Rect(0, 0, 50 * Twips, 50 * Twips, 0xFFFFFFFF);
    uint16_t sprite = w.BeginSprite();
    ColorTransform noRed;
    noRed.mult[0] = 0;
    w.Place(white, 1, {}, &noRed);
    w.ShowFrame();
    w.EndSprite();
    ColorTransform noGreen;
    noGreen.mult[1] = 0;
    w.Background(0x000000);
    w.Place(sprite, 1, {}, &noGreen);
    w.ShowFrame();
    EXPECT_PIXEL(Draw(w), 25, 25, Qt::blue);
}

// Pictures in memory are drawn on a thread of the global pool; the result must be the
// same wherever the drawing starts, and a pool kept busy by other work must not hold it.
TEST(SwfRender, SamePictureFromAnyThreadAndWithABusyPool) {
    SwfTestWriter w(120, 80);
    w.Background(0xF0F0F0);
    ShapeBuilder s;
    Fill linear{Fill::Linear};
    linear.stops = {{0, Red}, {255, Blue}};
    // 0.004 maps the 32768-twip gradient square to about 131 twips, a few pixels, so colours
    // change sharply across the shape.
    linear.matrix = Matrix::Scale(0.004, 0.004, 60 * Twips, 40 * Twips);
    s.fills = {linear};
    s.lines = {{30, 0x202020FF}};
    // A half-dome 1200 twips wide, from two curves over the origin and closed by a straight line
    // back. It is both filled and stroked.
    s.MoveTo(-600, 0);
    s.Style(0, 1, 1);
    s.CurveTo(-600, -600, 0, -600);
    s.CurveTo(600, -600, 600, 0);
    s.LineTo(-600, 0);
    uint16_t blob = w.DefineShape(s);
    for (int i = 0; i < 6; ++i)
        w.Place(blob, static_cast<uint16_t>(i + 1),
                Matrix{1.5, 1.5, 0.3 * i, -0.3 * i, (15 + 18 * i) * Twips, (30 + 6 * i) * Twips});
    w.ShowFrame();
    SwfPlayer player;
    Open(player, w);
    QImage here = player.Picture();

    QThreadPool* pool = QThreadPool::globalInstance();
    QImage there;
    QSemaphore drawn;
    pool->start([&] {
        there = player.Picture();
        drawn.release();
    });
    // The 60-second timeout turns a hang into a failure instead of a blocked test.
    ASSERT_TRUE(drawn.tryAcquire(1, 60000));
    EXPECT_EQ(here, there);

    // Every pool thread busy with other work for a while: the frame is taken back and
    // drawn here, and comes out the same. (Qt's own fills also wait for this pool, so
    // the work has to end by itself; a pool blocked for good would hold any drawing.)
    QSemaphore started;
    // One sleeping task per pool thread. The semaphore confirms all of them have started before
    // drawing.
    int busy = pool->maxThreadCount();
    for (int i = 0; i < busy; ++i)
        pool->start([&] {
            started.release();
            QThread::msleep(300);
        });
    ASSERT_TRUE(started.tryAcquire(busy, 60000));
    QImage whileBusy = player.Picture();
    // Waiting here keeps the tasks from outliving started and the other locals they capture.
    pool->waitForDone();
    EXPECT_EQ(here, whileBusy);
}
