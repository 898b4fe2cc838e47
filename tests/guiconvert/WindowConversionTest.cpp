/*
 * Runs real conversions through the main window. Rig builds a TMainForm on a settings file in a
 * temporary folder, a FakePlayer in place of playback and a TWindowConversionService tied to the
 * window, then lists the source files in the LM63 OAVI profile. A test makes its source videos,
 * triggers the window's actions and turns the event loop with RunEventsUntil until the batch is no
 * longer busy. It then reads the written .ovi files and the message boxes and status captions the
 * Rig recorded. One test instead grabs pixels from a Flash movie through TFlashCapturePicture.
 */
#include "acquire/AviFixtures.h"
#include "codec/uBitmap.h"
#include "container/uVideoDecode.h"
#include "core/PublicUnit.h"
#include "gui/MainForm.h"
#include "gui/PropertyGrid.h"
#include "gui/SettingsForm.h"
#include "gui/convert/FlashCapturePicture.h"
#include "gui/convert/WindowConversionService.h"
#include "platform/audio/AudioMixer.h"
#include "platform/audio/RecordingInputs.h"
#include "platform/swf/SwfPlayer.h"
#include "settings/LMSetConstUnit.h"
#include "settings/LMSetVideoInfoUnit.h"
#include "support/DeviceFileFacts.h"
#include "support/TestSupport.h"

#include <QApplication>
#include <QComboBox>
#include <QElapsedTimer>
#include <QLabel>
#include <QProcess>
#include <QToolButton>
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <set>

namespace fs = std::filesystem;
using omm::test::TempDir;

namespace {

// Turns the event loop in slices of at most 10 ms until Done is true or TimeoutMs has passed. It
// returns either way, so callers check the state themselves afterwards.
void RunEventsUntil(const std::function<bool()>& Done, int TimeoutMs) {
    QElapsedTimer T;
    T.start();
    while (!Done() && T.elapsed() < TimeoutMs)
        QApplication::processEvents(QEventLoop::AllEvents, 10);
}

// A 320x240 lesson video with MP3 sound.
void MakeAvi(const fs::path& File, int Seconds) {
    // ASSERT in a helper returns only from MakeAvi, so the calling test carries on even when the
    // file was not made.
    ASSERT_TRUE(omm::test::makeAvi(File, "25", Seconds, omm::test::AviSound::Mp3, "320x240"));
}

// The player as the conversion controller sees it: every listed file opens.
struct FakePlayer : TConvertPlaybackPort {
    // State only records the last call made. OpenNextMedia fails only when the file named by
    // Current is missing on disk, and the reason it gives is what the batch reports.
    TPlayState State = TPlayState::Stopped;
    std::set<std::string> Missing;
    std::function<std::string()> Current;
    TPlayState PlayState() const override { return State; }
    TMediaKind MediaKind() const override { return TMediaKind::Video; }
    void Play() override { State = TPlayState::Playing; }
    void Pause() override { State = TPlayState::Paused; }
    void Continue() override { State = TPlayState::PlayingAgain; }
    void Stop() override { State = TPlayState::Stopped; }
    bool OpenNextMedia(std::string& Why) override {
        if (!fs::exists(Current())) {
            Why = "the file does not exist";
            return false;
        }
        return true;
    }
};

struct Rig {
    TempDir Dir;
    std::unique_ptr<TMainForm> Window;
    FakePlayer Player;
    omm::audio::RecordingInputs Inputs{omm::audio::AudioMixer::instance(), false};
    std::unique_ptr<TWindowConversionService> Service;
    std::vector<std::string> Boxes;
    std::vector<std::string> Captions;

    // The steps run in order. The settings file is written before TMainForm reads it, and the
    // presenter is set before anything can show a box. Media type and model are chosen before the
    // profile's file list is filled, and the service is made and handed to the window last.
    explicit Rig(const std::vector<std::string>& Files, const std::string& Settings = {}) {
        // Empty Settings writes no file, so the window starts without one.
        if (!Settings.empty())
            omm::test::writeText(Dir / "OndrelMediaMaker.ini", Settings);
        Window = std::make_unique<TMainForm>((Dir / "OndrelMediaMaker.ini").string());
        TPublicFunction::SetMessageBoxPresenter([this](const TMessageBoxRequest& R) {
            Boxes.push_back(R.Caption + "|" + R.Text);
            // Each box is recorded as caption|text and answered with 1, so none waits for a user.
            return 1;
        });
        Window->cmbMediaType->setCurrentIndex(Window->cmbMediaType->findText("OAVI媒体"));
        Window->cmbLMSet->setCurrentIndex(Window->cmbLMSet->findText("LM63"));
        auto& Profile = *Window->Root().PublicConst->LMSet->VideoInfo;
        Profile.FileList.clear();
        for (const auto& F : Files)
            Profile.FileList.push_back({(Dir / F).string()});
        Profile.FileIndex = 0;
        // The profile is read again on each call, so the name follows FileIndex as the batch moves
        // on. An index out of range gives an empty name, which fs::exists rejects.
        Player.Current = [this] {
            auto& P = *Window->Root().PublicConst->LMSet->VideoInfo;
            return P.FileIndex >= 0 && P.FileIndex < int(P.FileList.size())
                       ? P.FileList[size_t(P.FileIndex)].FileName
                       : std::string();
        };
        TWindowConversionService::TParts Parts{*Window, Window->Root(), Player, Inputs};
        // The service looks for its helper programs in the folder of the built vdub program.
        Parts.ProgramFolder = omm::test::builtProgram("vdub").parent_path().string();
        Service = std::make_unique<TWindowConversionService>(Parts);
        Service->OnCaption = [this](const std::string& C) { Captions.push_back(C); };
        Window->SetConversionService(Service.get());
        // The service is told that an OAVI source is open only after the window holds it.
        Service->SourceOpened(TConvertKind::OAVI);
    }
    // The window forgets the service before the service is destroyed, and the window goes last.
    ~Rig() {
        Window->SetConversionService(nullptr);
        Service.reset();
        Window.reset();
    }
    TMediaTranslateControl& Control() { return Service->Control(); }
    void RunBatch(int TimeoutMs) {
        // BatchBusy is polled between event slices. RunBatch returns at the timeout even if the
        // batch is still running, and the later checks report that.
        RunEventsUntil([this] { return !Control().BatchBusy(); }, TimeoutMs);
    }
};

} // namespace

TEST(WindowConversion, ABatchOfTwoAvisBecomesTwoDeviceVideosWithProgressShown) {
    Rig R({"a.avi", "b.avi"});
    MakeAvi(R.Dir / "a.avi", 2);
    MakeAvi(R.Dir / "b.avi", 2);
    R.Window->Action("acConvert")->trigger();
    // The first file starts once the window has shown it, from the event loop.
    RunEventsUntil([&R] { return R.Control().ConvertState == TConvertState::Running; }, 5000);
    EXPECT_EQ(R.Control().ConvertState, TConvertState::Running);
    EXPECT_FALSE(R.Window->cmbLMSet->isEnabled()) << "the model is locked while converting";
    // While a file converts, the convert button's default action is pause; after the batch it is
    // convert again.
    EXPECT_EQ(R.Window->tlbtnConvert->defaultAction(), R.Window->Action("acPauseConvert"));
    R.RunBatch(180000);
    for (const char* Out : {"a.ovi", "b.ovi"}) {
        const auto Video = TVideoDecode::Open((R.Dir / Out).string());
        EXPECT_GE(Video.Records.size(), 19u) << Out;
        EXPECT_GT(Video.SoundLength, 0u) << Out;
    }
    // The working folder named after each source must be gone once its file is done.
    EXPECT_FALSE(fs::exists(R.Dir / "a"));
    EXPECT_FALSE(fs::exists(R.Dir / "b"));
    // The end of the batch is announced, once.
    ASSERT_EQ(R.Boxes.size(), 1u);
    EXPECT_EQ(R.Boxes[0], "转换结束|转换结束：已生成 2 个文件");
    EXPECT_TRUE(R.Window->cmbLMSet->isEnabled());
    EXPECT_EQ(R.Window->tlbtnConvert->defaultAction(), R.Window->Action("acConvert"));
    EXPECT_EQ(R.Control().ConvertedInBatch(), 2);
    // The status bar showed the job's stages while it ran, then its idle text again. The
    // window converts on the direct path: no bitmap extraction stage.
    const std::string Idle = "操作状态：待编辑状态", Extract = "正在提取图片，请稍候...";
    std::vector<std::string> Seen;
    // Repeats in a row are merged into one, so each change of caption counts once.
    for (const auto& C : R.Captions)
        if (Seen.empty() || Seen.back() != C)
            Seen.push_back(C);
    EXPECT_EQ(std::count(Seen.begin(), Seen.end(), Extract), 0);
    ASSERT_FALSE(Seen.empty());
    EXPECT_EQ(Seen.back(), Idle);
    // Each file's container stages, in their order, once per file.
    const std::vector<std::string> Stages = {"正在初始化编码...", "正在进行章节编码......",
                                             "正在进行基准帧编码......", "正在进行字幕编码......",
                                             "正在进行音频编码......"};
    size_t Found = 0, Next = 0;
    // Next walks Stages in order and skips other captions in between. Each full run of the five
    // stages counts one file, so two files give Found 2.
    for (const auto& C : Seen) {
        if (C == Stages[Next] && ++Next == Stages.size()) {
            ++Found;
            Next = 0;
        }
    }
    EXPECT_EQ(Found, 2u);
    EXPECT_EQ(R.Window->pnlBottomLeft->text().toStdString(), Idle);
}

TEST(WindowConversion, StoppingTheSecondOfThreeStillConvertsTheThird) {
    Rig R({"a.avi", "b.avi", "c.avi"});
    MakeAvi(R.Dir / "a.avi", 1);
    MakeAvi(R.Dir / "b.avi", 60);
    MakeAvi(R.Dir / "c.avi", 1);
    R.Window->Action("acConvert")->trigger();
    auto& Profile = *R.Window->Root().PublicConst->LMSet->VideoInfo;
    // Waits until the second file is current, then another 300 ms so that its conversion is under
    // way before Stop.
    RunEventsUntil([&] { return Profile.FileIndex == 1; }, 120000);
    RunEventsUntil([] { return false; }, 300);
    // Stop ends only the current file. FileIndex moves to the third file as soon as the trigger
    // returns, and the end box counts two files made.
    R.Window->Action("acStopConvert")->trigger();
    EXPECT_EQ(Profile.FileIndex, 2) << "the third file starts at once";
    R.RunBatch(120000);
    EXPECT_TRUE(fs::exists(R.Dir / "a.ovi"));
    EXPECT_FALSE(fs::exists(R.Dir / "b.ovi"));
    EXPECT_TRUE(fs::exists(R.Dir / "c.ovi"));
    EXPECT_FALSE(fs::exists(R.Dir / "b")) << "no working folder is left";
    ASSERT_EQ(R.Boxes.size(), 1u);
    EXPECT_EQ(R.Boxes[0], "转换结束|转换结束：已生成 2 个文件");
}

// "停止全部" stops the file being converted and the rest of the list, and says so.
TEST(WindowConversion, StoppingTheBatchLeavesTheRestAndAnnouncesTheEnd) {
    Rig R({"a.avi", "b.avi", "c.avi"});
    MakeAvi(R.Dir / "a.avi", 1);
    MakeAvi(R.Dir / "b.avi", 60);
    MakeAvi(R.Dir / "c.avi", 1);
    // Stop batch is enabled only while a batch runs, before the first trigger and after the end
    // alike.
    EXPECT_FALSE(R.Window->Action("acStopBatch")->isEnabled());
    R.Window->Action("acConvert")->trigger();
    auto& Profile = *R.Window->Root().PublicConst->LMSet->VideoInfo;
    RunEventsUntil([&] { return Profile.FileIndex == 1; }, 120000);
    RunEventsUntil([] { return false; }, 300);
    ASSERT_TRUE(R.Window->Action("acStopBatch")->isEnabled());
    R.Window->Action("acStopBatch")->trigger();
    // The state is already Idle when the trigger returns, and c.avi is never started.
    EXPECT_EQ(R.Control().ConvertState, TConvertState::Idle);
    R.RunBatch(30000);
    EXPECT_TRUE(fs::exists(R.Dir / "a.ovi"));
    EXPECT_FALSE(fs::exists(R.Dir / "b.ovi"));
    EXPECT_FALSE(fs::exists(R.Dir / "c.ovi")) << "the rest of the list is not converted";
    EXPECT_FALSE(fs::exists(R.Dir / "b"));
    ASSERT_EQ(R.Boxes.size(), 1u);
    EXPECT_EQ(R.Boxes[0], "转换结束|转换结束：已生成 1 个文件（已停止全部转换）");
    EXPECT_TRUE(R.Window->cmbLMSet->isEnabled());
    EXPECT_FALSE(R.Window->Action("acStopBatch")->isEnabled());
}

TEST(WindowConversion, AMissingSourceShowsItsReasonAndTheBatchGoesOn) {
    // gone.avi is never made, so FakePlayer's OpenNextMedia fails for it while b.avi still
    // converts.
    Rig R({"gone.avi", "b.avi"});
    MakeAvi(R.Dir / "b.avi", 1);
    R.Window->Action("acConvert")->trigger();
    R.RunBatch(120000);
    // The failure when it happens, then the end of the batch naming it again.
    ASSERT_EQ(R.Boxes.size(), 2u);
    EXPECT_NE(R.Boxes[0].find("gone.avi"), std::string::npos) << R.Boxes[0];
    // rfind at position 0 checks that Boxes[1] begins with the end text; the failed file's name
    // follows it.
    EXPECT_EQ(R.Boxes[1].rfind("转换结束|转换结束：已生成 1 个文件，1 个文件失败：", 0), 0u)
        << R.Boxes[1];
    EXPECT_NE(R.Boxes[1].find("gone.avi"), std::string::npos) << R.Boxes[1];
    EXPECT_TRUE(fs::exists(R.Dir / "b.ovi"));
}

TEST(WindowConversion, ClosingDuringExtractionEndsQuicklyWithNothingLeft) {
    // Held by unique_ptr so the test can reset the service and then the whole rig in its own
    // order.
    auto R = std::make_unique<Rig>(std::vector<std::string>{"long.avi"});
    MakeAvi(R->Dir / "long.avi", 60);
    const fs::path Dir = R->Dir.path();
    R->Window->Action("acConvert")->trigger();
    // 200 ms of events let the job get under way before the window closes.
    RunEventsUntil([] { return false; }, 200);
    QElapsedTimer Closing;
    Closing.start();
    R->Window->close();
    // Closing and stopping must end the job and its helper programs: under 5 s, no output file and
    // no working folder.
    R->Service->StopForClose();
    R->Service.reset();
    EXPECT_LT(Closing.elapsed(), 5000);
    EXPECT_FALSE(fs::exists(Dir / "long.ovi"));
    EXPECT_FALSE(fs::exists(Dir / "long"));
    // No vdub of ours is left running.
    QProcess Pgrep;
    // pgrep -f matches whole command lines against the rig's folder with a trailing slash, so any
    // process still working on a file under it is printed.
    Pgrep.start("pgrep", {"-f", QString::fromStdString((Dir / "").string())});
    Pgrep.waitForFinished();
    EXPECT_TRUE(Pgrep.readAllStandardOutput().isEmpty());
    // The service is already destroyed, so the window drops its pointer to it before the rig is
    // destroyed.
    R->Window->SetConversionService(nullptr);
    R.reset();
}

TEST(FlashCapturePicture, TakesTheRectangleOfTheMovieAsShown) {
    TempDir Dir;
    // A red movie made by another tool (ffmpeg's swf muxer, JPEG frames).
    ASSERT_TRUE(
        omm::test::ffmpeg({"-f", "lavfi", "-i", "color=c=red:size=320x240:rate=12", "-t", "1",
                           "-c:v", "mjpeg", "-q:v", "2", "-f", "swf", (Dir / "red.swf").string()}));
    omm::swf::SwfPlayer Player;
    // Autoplay is off, so the player does not move on by itself while the picture is grabbed.
    Player.SetAutoPlay(false);
    ASSERT_TRUE(Player.SetMovie(QString::fromStdString((Dir / "red.swf").string())))
        << Player.LastError().toStdString();
    Player.SetViewSize(QSize(320, 240));
    TFlashCapturePicture Picture(Player);
    // The bounds follow the view size set above: 320 by 240 from the origin.
    EXPECT_EQ(Picture.Bounds(), (TCaptureRect{0, 0, 320, 240}));
    TBitmap Out;
    // The rectangle is given by two corners: 110 − 10 = 100 wide and 70 − 20 = 50 high.
    ASSERT_TRUE(Picture.Grab({10, 20, 110, 70}, Out));
    ASSERT_EQ(Out.Width(), 100);
    ASSERT_EQ(Out.Height(), 50);
    for (int y : {0, 25, 49})
        for (int x : {0, 50, 99}) {
            const uint8_t* P = Out.ScanLine(y) + 3 * x; // blue, green, red
            // JPEG frames are lossy, so red is checked against thresholds rather than exact
            // values, at nine spread points.
            EXPECT_LT(P[0], 40);
            EXPECT_LT(P[1], 40);
            EXPECT_GT(P[2], 200);
        }
    // Left equals right, which means zero width, so Grab returns false.
    EXPECT_FALSE(Picture.Grab({0, 0, 0, 10}, Out)) << "an empty rectangle takes nothing";
}

// What the user set reaches the file the window writes, one setting a row: the settings
// file holds the value when the window opens (or the settings dialog confirms it), the
// window converts, and the row checks the written file's bytes.
TEST(WindowConversion, EachSettingReachesTheWrittenDeviceVideo) {
    struct Row {
        const char* Setting;
        std::string Ini;
        // The Dialog step, when present, runs after the Rig is built and before convert. Settings
        // that only the dialog can set are checked through it.
        std::function<void(Rig&)> Dialog; // changes made in the settings dialog, then 确定
        std::function<void(const fs::path& Output, const fs::path& Dir)> Check;
    };
    const std::vector<Row> Rows = {
        {"DelayTime",
         "[CompressParams]\nDelayTime=200\n",
         {},
         [](const fs::path& Out, const fs::path&) {
             omm::test::DeviceFileFacts F(Out);
             EXPECT_EQ(F.baseFrameTime(0), 0u);
             EXPECT_EQ(F.baseFrameTime(1), 1800u);
         }},
        {"VideoType",
         "[CompressParams]\nVideoType=2\n",
         {},
         [](const fs::path& Out, const fs::path&) {
             EXPECT_EQ(omm::test::DeviceFileFacts(Out).formatWord(), 0x82820781u);
         }},
        {"CompressGrade",
         "[CompressParams]\nCompressGrade=20\n",
         {},
         [](const fs::path& Out, const fs::path&) {
             EXPECT_EQ(omm::test::DeviceFileFacts(Out).firstJpegQuantValue(), 40);
         }},
        {"[SoundInfo]",
         "[SoundInfo]\nChannels=1\nSampleRate=16000\n",
         {},
         [](const fs::path& Out, const fs::path& D) {
             const TVideoFile File = TVideoDecode::Open(Out.string());
             // The sound bytes are cut out of the device file by offset and length and written as
             // an MP3 of their own, so probe can read their channels and rate.
             std::vector<unsigned char> Sound(File.Bytes.begin() + File.SoundOffset,
                                              File.Bytes.begin() + File.SoundOffset +
                                                  File.SoundLength);
             omm::test::writeFile(D / "inside.mp3", Sound);
             EXPECT_EQ(omm::test::probe(D / "inside.mp3", "a", "channels"), "1");
             EXPECT_EQ(omm::test::probe(D / "inside.mp3", "a", "sample_rate"), "16000");
         }},
        {"output size confirmed in the settings dialog", "",
         [](Rig& R) {
             TSettingsForm& Dialog = R.Window->SettingsForm();
             // These values are changed in the dialog, not in the file. OK must carry them on to
             // the conversion that follows.
             Dialog.vgOaviVideoSet->SetValue(TSettingsForm::OutputWidthRow, 160);
             Dialog.vgOaviVideoSet->SetValue(TSettingsForm::OutputHeightRow, 120);
             Dialog.btnOKClick();
         },
         [](const fs::path& Out, const fs::path&) {
             omm::test::DeviceFileFacts F(Out);
             EXPECT_EQ(F.width(), 160);
             EXPECT_EQ(F.height(), 120);
         }},
    };
    for (const Row& Case : Rows) {
        SCOPED_TRACE(Case.Setting);
        // Each row gets a fresh Rig, and with it its own temporary folder and settings file, so no
        // setting leaks into the next row.
        Rig R({"lesson.avi"}, Case.Ini);
        // PCM sound: the window extracts it in the settings' format.
        ASSERT_TRUE(
            omm::test::makeAvi(R.Dir / "lesson.avi", "25", 5, omm::test::AviSound::Pcm, "320x240"));
        if (Case.Dialog)
            Case.Dialog(R);
        R.Window->Action("acConvert")->trigger();
        R.RunBatch(180000);
        // ASSERT stops this row before Check runs on an output that may be missing.
        ASSERT_EQ(R.Boxes.size(), 1u);
        ASSERT_EQ(R.Boxes[0], "转换结束|转换结束：已生成 1 个文件");
        ASSERT_TRUE(fs::exists(R.Dir / "lesson.ovi"));
        Case.Check(R.Dir / "lesson.ovi", R.Dir.path());
    }
}

// A teacher's phone video: an MP4 with AAC sound and a SubRip file beside it as subtitle
// editors write it (no header, UTF-8 with a byte-order mark, a tag) becomes an LM63
// device video with its sound and both subtitles, from the window's batch.
TEST(WindowConversion, AnMp4WithASubRipFileBecomesAnLM63VideoWithSubtitles) {
    Rig R({"lesson.mp4"});
    ASSERT_TRUE(
        omm::test::ffmpeg({"-f", "lavfi", "-i", "testsrc=size=640x360:rate=30", "-f", "lavfi", "-i",
                           "sine=frequency=440", "-t", "3", "-c:v", "libx264", "-pix_fmt",
                           "yuv420p", "-c:a", "aac", (R.Dir / "lesson.mp4").string()}));
    omm::test::writeText(R.Dir / "lesson.srt", "\xEF\xBB\xBF"
                                               "1\r\n00:00:00,200 --> 00:00:01,000\r\n"
                                               "<i>第一句</i>\r\n\r\n"
                                               "2\r\n00:00:01,500 --> 00:00:02,500\r\n"
                                               "第二句\r\n\r\n");
    auto& Profile = *R.Window->Root().PublicConst->LMSet->VideoInfo;
    // ForFile builds the entry from the file on disk, and it must find lesson.srt beside the video
    // and set HasSrt before converting.
    Profile.FileList[0] = TMediaFileItem::ForFile((R.Dir / "lesson.mp4").string());
    ASSERT_TRUE(Profile.FileList[0].HasSrt);
    R.Window->Action("acConvert")->trigger();
    R.RunBatch(180000);
    ASSERT_EQ(R.Boxes.size(), 1u);
    EXPECT_EQ(R.Boxes[0], "转换结束|转换结束：已生成 1 个文件");
    const auto Video = TVideoDecode::Open((R.Dir / "lesson.ovi").string());
    EXPECT_EQ(Video.ModelName, "LM63");
    EXPECT_GE(Video.Records.size(), 29u);
    EXPECT_GT(Video.SoundLength, 0u);
    ASSERT_EQ(Video.Subtitles.size(), 2u);
    // The first line comes back without the <i> tags and the byte-order mark.
    EXPECT_EQ(Video.Subtitles[0].FirstLine, "第一句");
    EXPECT_EQ(Video.Subtitles[1].FirstLine, "第二句");
    // 1500 ms is the SubRip start 00:00:01,500 in milliseconds.
    EXPECT_EQ(Video.Subtitles[1].Start, 1500u);
}
