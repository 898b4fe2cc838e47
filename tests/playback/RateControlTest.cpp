// The play-rate display of a Flash movie: frame rate from the header, length, time
// texts, the timer's updates and seeking with the bar.

#include "PlaybackFakes.h"

#include "support/TestSupport.h"

#include <gtest/gtest.h>

using omm::test::TempDir;

namespace {

// An uncompressed movie header with a rectangle of field size 15 (65 bits, 9 bytes),
// so the integer rate byte sits at offset 18.
std::vector<unsigned char> movieHeader(int rateInt, int rateFrac, const char* sig = "FWS") {
    // Byte layout: the 3-byte signature, then 5 bytes at offsets 3 to 7, then the rectangle. Its
    // first byte, at offset 8, holds 15 in its top five bits, and 8 filler bytes end it at offset
    // 16. The rate's fraction byte comes at 17, before the integer byte at 18.
    std::vector<unsigned char> b(sig, sig + 3);
    b.insert(b.end(), {6, 40, 0, 0, 0});
    b.push_back(15 << 3);
    b.insert(b.end(), 8, 0xAA);
    b.push_back(static_cast<unsigned char>(rateFrac));
    b.push_back(static_cast<unsigned char>(rateInt));
    b.insert(b.end(), {100, 0});
    return b;
}

class RateControl : public ::testing::Test {
protected:
    RateControl() {
        flash.Flash = &swf;
        rate.Attach(&view, &flash);
        // The player reports 100 frames, so the length is taken from it and not from the header.
        swf.total = 100;
    }
    std::string Movie(std::vector<unsigned char> bytes, const char* name = "m.swf") {
        auto path = dir / name;
        omm::test::writeFile(path, bytes);
        return path.string();
    }

    TempDir dir;
    FakeFlash swf;
    TFlashComponent flash;
    FakeRateView view;
    TRateControl rate;
};

TEST_F(RateControl, LengthFromTheHeaderRateAndThePlayersFrameCount) {
    rate.LoadMovie(Movie(movieHeader(12, 0)));
    EXPECT_TRUE(rate.Loaded);
    EXPECT_EQ(rate.FrameRate, 12);
    EXPECT_EQ(rate.TotalFrames, 100);
    // 100 / 12 = 8.33 seconds, rounded up to 9.
    EXPECT_EQ(rate.TotalSeconds, 9); // 100 frames at 12 fps, rounded up
    EXPECT_EQ(view.maximum, 100);

    swf.frame = 98;
    rate.ShowTime();
    EXPECT_EQ(view.text, "当前时间/总时间: 00:08/00:09    ");
    // Frame 99 is only 99/12 = 8.25 s in, yet as the last of 100 frames it shows the full 00:09
    // and puts the bar at 100.
    swf.frame = 99; // the last frame
    rate.ShowTime();
    EXPECT_EQ(view.text, "当前时间/总时间: 00:09/00:09    ");
    EXPECT_EQ(rate.BarPosition, 100);
}

TEST_F(RateControl, FrameRateExamples) {
    struct Case {
        const char* name;
        std::vector<unsigned char> bytes;
        int rate;
    };
    // Only the integer part of an uncompressed rate counts, so 24.5 gives 24. A compressed or
    // unknown signature, or an integer rate of 0, falls back to 12.
    const Case cases[] = {
        {"24.5 fps uncompressed", movieHeader(24, 0x80), 24},
        {"compressed header is not unpacked", movieHeader(30, 0, "CWS"), 12},
        {"unknown signature", movieHeader(30, 0, "XWS"), 12},
        {"rate below one frame per second", movieHeader(0, 0x80), 12},
    };
    for (const auto& c : cases) {
        rate.LoadMovie(Movie(c.bytes));
        EXPECT_EQ(rate.FrameRate, c.rate) << c.name;
        EXPECT_GT(rate.TotalSeconds, 0) << c.name;
    }
}

// A missing file and an empty file both leave the control unloaded. The next timer tick then hides
// a view that was visible.
TEST_F(RateControl, UnusableFilesLeaveItNotLoadedAndTheNextTickHidesIt) {
    rate.LoadMovie((dir / "missing.swf").string());
    EXPECT_FALSE(rate.Loaded);
    rate.LoadMovie(Movie({}, "empty.swf"));
    EXPECT_FALSE(rate.Loaded);
    view.visible = true;
    rate.TimerTick();
    EXPECT_FALSE(view.visible);
}

TEST_F(RateControl, TimerFollowsTheMovie) {
    rate.LoadMovie(Movie(movieHeader(12, 0)));
    view.hostVisible = false;
    swf.frame = 30;
    // Frame 30 at 12 fps is 2.5 s, shown as 00:02. The view becomes visible even with its host
    // hidden.
    rate.TimerTick();
    EXPECT_TRUE(view.visible);
    EXPECT_EQ(view.position, 30);
    EXPECT_EQ(view.text, "当前时间/总时间: 00:02/00:09    ");
    view.text.clear();
    rate.TimerTick(); // nothing moved: nothing to show
    EXPECT_TRUE(view.text.empty());
}

// The frame is min + x / width * (max - min), with halves rounded to even. For example, 10 +
// 50/100 * 10 = 15, and 1/8 of 20 = 2.5 becomes 2. A zero-width bar gives 0.
TEST(RateControlSeek, FrameUnderTheMouse) {
    EXPECT_EQ(TRateControl::FrameAt(100, 200, 0, 100), 50);
    EXPECT_EQ(TRateControl::FrameAt(0, 200, 0, 100), 0);
    EXPECT_EQ(TRateControl::FrameAt(200, 200, 0, 100), 100);
    EXPECT_EQ(TRateControl::FrameAt(1, 8, 0, 20), 2); // 2.5: tie to even
    EXPECT_EQ(TRateControl::FrameAt(3, 8, 0, 20), 8); // 7.5: tie to even
    EXPECT_EQ(TRateControl::FrameAt(50, 100, 10, 20), 15);
    EXPECT_EQ(TRateControl::FrameAt(5, 0, 0, 100), 0); // a bar of no width
}

TEST_F(RateControl, ClickingTheBarSeeksAndPlaysOnIfItWasPlaying) {
    rate.LoadMovie(Movie(movieHeader(12, 0)));
    swf.playing = true;
    rate.MouseDown(TMouseButton::Right, 100, 200);
    EXPECT_TRUE(swf.playing) << "the right button does nothing";
    EXPECT_EQ(swf.frame, 0);

    // A left press stops the movie and seeks to the frame under the mouse: 100 of 200 across 100
    // frames is 50. Releasing at 120 seeks to 60 (00:05 at 12 fps) and resumes play, because the
    // movie was playing before the press.
    rate.MouseDown(TMouseButton::Left, 100, 200);
    EXPECT_FALSE(swf.playing);
    EXPECT_EQ(swf.frame, 50);
    EXPECT_EQ(rate.SeekFrame, 50);
    rate.MouseUp(TMouseButton::Left, 120, 200);
    EXPECT_EQ(swf.frame, 60);
    EXPECT_TRUE(swf.playing);
    EXPECT_EQ(view.text, "当前时间/总时间: 00:05/00:09    ");

    swf.playing = false;
    rate.MouseDown(TMouseButton::Left, 20, 200);
    rate.MouseUp(TMouseButton::Left, 20, 200);
    EXPECT_FALSE(swf.playing) << "a stopped movie stays stopped";
}

} // namespace
