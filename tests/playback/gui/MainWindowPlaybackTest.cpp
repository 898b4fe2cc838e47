// The media side plugged into the real main window: opening AVIs through the file list,
// the video playing with its position running, the rectangle with the OAVI grids, and a
// Flash movie with its rate display.

#include "GuiTestSupport.h"

#include "acquire/AviFixtures.h"
#include "core/PublicUnit.h"
#include "gui/MainForm.h"
#include "gui/SwfWidget.h"
#include "gui/playback/AreaGridWidget.h"
#include "gui/playback/FileListDialog.h"
#include "gui/playback/MainWindowPlayback.h"
#include "gui/playback/SamplingRectWidget.h"
#include "gui/playback/VideoPictureWidget.h"
#include "platform/audio/AudioMixer.h"
#include "settings/LMSetConstUnit.h"
#include "settings/LMSetVideoInfoUnit.h"
#include "settings/SamplingParameterUnit.h"
#include "settings/SystemParameterUnit.h"

#include <QAction>
#include <QLabel>
#include <QToolButton>

#include <gtest/gtest.h>

#include <iostream>

using namespace omm::test;

namespace {

// A listed video of another container has no AVI header to read its size from: the
// picture takes the decoded frame's own shape, not the header's defaults.
TEST(MainWindowPlayback, AListedMp4IsShownWithItsOwnShape) {
    TempDir dir;
    ASSERT_TRUE(ffmpeg({"-f", "lavfi", "-i", "testsrc=size=640x360:rate=25", "-f", "lavfi", "-i",
                        "sine=frequency=440", "-t", "1", "-c:v", "libx264", "-pix_fmt", "yuv420p",
                        "-c:a", "aac", (dir / "wide.mp4").string()}));
    omm::audio::AudioMixer mixer({omm::audio::AudioMixer::Clock::RealTime, false});
    TMainForm form((dir / "OndrelMediaMaker.ini").string());
    form.show();
    TPublicFunction::SetMessageBoxPresenter([](const TMessageBoxRequest&) { return 1; });
    omm::gui::TMainWindowPlayback playback(form, &mixer);
    playback.Install();
    playback.RunFileList = [&](omm::gui::FileListDialog& dialog) {
        dialog.show();
        dialog.AddFiles({QString::fromStdString((dir / "wide.mp4").string())});
        dialog.accept();
        return dialog.result() == QDialog::Accepted;
    };
    form.Action("acFileOpen")->trigger();
    settle(50);
    ASSERT_TRUE(playback.Picture()->isVisible());
    const QRect shown = playback.Picture()->geometry();
    ASSERT_GT(shown.height(), 0);
    EXPECT_NEAR(double(shown.width()) / shown.height(), 640.0 / 360.0, 0.03)
        << shown.width() << "x" << shown.height();
}

TEST(MainWindowPlayback, OpenPlayDrawTheRectangleAndPlayAFlashMovie) {
    TempDir dir;
    ASSERT_TRUE(makeAvi(dir / "lesson.avi", "25", 2.5, AviSound::Mp3, "320x240"));
    ASSERT_TRUE(ffmpeg({"-f", "lavfi", "-i", "testsrc=size=320x240:rate=12", "-t", "2", "-c:v",
                        "mjpeg", "-f", "swf", (dir / "movie.swf").string()}));
    omm::audio::AudioMixer mixer({omm::audio::AudioMixer::Clock::RealTime, false});

    TMainForm form((dir / "OndrelMediaMaker.ini").string());
    form.show();
    // A message box must not wait for a click in the test: it is written down instead.
    std::vector<std::string> boxes;
    TPublicFunction::SetMessageBoxPresenter([&](const TMessageBoxRequest& R) {
        boxes.push_back(R.Caption + "|" + R.Text);
        std::cerr << "message box: " << boxes.back() << "\n";
        return 1;
    });
    omm::gui::TMainWindowPlayback playback(form, &mixer);
    playback.Install();
    ASSERT_TRUE(form.ActionStates().Effective("acFileOpen"));

    // The open command shows the file list; the author adds the AVI and extracts its sound.
    playback.RunFileList = [&](omm::gui::FileListDialog& dialog) {
        dialog.show();
        dialog.AddFiles({QString::fromStdString((dir / "lesson.avi").string())});
        dialog.ExtractSound();
        EXPECT_TRUE(waitFor([&] { return !dialog.Extracting(); }, 60000));
        screenshot(&dialog, "mainwindow_filelist");
        dialog.accept();
        return dialog.result() == QDialog::Accepted;
    };
    form.Action("acFileOpen")->trigger();
    settle(50);
    EXPECT_EQ(playback.MediaKind(), 1);
    EXPECT_EQ(playback.PlayState(), 4);
    EXPECT_TRUE(playback.Picture()->isVisible());
    EXPECT_FALSE(form.SWF->isVisible());
    EXPECT_EQ(playback.TimeLabel()->text(), "当前时间/总时间: 00:00/00:02");
    EXPECT_TRUE(form.ActionStates().Effective("acPlay"));
    EXPECT_FALSE(form.ActionStates().Effective("acStop"));

    form.Action("acPlay")->trigger();
    EXPECT_EQ(playback.PlayState(), 1);
    EXPECT_EQ(form.tlbtnPlay->defaultAction(), form.Action("acPause"));
    ASSERT_TRUE(waitFor(
        [&] { return playback.TimeLabel()->text() == "当前时间/总时间: 00:01/00:02"; }, 3000));
    screenshot(&form, "mainwindow_video_playing");
    form.Action("acStop")->trigger();
    EXPECT_EQ(playback.PlayState(), 4);

    // The rectangle tool: the outline over the video, the OAVI grids below, both ways.
    form.Action("acRect")->trigger();
    auto* rect = playback.RectWidget();
    ASSERT_TRUE(rect->isVisible());
    EXPECT_EQ(rect->parentWidget(), form.pnlShow);
    EXPECT_TRUE(playback.Grids()->isVisible());
    const QRect before = rect->geometry();
    auto* handle = rect->HandleWidget(TDragHandle::BottomRight);
    sendMouse(handle, QEvent::MouseButtonPress, {3, 3}, Qt::LeftButton, Qt::LeftButton);
    sendMouse(handle, QEvent::MouseMove, {-17, -7}, Qt::NoButton, Qt::LeftButton);
    sendMouse(handle, QEvent::MouseButtonRelease, {-17, -7}, Qt::LeftButton, Qt::NoButton);
    EXPECT_EQ(rect->geometry(), before.adjusted(0, 0, -20, -10));
    const TAreaRect stored =
        form.Root().PublicConst->SystemParameter->SamplingParameter->OAVISimplingArea;
    EXPECT_EQ(stored.Width, before.width() - 20);
    EXPECT_EQ(playback.Grids()->ReadSamplingRect().Right, stored.Left + stored.Width);
    playback.Grids()->SamplingEditor(TOAVIRectSetting::TopRow)->setValue(5);
    EXPECT_EQ(rect->y(), 5);
    settle(50);
    screenshot(&form, "mainwindow_rect");
    form.Action("acRect")->trigger();
    EXPECT_FALSE(rect->isVisible());

    // A Flash movie as the current source.
    TLMSetVideoInfo& profile = *form.Root().PublicConst->LMSet->VideoInfo;
    profile.FileList = {TMediaFileItem{(dir / "movie.swf").string(), false, false}};
    profile.FileIndex = 0;
    playback.Control().OpenMedia();
    EXPECT_EQ(playback.MediaKind(), 0);
    EXPECT_EQ(playback.PlayState(), 1);
    EXPECT_TRUE(form.SWF->isVisible());
    EXPECT_FALSE(playback.Picture()->isVisible());
    ASSERT_TRUE(
        waitFor([&] { return playback.TimeLabel()->text().contains("00:01/00:02"); }, 3000));
    screenshot(&form, "mainwindow_flash_playing");
    form.Action("acStop")->trigger();
    EXPECT_EQ(playback.PlayState(), 4);

    // The conversion controller moving a batch on: a file that cannot be shown is
    // refused with the player's reason; a good one stands stopped at its start.
    writeText(dir / "broken.avi", "not a video");
    profile.FileList = {TMediaFileItem{(dir / "broken.avi").string(), false, true},
                        TMediaFileItem{(dir / "lesson.avi").string(), false, true}};
    profile.FileIndex = 0;
    std::string why;
    EXPECT_FALSE(playback.ConversionPort().OpenNextMedia(why));
    EXPECT_NE(why.find("broken.avi"), std::string::npos) << why;
    profile.FileIndex = 1;
    why.clear();
    EXPECT_TRUE(playback.ConversionPort().OpenNextMedia(why)) << why;
    EXPECT_EQ(playback.ConversionPort().PlayState(), TPlayState::Stopped);
    EXPECT_EQ(playback.ConversionPort().MediaKind(), TMediaKind::Video);
}

} // namespace
