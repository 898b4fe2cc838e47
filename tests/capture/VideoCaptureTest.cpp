/*
 * Tests timed screen capture. A fake picture source stands in for the screen, and TVideoCapture
 * grabs a rectangle of it on each tick, saves it as a bitmap file and lists it with its time in a
 * TMediaResManager. Prepare must succeed before Start, and Pause, Continue and Stop follow from
 * there. Ticks reach the capture only while the tests pump Qt events, so counts and times are
 * compared with active time measured beside them. The rate choice and the rectangle clipping are
 * checked as static helpers from tables of cases.
 */
#include "acquire/VideoCaptureUnit.h"
#include "codec/uBitmap.h"
#include "container/MediaResManagerUnit.h"
#include "support/TestSupport.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <gtest/gtest.h>

#include <set>

namespace {

// Pumps events in slices of at most 5 ms until Ms milliseconds have passed, so ticks queued for
// this thread are delivered while the test waits.
void RunEventsFor(int Ms) {
    QElapsedTimer T;
    T.start();
    while (T.elapsed() < Ms)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
}

// A 200x100 picture whose pixel (x, y) has blue x and green y; records what was asked.
class FakePicture : public TCapturePictureSource {
public:
    TCaptureRect Bounds() const override { return {0, 0, 200, 100}; }
    // Blue comes from the absolute x and green from the absolute y of each grabbed pixel, so a
    // saved file's first pixel tells which corner was grabbed. The values fit a byte for this
    // 200x100 picture. Grabs counts every call, failed ones included.
    bool Grab(const TCaptureRect& Rect, TBitmap& Out) override {
        ++Grabs;
        if (Fail)
            return false;
        Out.SetSize(Rect.Width(), Rect.Height());
        for (int y = 0; y < Rect.Height(); ++y)
            for (int x = 0; x < Rect.Width(); ++x) {
                Out.ScanLine(y)[3 * x] = uint8_t(Rect.Left + x);
                Out.ScanLine(y)[3 * x + 1] = uint8_t(Rect.Top + y);
            }
        return true;
    }
    int Grabs = 0;
    bool Fail = false;
};

} // namespace

TEST(VideoCapture, RateByModelAndGrade) {
    struct Case {
        const char* Model;
        int Grade;
        int Rate;
    } Cases[] = {{"LM52", 80, 9}, {"LM52", 81, 10}, {"LM63", 80, 10}, {"LM41", 80, 10}};
    for (const auto& C : Cases)
        EXPECT_EQ(TVideoCaptureBase::ChooseRate(C.Model, C.Grade), C.Rate) << C.Model << C.Grade;
}

TEST(VideoCapture, CaptureRectangleIsClippedToThePicture) {
    const TCaptureRect Bounds{0, 0, 200, 100};
    struct Case {
        TAreaRect Area; // Left, Top, Height, Width
        int Inset;
        TCaptureRect Expected;
    } Cases[] = {
        {{10, 20, 50, 100}, 0, {10, 20, 110, 70}},
        {{150, 80, 50, 100}, 0, {150, 80, 200, 100}}, // partly outside
        {{10, 20, 50, 100}, 2, {12, 22, 108, 68}},    // inside the frame's pen
        {{-10, -5, 200, 300}, 0, {0, 0, 200, 100}},   // larger than the picture
        {{300, 10, 20, 20}, 0, {300, 10, 200, 30}},   // wholly outside: negative width
    };
    // Expected rectangles are left, top, right, bottom: area {10, 20, 50, 100} gives right 10 +
    // 100 = 110 and bottom 20 + 50 = 70. An inset of 2 moves every edge 2 inward, and edges past
    // the picture are cut back to 200 and 100.
    for (const auto& C : Cases)
        EXPECT_EQ(TVideoCapture::ComputeCaptureRect(C.Area, Bounds, C.Inset), C.Expected)
            << C.Area.Left << "," << C.Area.Top;
}

TEST(VideoCapture, RefusesWhatCouldOnlyFailLater) {
    TMediaResManager Frames;
    TVideoCapture Capture(Frames);
    FakePicture Picture;
    omm::test::TempDir Dir;
    // Before a successful Prepare every control call is refused and the state stays Idle.
    EXPECT_FALSE(Capture.Start()); // not prepared
    EXPECT_FALSE(Capture.Pause());
    EXPECT_FALSE(Capture.Continue());
    EXPECT_FALSE(Capture.Stop());
    EXPECT_EQ(Capture.State, TCaptureState::Idle);
    EXPECT_FALSE(Capture.Prepare(nullptr, {0, 0, 10, 10}, 0, Dir.path()));
    EXPECT_FALSE(Capture.Prepare(&Picture, {0, 0, 0, 50}, 0, Dir.path())); // zero height
    // An area lying wholly to the right of the 200-pixel picture is refused, and the reason given
    // calls it outside.
    EXPECT_FALSE(Capture.Prepare(&Picture, {300, 0, 20, 20}, 0, Dir.path()));
    EXPECT_NE(Capture.LastError.find("outside"), std::string::npos);
    EXPECT_FALSE(Capture.Start());
}

TEST(VideoCapture, TakesPicturesOfTheRectangleWithIncreasingTimes) {
    TMediaResManager Frames;
    TVideoCapture Capture(Frames);
    FakePicture Picture;
    omm::test::TempDir Dir;
    // Height 20 and width 60 here, so every saved picture must be 60 by 20.
    ASSERT_TRUE(Capture.Prepare(&Picture, {30, 40, 20, 60}, 0, Dir.path())) << Capture.LastError;
    QElapsedTimer Active;
    Active.start();
    ASSERT_TRUE(Capture.Start());
    EXPECT_FALSE(Capture.Continue()) << "continue while capturing is refused";
    RunEventsFor(550);
    ASSERT_TRUE(Capture.Pause());
    qint64 ActiveMs = Active.elapsed();
    const size_t AtPause = Frames.Count();
    RunEventsFor(300);
    EXPECT_EQ(Frames.Count(), AtPause);
    Active.restart();
    ASSERT_TRUE(Capture.Continue());
    RunEventsFor(320);
    ASSERT_TRUE(Capture.Stop());
    ActiveMs += Active.elapsed();
    RunEventsFor(30);

    // One picture per 100 ms of active time; the paused 300 ms add neither pictures nor
    // time. (A loaded machine may deliver the last tick late, hence the ranges.)
    EXPECT_NEAR(Frames.Duration, ActiveMs, 30);
    ASSERT_GE(Frames.Count(), 5u);
    // Picture i is due at (i + 1) * 100 ms of active time, so there cannot be more pictures than
    // whole 100 ms spans.
    EXPECT_LE(Frames.Count(), size_t(ActiveMs / 100));
    std::set<std::string> Names;
    int Previous = 0;
    for (size_t i = 0; i < Frames.Count(); ++i) {
        const auto* Item = Frames.Items(i);
        EXPECT_GT(Item->Time, Previous);
        EXPECT_GE(Item->Time, int(i + 1) * 100); // never before its tick is due
        Previous = Item->Time;
        Names.insert(Item->FileName);
        TBitmap Saved;
        Saved.LoadFromFile(Item->FileName);
        ASSERT_EQ(Saved.Width(), 60);
        ASSERT_EQ(Saved.Height(), 20);
        // The rectangle's own corner, not the picture's: left 30, top 40.
        EXPECT_EQ(Saved.ScanLine(0)[0], 30);
        EXPECT_EQ(Saved.ScanLine(0)[1], 40);
    }
    EXPECT_EQ(Names.size(), Frames.Count());
    const std::string First = std::filesystem::path(Frames.Items(0)->FileName).filename().string();
    EXPECT_EQ(First.size(), 17u + 4u); // yyyymmddhhmmsszzz.bmp
}

TEST(VideoCapture, NamesNeverRepeatWhenTheClockStepsBack) {
    TMediaResManager Frames;
    TVideoCapture Capture(Frames);
    FakePicture Picture;
    omm::test::TempDir Dir;
    int64_t Wall = 1'700'000'000'000;
    // Each reading returns a time 1000 ms earlier than the last, yet every picture must still get
    // its own name and its own file.
    Capture.WallClockMs = [&] { return Wall -= 1000; }; // every reading an earlier time
    ASSERT_TRUE(Capture.Prepare(&Picture, {0, 0, 10, 10}, 0, Dir.path()));
    ASSERT_TRUE(Capture.Start());
    RunEventsFor(350);
    Capture.Stop();
    ASSERT_GE(Frames.Count(), 2u);
    std::set<std::string> Names;
    for (size_t i = 0; i < Frames.Count(); ++i) {
        Names.insert(Frames.Items(i)->FileName);
        EXPECT_TRUE(std::filesystem::exists(Frames.Items(i)->FileName));
    }
    EXPECT_EQ(Names.size(), Frames.Count());
}

TEST(VideoCapture, AFailedGrabStopsTheCaptureAndSaysWhy) {
    TMediaResManager Frames;
    TVideoCapture Capture(Frames);
    FakePicture Picture;
    Picture.Fail = true;
    omm::test::TempDir Dir;
    std::string Reported;
    Capture.OnFailed = [&](const std::string& Why) { Reported = Why; };
    ASSERT_TRUE(Capture.Prepare(&Picture, {0, 0, 10, 10}, 0, Dir.path()));
    ASSERT_TRUE(Capture.Start());
    RunEventsFor(350);
    // The first failed grab ends the capture: only one grab happens, the state is back to Idle,
    // the reason arrives through OnFailed and no picture is kept.
    EXPECT_EQ(Picture.Grabs, 1);
    EXPECT_EQ(Capture.State, TCaptureState::Idle);
    EXPECT_NE(Reported.find("could not be taken"), std::string::npos);
    EXPECT_EQ(Frames.Count(), 0u);
}
