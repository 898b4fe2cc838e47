// The play area with real widgets: a video opened on its first frame and played with its
// position running, a preview played to its end, a Flash movie with its rate display,
// and the sampling rectangle dragged with the grids following both ways.

#include "GuiTestSupport.h"

#include "acquire/AviFixtures.h"
#include "gui/SwfWidget.h"
#include "gui/playback/AreaGridWidget.h"
#include "gui/playback/PlaybackArea.h"
#include "gui/playback/SamplingRectWidget.h"
#include "gui/playback/VideoPictureWidget.h"
#include "platform/audio/AudioMixer.h"
#include "platform/media/VideoPlayer.h"
#include "settings/LMSetScreenSizeUnit.h"
#include "settings/LMSetVideoInfoUnit.h"
#include "settings/SamplingParameterUnit.h"
#include "settings/VideoInfoUnit.h"

#include <QAction>
#include <QLabel>
#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>

using namespace omm::test;

namespace {

// Each test builds one PlaybackArea over its own sampling parameters, profile, screen size and
// mixer, while the media files are made only once for the whole suite.
class PlaybackAreaTest : public ::testing::Test {
protected:
    // clip.avi is 320x240 at 25 fps for 2.5 seconds with MP3 sound. movie.swf runs 12 fps for 2
    // seconds, which is where the Flash rate display's 12 and 2 come from. Both live in one
    // TempDir shared by all tests and freed in TearDownTestSuite.
    static void SetUpTestSuite() {
        dir_ = new TempDir;
        ASSERT_TRUE(makeAvi(*dir_ / "clip.avi", "25", 2.5, AviSound::Mp3, "320x240"));
        ASSERT_TRUE(ffmpeg({"-f", "lavfi", "-i", "testsrc=size=320x240:rate=12", "-t", "2", "-c:v",
                            "mjpeg", "-f", "swf", (*dir_ / "movie.swf").string()}));
    }
    static void TearDownTestSuite() {
        delete dir_;
        dir_ = nullptr;
    }

    // The setup points the area at the fixture's members. Profile and screen are reached through
    // lambdas, ConversionRunning reads the converting flag, and PostMediaEnded counts its calls in
    // posted.
    PlaybackAreaTest() {
        profile.SourceInfo = &info;
        omm::gui::PlaybackArea::TSetup s;
        s.Sampling = &sampling;
        s.Profile = [this] { return &profile; };
        s.Screen = [this] { return &screen; };
        s.Mixer = &mixer;
        s.ConversionRunning = [this] { return converting; };
        s.PostMediaEnded = [this] { ++posted; };
        area = std::make_unique<omm::gui::PlaybackArea>(s);
        area->resize(560, 520);
        area->show();
    }

    // Replaces the profile's list with the one named file, opens it, and lets 50 ms of events run
    // so the widgets reflect the new medium.
    void Open(const std::string& name) {
        profile.FileList = {TMediaFileItem{(*dir_ / name).string(), false, true}};
        profile.FileIndex = 0;
        area->Control().OpenMedia();
        settle(50);
    }

    omm::audio::AudioMixer mixer{{omm::audio::AudioMixer::Clock::RealTime, false}};
    TSamplingParameter sampling;
    TLMSetVideoInfo profile;
    TVideoInfo info;
    TLMSetScreenSize screen; // 240 x 120 at 2: a 480 x 240 preview
    bool converting = false;
    int posted = 0;
    // Declared last, so it is destroyed before the members its setup points to.
    std::unique_ptr<omm::gui::PlaybackArea> area;
    static TempDir* dir_;
};
TempDir* PlaybackAreaTest::dir_ = nullptr;

TEST_F(PlaybackAreaTest, AVideoOpensOnItsFirstFrameAndPlaysWithItsPositionRunning) {
    Open("clip.avi");
    auto& control = area->Control();
    EXPECT_EQ(control.MediaKind, TMediaKind::Video);
    EXPECT_EQ(control.PlayState, TPlayState::Stopped);
    EXPECT_TRUE(area->VideoPanel()->isVisible());
    EXPECT_FALSE(area->FlashWidget()->isVisible());
    // The 320x240 clip is centred in the 480-wide preview, so it starts at (480 - 320) / 2 = 80.
    EXPECT_EQ(area->Picture()->geometry(), QRect(80, 0, 320, 240));
    EXPECT_EQ(area->VideoTimeLabel()->text(), "当前时间/总时间: 00:00/00:02");
    EXPECT_TRUE(area->VideoTimeLabel()->isVisible());
    EXPECT_FALSE(area->FlashTimeLabel()->isVisible());
    EXPECT_EQ(area->PlayButton()->defaultAction(), area->acPlay);
    EXPECT_FALSE(area->acStop->isEnabled());
    // TAreaRect holds left, top, height and width, so the sampling area follows the picture: 240
    // high and 320 wide at x 80.
    EXPECT_EQ(sampling.OAVISimplingArea, (TAreaRect{80, 0, 240, 320}));
    // The picture on screen is the video's first frame.
    QImage shown = area->Picture()->grab().toImage().convertToFormat(QImage::Format_RGB32);
    QImage frame = area->VideoPlayer()->Picture().Copy();
    EXPECT_EQ(shown.pixel(160, 120), frame.pixel(160, 120));
    screenshot(area.get(), "playback_video_opened");

    area->acPlay->trigger();
    EXPECT_EQ(control.PlayState, TPlayState::Playing);
    EXPECT_EQ(area->PlayButton()->defaultAction(), area->acPause);
    EXPECT_TRUE(area->PlayButton()->isChecked());
    EXPECT_TRUE(area->acStop->isEnabled());
    ASSERT_TRUE(waitFor(
        [&] { return area->VideoTimeLabel()->text() == "当前时间/总时间: 00:01/00:02"; }, 3000))
        << area->VideoTimeLabel()->text().toStdString();
    // The bar reads 1 once the label shows one second, and it goes back to 0 on stop.
    EXPECT_EQ(area->VideoBar()->value(), 1);
    // What the widget paints is the player's current picture, no longer the first frame.
    area->acPlay->setEnabled(true);
    area->PlayButton()->click(); // pause, so the picture holds still
    QImage now = area->VideoPlayer()->Picture().Copy();
    // Playing has moved the player past the first frame, and the widget's grab equals the player's
    // current picture.
    EXPECT_NE(now, frame);
    EXPECT_EQ(area->Picture()->grab().toImage().convertToFormat(QImage::Format_RGB32), now);
    screenshot(area.get(), "playback_video_playing");
    area->PlayButton()->click(); // continue
    // Resuming from a pause reports PlayingAgain rather than Playing.
    EXPECT_EQ(control.PlayState, TPlayState::PlayingAgain);

    area->PlayButton()->click(); // pause
    EXPECT_EQ(control.PlayState, TPlayState::Paused);
    EXPECT_EQ(area->PlayButton()->defaultAction(), area->acContinue);
    area->acStop->trigger();
    EXPECT_EQ(control.PlayState, TPlayState::Stopped);
    // Stop rewinds the player to 0 ms and resets the bar and the label.
    EXPECT_EQ(area->VideoPlayer()->Player().PositionMs(), 0);
    EXPECT_EQ(area->VideoBar()->value(), 0);
    EXPECT_EQ(area->VideoTimeLabel()->text(), "当前时间/总时间: 00:00/00:02");
}

TEST_F(PlaybackAreaTest, APreviewPlayedToItsEndStopsAndContinuesNoBatch) {
    Open("clip.avi");
    area->acPlay->trigger();
    // The clip is 2.5 seconds long, and it is given six seconds to end by itself.
    ASSERT_TRUE(waitFor([&] { return area->Control().PlayState == TPlayState::Stopped; }, 6000));
    settle(100);
    // converting stays false, so the end of a preview never calls PostMediaEnded to continue a
    // batch.
    EXPECT_EQ(posted, 0);
    EXPECT_EQ(area->PlayButton()->defaultAction(), area->acPlay);
    EXPECT_EQ(area->VideoPlayer()->Player().PositionMs(), 0);
}

TEST_F(PlaybackAreaTest, AFlashMoviePlaysWithItsRateDisplay) {
    Open("movie.swf");
    auto& control = area->Control();
    EXPECT_EQ(control.MediaKind, TMediaKind::Flash);
    // Unlike a video, a Flash movie is already Playing as soon as it is opened.
    EXPECT_EQ(control.PlayState, TPlayState::Playing);
    EXPECT_TRUE(area->FlashWidget()->isVisible());
    EXPECT_FALSE(area->VideoPanel()->isVisible());
    EXPECT_TRUE(area->Rate().Loaded);
    EXPECT_EQ(area->Rate().FrameRate, 12);
    EXPECT_EQ(area->Rate().TotalSeconds, 2);
    ASSERT_TRUE(
        waitFor([&] { return area->FlashTimeLabel()->text().contains("00:01/00:02"); }, 3000));
    EXPECT_TRUE(area->FlashTimeLabel()->isVisible());
    EXPECT_FALSE(area->VideoTimeLabel()->isVisible());
    // The rectangle over a Flash movie takes the Flash sampling area; no OAVI grids.
    sampling.SimplingArea = {60, 40, 120, 200};
    area->RectButton()->click();
    EXPECT_EQ(area->RectWidget()->parentWidget(), area->FlashWidget());
    EXPECT_EQ(area->RectWidget()->geometry(), QRect(60, 40, 200, 120));
    EXPECT_FALSE(area->RectPanel()->isVisible());
    settle(100);
    screenshot(area.get(), "playback_flash_playing");
    area->acStop->trigger();
    EXPECT_EQ(control.PlayState, TPlayState::Stopped);
}

TEST_F(PlaybackAreaTest, AFlashMovieThatCannotLoadSaysWhy) {
    // A file that begins like a SWF but holds nothing else must not play, and the status label
    // names it.
    writeText(*dir_ / "broken.swf", "FWS but nothing more");
    Open("broken.swf");
    EXPECT_NE(area->Control().PlayState, TPlayState::Playing);
    EXPECT_TRUE(area->StatusLabel()->text().contains("broken.swf"))
        << area->StatusLabel()->text().toStdString();
}

TEST_F(PlaybackAreaTest, TheRectangleDragsAndTheGridsFollowBothWays) {
    Open("clip.avi");
    area->RectButton()->click();
    auto* rect = area->RectWidget();
    ASSERT_TRUE(rect->isVisible());
    EXPECT_EQ(rect->parentWidget(), area->VideoPanel());
    // Turning the tool on puts the outline over the whole picture, and the grids read its edges:
    // right is 80 + 320 = 400 and bottom is 240.
    EXPECT_EQ(rect->geometry(), QRect(80, 0, 320, 240));
    EXPECT_TRUE(area->RectPanel()->isVisible());
    auto* grids = area->Grids();
    EXPECT_EQ(grids->ReadSamplingRect(), (TEdgeRect{80, 0, 400, 240}));

    // Drag the right handle 30 pixels to the left.
    auto* handle = rect->HandleWidget(TDragHandle::Right);
    // The right handle sits on the right edge at x 400, near the middle of the picture's 240-pixel
    // height.
    EXPECT_EQ(handle->pos(), QPoint(400, 117));
    // The handle is pressed at (3, 3) and released at (-27, 3), a move of 30 pixels to the left.
    // The width drops from 320 to 290 and the right edge from 400 to 370.
    sendMouse(handle, QEvent::MouseButtonPress, {3, 3}, Qt::LeftButton, Qt::LeftButton);
    sendMouse(handle, QEvent::MouseMove, {-27, 3}, Qt::NoButton, Qt::LeftButton);
    sendMouse(handle, QEvent::MouseButtonRelease, {-27, 3}, Qt::LeftButton, Qt::NoButton);
    EXPECT_EQ(rect->geometry(), QRect(80, 0, 290, 240));
    EXPECT_EQ(sampling.OAVISimplingArea, (TAreaRect{80, 0, 240, 290}));
    EXPECT_EQ(grids->ReadSamplingRect(), (TEdgeRect{80, 0, 370, 240}));

    // With the right button nothing moves.
    sendMouse(rect, QEvent::MouseButtonPress, {10, 10}, Qt::RightButton, Qt::RightButton);
    sendMouse(rect, QEvent::MouseMove, {40, 40}, Qt::NoButton, Qt::RightButton);
    sendMouse(rect, QEvent::MouseButtonRelease, {40, 40}, Qt::RightButton, Qt::NoButton);
    EXPECT_EQ(rect->geometry(), QRect(80, 0, 290, 240));

    // A value typed into the grid moves the outline.
    grids->SamplingEditor(TOAVIRectSetting::LeftRow)->setValue(100);
    // Changing Left keeps the width of 290 rather than the right edge, and Height shrinks the
    // outline from its top: QRect(100, 0, 290, 200).
    grids->SamplingEditor(TOAVIRectSetting::HeightRow)->setValue(200);
    EXPECT_EQ(sampling.OAVISimplingArea.Left, 100);
    EXPECT_EQ(rect->geometry(), QRect(100, 0, 290, 200));
    settle(50);
    screenshot(area.get(), "playback_rect");

    // Opening another medium switches the tool off.
    Open("movie.swf");
    EXPECT_FALSE(area->RectButton()->isChecked());
    EXPECT_FALSE(rect->isVisible());
    EXPECT_FALSE(area->RectPanel()->isVisible());
}

TEST_F(PlaybackAreaTest, SettingsOutlivingThePlayAreaKeepNoCallIntoIt) {
    int earlier = 0;
    TSamplingParameter settings;
    // A callback set before the area exists must still fire while the area lives, and the area
    // must leave nothing behind in the settings once it is destroyed.
    settings.OAVIAreaApplied = [&] { ++earlier; };
    {
        // Only Sampling and Mixer are set, so the area is built without profile, screen or batch
        // hooks.
        omm::gui::PlaybackArea::TSetup s;
        s.Sampling = &settings;
        s.Mixer = &mixer;
        omm::gui::PlaybackArea other(s);
        settings.ApplyOAVIArea({1, 2, 30, 40});
        EXPECT_EQ(earlier, 1) << "the callback wired before is still told";
    }
    // After the area is gone, the earlier callback is still called, and VideoPictureArea holds
    // nothing.
    settings.ApplyOAVIArea({3, 4, 30, 40});
    EXPECT_EQ(earlier, 2);
    EXPECT_FALSE(settings.VideoPictureArea);
}

TEST(AreaSpinBox, ValuesTypedOutsideTheRangeBecomeTheMaximum) {
    // The row gives a label, a hint and the range 0 to 480; the tooltip is the hint followed by
    // that range.
    omm::gui::AreaSpinBox width(TAreaGridRow{"宽度", "采样区域宽度", 0, 480});
    EXPECT_EQ(width.toolTip(), "采样区域宽度(范围0-480)");
    width.show();
    // Each round resets the value to 10, selects all so typing replaces it, and commits with
    // Return. 600 and -5 fall outside 0 to 480 and both end as 480, while 123 is kept.
    for (const char* typed : {"600", "-5", "123"}) {
        width.setValue(10);
        width.setFocus();
        width.selectAll();
        QTest::keyClicks(&width, typed);
        QTest::keyClick(&width, Qt::Key_Return);
        EXPECT_EQ(width.value(), std::string(typed) == "123" ? 123 : 480) << typed;
    }
}

} // namespace
