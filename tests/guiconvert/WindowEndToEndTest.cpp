// The whole window as a user drives it: the play area opens the sources, the convert
// button converts a batch of AVIs, and a Flash movie is captured live with its sound.
// With OMM_SCREENSHOT_DIR set, pictures of the window during each conversion are saved.
#include "acquire/AviFixtures.h"
#include "container/uVideoDecode.h"
#include "core/PublicUnit.h"
#include "gui/MainForm.h"
#include "gui/convert/WindowConversions.h"
#include "gui/playback/MainWindowPlayback.h"
#include "platform/audio/AudioMixer.h"
#include "settings/LMSetConstUnit.h"
#include "settings/LMSetVideoInfoUnit.h"
#include "support/TestSupport.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QElapsedTimer>
#include <QLabel>
#include <QThread>
#include <gtest/gtest.h>

#include <cstdlib>

namespace fs = std::filesystem;
using omm::test::TempDir;

namespace {

bool WaitFor(const std::function<bool()>& Done, int TimeoutMs) {
    QElapsedTimer T;
    T.start();
    while (!Done()) {
        if (T.elapsed() > TimeoutMs)
            return false;
        QApplication::processEvents(QEventLoop::AllEvents, 10);
        QThread::msleep(2);
    }
    return true;
}

void Screenshot(QWidget* Widget, const std::string& Name) {
    const char* Dir = std::getenv("OMM_SCREENSHOT_DIR");
    if (Dir && *Dir)
        Widget->grab().save(QString::fromStdString(std::string(Dir) + "/" + Name + ".png"));
}

struct Window {
    TMainForm Form;
    omm::gui::TMainWindowPlayback Playback{Form};
    std::unique_ptr<TWindowConversions> Conversions;
    std::vector<std::string> Boxes;

    explicit Window(const fs::path& Ini) : Form(Ini.string()) {
        Form.show();
        Playback.Install();
        Conversions = std::make_unique<TWindowConversions>(Form, Playback);
        TPublicFunction::SetMessageBoxPresenter([this](const TMessageBoxRequest& R) {
            Boxes.push_back(R.Caption + "|" + R.Text);
            return 1;
        });
        Form.cmbMediaType->setCurrentIndex(Form.cmbMediaType->findText("OAVI媒体"));
        Form.cmbLMSet->setCurrentIndex(Form.cmbLMSet->findText("LM63"));
    }
    ~Window() { Conversions.reset(); }
    TMediaTranslateControl& Control() { return Conversions->Service().Control(); }
    void List(const std::vector<fs::path>& Files) {
        auto& Profile = *PublicRoot->PublicConst->LMSet->VideoInfo;
        Profile.FileList.clear();
        for (const auto& F : Files)
            Profile.FileList.push_back({F.string()});
        Profile.FileIndex = 0;
        Playback.Control().OpenMedia();
    }
};

} // namespace

TEST(WindowEndToEnd, ConvertsABatchOfTwoAvisFromTheWindow) {
    TempDir Dir;
    for (const char* Name : {"one.avi", "two.avi"})
        ASSERT_TRUE(omm::test::makeAvi(Dir / Name, "25", 3, omm::test::AviSound::Mp3, "320x240"));
    Window W(Dir / "OndrelMediaMaker.ini");
    W.List({Dir / "one.avi", Dir / "two.avi"});
    ASSERT_EQ(W.Control().ConvertState, TConvertState::Idle);
    // The window as the author sees it while the first file is being encoded.
    bool Shot = false;
    W.Conversions->Service().OnCaption = [&](const std::string& Caption) {
        if (!Shot && Caption == "正在进行视频编码......") {
            // The caption has the strip; the player's position display makes way.
            EXPECT_EQ(W.Form.pnlBottomLeft->text().toStdString(), Caption);
            EXPECT_FALSE(W.Playback.TimeLabel()->isVisible());
            Screenshot(&W.Form, "window_converting_batch");
            Shot = true;
        }
    };
    W.Form.Action("acConvert")->trigger();
    ASSERT_TRUE(WaitFor([&] { return !W.Control().BatchBusy(); }, 180000));
    EXPECT_TRUE(Shot) << "the encoding stage was shown in the status bar";
    for (const char* Out : {"one.ovi", "two.ovi"}) {
        const auto Video = TVideoDecode::Open((Dir / Out).string());
        EXPECT_GE(Video.Records.size(), 29u) << Out;
        EXPECT_GT(Video.SoundLength, 0u) << Out;
    }
    EXPECT_TRUE(W.Boxes.empty()) << W.Boxes.front();
    Screenshot(&W.Form, "window_batch_done");
}

TEST(WindowEndToEnd, CapturesAFlashMovieLiveWithItsSound) {
    TempDir Dir;
    // Five seconds of a moving picture with a tone, as ffmpeg's swf muxer writes it.
    ASSERT_TRUE(omm::test::ffmpeg({"-f",
                                   "lavfi",
                                   "-i",
                                   "testsrc=size=320x240:rate=12",
                                   "-f",
                                   "lavfi",
                                   "-i",
                                   "sine=frequency=660:sample_rate=22050",
                                   "-t",
                                   "6",
                                   "-c:v",
                                   "mjpeg",
                                   "-q:v",
                                   "3",
                                   "-c:a",
                                   "libmp3lame",
                                   "-b:a",
                                   "64k",
                                   "-ar",
                                   "22050",
                                   "-f",
                                   "swf",
                                   (Dir / "movie.swf").string()}));
    Window W(Dir / "OndrelMediaMaker.ini");
    W.List({Dir / "movie.swf"});
    ASSERT_EQ(W.Playback.MediaKind(), 0);
    W.Form.Action("acConvert")->trigger();
    ASSERT_EQ(W.Control().ConvertState, TConvertState::Running) << W.Boxes.front();
    EXPECT_TRUE(W.Conversions->Service().Oavi().CanPause());
    WaitFor([] { return false; }, 2500);
    Screenshot(&W.Form, "window_live_capture");
    WaitFor([] { return false; }, 2500);
    W.Form.Action("acStopConvert")->trigger();
    ASSERT_TRUE(WaitFor([&] { return !W.Control().BatchBusy(); }, 60000));
    EXPECT_TRUE(W.Boxes.empty()) << W.Boxes.front();
    const auto Video = TVideoDecode::Open((Dir / "movie.ovi").string());
    // Ten pictures a second for about five seconds, and the movie's sound beside them.
    EXPECT_GE(Video.Records.size(), 40u);
    EXPECT_LE(Video.Records.size(), 52u);
    EXPECT_EQ(Video.Records.size(), W.Conversions->Service().Oavi().LastLiveFrames);
    // 32 kbit/s MP3: about 4 KB a second.
    EXPECT_GT(Video.SoundLength, 15000u);
    EXPECT_LT(Video.SoundLength, 26000u);
    EXPECT_FALSE(fs::exists(Dir / "movie")) << "the work folder is gone";
}
