// The video picture as the live capture copies it.

#include "codec/uBitmap.h"
#include "platform/media/VideoPicture.h"
#include "playback/VideoPictureSourceUnit.h"

#include <gtest/gtest.h>

namespace {

TEST(VideoPictureSource, CopiesThePartUnderTheRectangleAndBlackOutside) {
    omm::media::VideoPicture picture;
    QImage frame(4, 3, QImage::Format_RGB32);
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 4; ++x)
            frame.setPixel(x, y, qRgb(10 * x, 20 * y, 200));
    picture.Swap(frame);

    TVideoPictureSource source(picture, [] { return TPictureBounds{100, 50, 4, 3}; });
    EXPECT_EQ(source.Bounds(), (TCaptureRect{100, 50, 104, 53}));

    TBitmap out;
    ASSERT_TRUE(source.Grab({101, 51, 106, 53}, out));
    ASSERT_EQ(out.Width(), 5);
    ASSERT_EQ(out.Height(), 2);
    const uint8_t* row = out.ScanLine(0); // picture row 1, from column 1
    EXPECT_EQ(row[0], 200);               // blue
    EXPECT_EQ(row[1], 20);                // green
    EXPECT_EQ(row[2], 10);                // red
    EXPECT_EQ(row[2 * 3 + 2], 30);
    EXPECT_EQ(row[3 * 3], 0) << "right of the picture is black";
    EXPECT_EQ(out.ScanLine(1)[1], 40);

    EXPECT_FALSE(source.Grab({0, 0, 0, 0}, out));
    omm::media::VideoPicture empty;
    TVideoPictureSource none(empty, [] { return TPictureBounds{0, 0, 4, 3}; });
    EXPECT_FALSE(none.Grab({0, 0, 2, 2}, out));
}

// A picture larger than the play area is shown scaled down; the rectangle drawn over it is
// taken from the picture at the picture's own resolution.
TEST(VideoPictureSource, ALargePictureIsTakenAtItsOwnResolution) {
    omm::media::VideoPicture picture;
    QImage frame(640, 480, QImage::Format_RGB32);
    for (int y = 0; y < 480; ++y)
        for (int x = 0; x < 640; ++x)
            frame.setPixel(x, y, qRgb(x % 256, y % 256, (x / 256) * 60 + (y / 256) * 100));
    picture.Swap(frame);
    // Shown at 480x360 in the play area (three quarters).
    TVideoPictureSource source(picture, [] { return TPictureBounds{0, 0, 480, 360}; });
    TBitmap out;
    // The whole shown picture: the whole source, right and bottom included.
    ASSERT_TRUE(source.Grab({0, 0, 480, 360}, out));
    ASSERT_EQ(out.Width(), 640);
    ASSERT_EQ(out.Height(), 480);
    for (int y : {0, 100, 479})
        for (int x : {0, 300, 639}) {
            const uint8_t* p = out.ScanLine(y) + x * 3;
            EXPECT_EQ(p[2], x % 256) << x << "," << y;
            EXPECT_EQ(p[1], y % 256) << x << "," << y;
            EXPECT_EQ(p[0], (x / 256) * 60 + (y / 256) * 100) << x << "," << y;
        }
    // The bottom-right quarter of what is shown is the bottom-right quarter of the source.
    ASSERT_TRUE(source.Grab({240, 180, 480, 360}, out));
    ASSERT_EQ(out.Width(), 320);
    ASSERT_EQ(out.Height(), 240);
    const uint8_t* first = out.ScanLine(0);
    EXPECT_EQ(first[2], 320 % 256);
    EXPECT_EQ(first[1], 240);
}

} // namespace
