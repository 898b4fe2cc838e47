// The whole window as a user drives it: the play area opens the sources, the convert
// button converts a batch of AVIs, and a Flash movie is captured live with its sound.
// With OMM_SCREENSHOT_DIR set, pictures of the window during each conversion are saved.
#include "acquire/AviFixtures.h"
#include "container/uVideoDecode.h"
#include "core/PublicUnit.h"
#include "gui/MainForm.h"
#include "gui/convert/WindowConversions.h"
#include "gui/playback/FileListDialog.h"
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
#include <QListWidget>
#include <QRegularExpression>
#include <QThread>
#include <QToolButton>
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
    // A listed file starts once the window has shown it, from the event loop.
    bool StartsRunning() {
        return WaitFor([this] { return Control().ConvertState == TConvertState::Running; }, 5000);
    }
    std::string BoxesText() const {
        std::string Text;
        for (const auto& B : Boxes)
            Text += B + "\n";
        return Text;
    }
    void List(const std::vector<fs::path>& Files) {
        auto& Profile = *Form.Root().PublicConst->LMSet->VideoInfo;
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
    ASSERT_EQ(W.Boxes.size(), 1u);
    EXPECT_EQ(W.Boxes[0], "转换结束|转换结束：已生成 2 个文件");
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
    ASSERT_TRUE(W.StartsRunning()) << W.BoxesText();
    EXPECT_TRUE(W.Conversions->Service().Oavi().CanPause());
    WaitFor([] { return false; }, 2500);
    Screenshot(&W.Form, "window_live_capture");
    WaitFor([] { return false; }, 2500);
    W.Form.Action("acStopConvert")->trigger();
    ASSERT_TRUE(WaitFor([&] { return !W.Control().BatchBusy(); }, 60000));
    ASSERT_EQ(W.Boxes.size(), 1u);
    EXPECT_EQ(W.Boxes[0], "转换结束|转换结束：已生成 1 个文件");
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

namespace {

// A movie of Seconds with a moving picture and a tone, as ffmpeg's swf muxer writes it.
void MakeMovie(const fs::path& File, int Seconds) {
    ASSERT_TRUE(omm::test::ffmpeg({"-f",         "lavfi",
                                   "-i",         "testsrc=size=320x240:rate=12",
                                   "-f",         "lavfi",
                                   "-i",         "sine=frequency=660:sample_rate=22050",
                                   "-t",         std::to_string(Seconds),
                                   "-c:v",       "mjpeg",
                                   "-q:v",       "5",
                                   "-c:a",       "libmp3lame",
                                   "-b:a",       "64k",
                                   "-ar",        "22050",
                                   "-f",         "swf",
                                   File.string()}));
}

size_t PicturesIn(const fs::path& Folder) {
    std::error_code Ec;
    size_t N = 0;
    for (fs::directory_iterator It(Folder, Ec), End; !Ec && It != End; It.increment(Ec))
        ++N;
    return N;
}

std::string Text(const fs::path& File) {
    const auto Bytes = omm::test::readFile(File);
    return std::string(Bytes.begin(), Bytes.end());
}

// An OFlash run from the window with Model chosen in the model box.
struct FlashWindow : Window {
    FlashWindow(const fs::path& Ini, const char* Model) : Window(Ini) {
        Form.cmbMediaType->setCurrentIndex(Form.cmbMediaType->findText("OFlash媒体"));
        Form.cmbLMSet->setCurrentIndex(Form.cmbLMSet->findText(Model));
    }
};

} // namespace

// A live capture of a movie ends by itself at the movie's last frame, the first time it
// is reached (a looping movie would otherwise be recorded for ever).
TEST(WindowEndToEnd, ALiveCaptureEndsAtTheMoviesLastFrame) {
    TempDir Dir;
    MakeMovie(Dir / "short.swf", 3);
    Window W(Dir / "OndrelMediaMaker.ini");
    W.List({Dir / "short.swf"});
    W.Form.Action("acConvert")->trigger();
    ASSERT_TRUE(W.StartsRunning()) << W.BoxesText();
    ASSERT_TRUE(WaitFor([&] { return !W.Control().BatchBusy(); }, 20000))
        << "the capture did not end at the movie's end";
    const auto Video = TVideoDecode::Open((Dir / "short.ovi").string());
    // Ten pictures a second for about three seconds.
    EXPECT_GE(Video.Records.size(), 20u);
    EXPECT_LE(Video.Records.size(), 36u);
}

// The model chosen in the window is the model of the courseware: its script, its sound
// format and its head, and the end of the run is announced.
TEST(WindowEndToEnd, AnOFlashRunWritesCoursewareForTheChosenModel) {
    TempDir Dir;
    MakeMovie(Dir / "lesson.swf", 3);
    FlashWindow W(Dir / "OndrelMediaMaker.ini", "LM17");
    W.List({Dir / "lesson.swf"});
    W.Form.Action("acConvert")->trigger();
    ASSERT_TRUE(W.StartsRunning()) << W.BoxesText();
    // The run goes on from the window's own event loop: stop is usable while it samples.
    EXPECT_TRUE(W.Form.Action("acStopConvert")->isEnabled());
    ASSERT_TRUE(WaitFor([&] { return !W.Control().BatchBusy(); }, 60000));
    const std::string Script = Text(Dir / "lesson" / "lesson.os");
    EXPECT_NE(Script.find("LMset LM17"), std::string::npos) << Script;
    EXPECT_TRUE(fs::exists(Dir / "lesson" / "lesson.owf"));
    EXPECT_TRUE(fs::exists(Dir / "lesson" / "Sound" / "0_0.Wav")) << "LM17 plays WAV sound";
    // The courseware is named in the information list, and the end is announced.
    ASSERT_EQ(W.Boxes.size(), 1u);
    EXPECT_EQ(W.Boxes[0], "转换结束|转换结束：已生成 1 个文件");
    bool Named = false;
    for (int I = 0; I < W.Form.lbConvertInfo->count(); ++I)
        Named = Named || W.Form.lbConvertInfo->item(I)->text().contains("lesson.owf");
    EXPECT_TRUE(Named);
    EXPECT_TRUE(W.Form.cmbLMSet->isEnabled());
    EXPECT_EQ(W.Form.tlbtnConvert->defaultAction(), W.Form.Action("acConvert"));
}

// Stop 3 s into an 8 s movie: the sampling ends at once (no picture is taken after the
// stop), the controls come back, and the courseware of what was sampled is written.
TEST(WindowEndToEnd, StoppingAnOFlashRunEndsItAtOnceAndKeepsWhatWasSampled) {
    TempDir Dir;
    MakeMovie(Dir / "lesson.swf", 8);
    FlashWindow W(Dir / "OndrelMediaMaker.ini", "LM63");
    W.List({Dir / "lesson.swf"});
    W.Form.Action("acConvert")->trigger();
    ASSERT_TRUE(W.StartsRunning()) << W.BoxesText();
    WaitFor([] { return false; }, 3000);
    ASSERT_TRUE(W.Form.Action("acStopConvert")->isEnabled());
    QElapsedTimer Stopping;
    Stopping.start();
    W.Form.Action("acStopConvert")->trigger();
    EXPECT_EQ(W.Control().ConvertState, TConvertState::Idle);
    EXPECT_TRUE(W.Form.cmbLMSet->isEnabled()) << "the controls are back at once";
    EXPECT_LT(Stopping.elapsed(), 500);
    WaitFor([] { return false; }, 500);
    const size_t AfterHalfASecond = PicturesIn(Dir / "lesson" / "Image");
    ASSERT_TRUE(WaitFor([&] { return !W.Control().BatchBusy(); }, 30000));
    EXPECT_EQ(PicturesIn(Dir / "lesson" / "Image"), AfterHalfASecond)
        << "no picture was taken after the stop";
    // About 3 s at four pictures a second.
    EXPECT_GE(AfterHalfASecond, 8u);
    EXPECT_LE(AfterHalfASecond, 18u);
    EXPECT_TRUE(fs::exists(Dir / "lesson" / "lesson.owf"));
    EXPECT_EQ(W.Form.tlbtnConvert->defaultAction(), W.Form.Action("acConvert"));
}

// Pause holds the sampling (no picture while paused); continue takes it up again.
TEST(WindowEndToEnd, PausingAnOFlashRunHoldsItsSampling) {
    TempDir Dir;
    MakeMovie(Dir / "lesson.swf", 4);
    FlashWindow W(Dir / "OndrelMediaMaker.ini", "LM63");
    W.List({Dir / "lesson.swf"});
    W.Form.Action("acConvert")->trigger();
    ASSERT_TRUE(W.StartsRunning()) << W.BoxesText();
    WaitFor([] { return false; }, 1500);
    W.Form.Action("acPauseConvert")->trigger();
    EXPECT_EQ(W.Control().ConvertState, TConvertState::Paused);
    WaitFor([] { return false; }, 300);
    const size_t Paused = PicturesIn(Dir / "lesson" / "Image");
    WaitFor([] { return false; }, 1500);
    EXPECT_EQ(PicturesIn(Dir / "lesson" / "Image"), Paused);
    W.Form.Action("acContinueConvert")->trigger();
    EXPECT_EQ(W.Control().ConvertState, TConvertState::RunningAgain);
    ASSERT_TRUE(WaitFor([&] { return !W.Control().BatchBusy(); }, 60000));
    EXPECT_GT(PicturesIn(Dir / "lesson" / "Image"), Paused);
    EXPECT_TRUE(fs::exists(Dir / "lesson" / "lesson.owf"));
}

// A movie that cannot be opened says why, in a box and in the status bar.
TEST(WindowEndToEnd, AMovieThatCannotBeOpenedSaysWhy) {
    TempDir Dir;
    omm::test::writeText(Dir / "broken.swf", "this is not a movie");
    FlashWindow W(Dir / "OndrelMediaMaker.ini", "LM63");
    W.List({Dir / "broken.swf"});
    ASSERT_FALSE(W.Boxes.empty());
    EXPECT_NE(W.Boxes[0].find("broken.swf"), std::string::npos) << W.Boxes[0];
    EXPECT_NE(W.Form.pnlBottomLeft->text().toStdString().find("broken.swf"), std::string::npos)
        << W.Form.pnlBottomLeft->text().toStdString();
}

namespace {

// A sentence in Latin letters (two words of three letters or more) once the test's own
// folder is taken out of the text: what a Chinese window must never show.
bool HasLatinSentence(std::string Text, const fs::path& Dir) {
    for (size_t At; (At = Text.find(Dir.string())) != std::string::npos;)
        Text.erase(At, Dir.string().size());
    // File names (with a folder or an extension) are not sentences.
    QString Shown = QString::fromStdString(Text);
    Shown.remove(QRegularExpression("[^\\s：:]*[/.][^\\s：:，]*"));
    return Shown.contains(QRegularExpression("[A-Za-z]{3,}[ ,:;'-]+[A-Za-z]{3,}"));
}

} // namespace

// A teacher's first hour, in the window, from empty settings: the file dialog offers the
// videos and the movie; two AVIs become device videos; a batch of three is stopped after
// its first file; the model is switched and a lesson movie becomes courseware for it; the
// window is closed. The files on disk and every text the window showed are checked.
TEST(WindowEndToEnd, ATeachersFirstHour) {
    TempDir Dir;
    for (const char* Name : {"a.avi", "b.avi", "c.avi", "d.avi", "e.avi"})
        ASSERT_TRUE(omm::test::makeAvi(Dir / Name, "25", 2, omm::test::AviSound::Mp3, "320x240"));
    MakeMovie(Dir / "lesson.swf", 3);
    const fs::path Ini = Dir / "OndrelMediaMaker.ini";
    ASSERT_FALSE(fs::exists(Ini));
    std::vector<std::string> Shown;
    {
        Window W(Ini);
        const QString Videos = omm::gui::FileListDialog::FileFilters(false);
        const QString Movies = omm::gui::FileListDialog::FileFilters(true);
        for (const char* Kind : {"*.avi", "*.mp4", "*.mkv", "*.mov", "*.wmv", "*.flv", "*.mpg"})
            EXPECT_TRUE(Videos.contains(Kind)) << Kind;
        EXPECT_TRUE(Movies.contains("*.swf"));

        // Two AVIs, converted as one batch.
        W.List({Dir / "a.avi", Dir / "b.avi"});
        W.Form.Action("acConvert")->trigger();
        ASSERT_TRUE(WaitFor([&] { return !W.Control().BatchBusy(); }, 180000));
        EXPECT_TRUE(fs::exists(Dir / "a.ovi"));
        EXPECT_TRUE(fs::exists(Dir / "b.ovi"));

        // Three more, the batch stopped once the first is written.
        W.List({Dir / "c.avi", Dir / "d.avi", Dir / "e.avi"});
        W.Form.Action("acConvert")->trigger();
        ASSERT_TRUE(WaitFor(
            [&] {
                return W.Control().ConvertedInBatch() >= 1 &&
                       W.Control().ConvertState == TConvertState::Running;
            },
            120000));
        ASSERT_TRUE(W.Form.Action("acStopBatch")->isEnabled());
        W.Form.Action("acStopBatch")->trigger();
        ASSERT_TRUE(WaitFor([&] { return !W.Control().BatchBusy(); }, 30000));
        EXPECT_TRUE(fs::exists(Dir / "c.ovi"));
        EXPECT_FALSE(fs::exists(Dir / "e.ovi"));
        EXPECT_FALSE(fs::exists(Dir / "e")) << "no working folder is left behind";
        ASSERT_FALSE(W.Boxes.empty());
        EXPECT_NE(W.Boxes.back().find("已停止全部转换"), std::string::npos) << W.Boxes.back();

        // The lesson movie, listed with the file dialog's "all files": the window offers
        // the OFlash kind for it; the teacher takes it and another model.
        W.List({Dir / "lesson.swf"});
        ASSERT_GE(W.Form.cmbMediaType->findText("OFlash媒体"), 0);
        W.Form.cmbMediaType->setCurrentIndex(W.Form.cmbMediaType->findText("OFlash媒体"));
        ASSERT_GE(W.Form.cmbLMSet->findText("LM17"), 0);
        W.Form.cmbLMSet->setCurrentIndex(W.Form.cmbLMSet->findText("LM17"));
        W.Form.Action("acConvert")->trigger();
        ASSERT_TRUE(W.StartsRunning()) << W.BoxesText();
        ASSERT_TRUE(WaitFor([&] { return !W.Control().BatchBusy(); }, 60000));
        EXPECT_NE(Text(Dir / "lesson" / "lesson.os").find("LMset LM17"), std::string::npos);
        EXPECT_TRUE(fs::exists(Dir / "lesson" / "lesson.owf"));

        Shown = W.Boxes;
        // The information list: the window's own lines. The compiler's lines are its own
        // output, passed on as it prints them (in English for now); they are only counted.
        int CompilerLines = 0;
        for (int I = 0; I < W.Form.lbConvertInfo->count(); ++I) {
            const std::string Line = W.Form.lbConvertInfo->item(I)->text().toStdString();
            if (Line.rfind("Compil", 0) == 0 || Line.rfind("Model ", 0) == 0)
                ++CompilerLines;
            else
                Shown.push_back(Line);
        }
        EXPECT_GE(CompilerLines, 2);
        Shown.push_back(W.Form.pnlBottomLeft->text().toStdString());
        W.Form.close();
    }
    EXPECT_EQ(Shown.front(), "转换结束|转换结束：已生成 2 个文件");
    for (const std::string& Line : Shown)
        EXPECT_FALSE(HasLatinSentence(Line, Dir.path())) << Line;
    // The close saved the settings, with the model the teacher chose last.
    EXPECT_NE(Text(Ini).find("LM17"), std::string::npos);
}
