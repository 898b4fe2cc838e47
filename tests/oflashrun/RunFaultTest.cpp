// What a run refuses and how it ends when something goes wrong: the work folder's
// foreign content, a movie that does not load, commands during a sound cut, pictures
// and clips that cannot be written, bad settings and paths, a script that cannot be
// written and a run without pictures.

#include "LessonSupport.h"

#include "oflash/FlashResManagerUnit.h"

#include <gtest/gtest.h>

#include <functional>

using namespace oflashrun;
using omm::test::TempDir;

namespace {

class RunFault : public testing::Test {
protected:
    static void SetUpTestSuite() {
        Shared = new TempDir;
        ASSERT_TRUE(MakeLesson(*Shared / "lesson.swf", 6));
    }
    static void TearDownTestSuite() {
        delete Shared;
        Shared = nullptr;
    }
    // A copy of the 6 s lesson in a folder of its own, with its settings.
    fs::path Prepare(const Settings& S = {}, const std::string& Folder = "m") {
        const fs::path Dir = Own.path() / Folder;
        fs::create_directories(Dir);
        fs::copy_file(Shared->path() / "lesson.swf", Dir / "lesson.swf",
                      fs::copy_options::overwrite_existing);
        WriteIni(Own.path() / "t.ini", S);
        return Dir;
    }
    fs::path Ini() const { return Own.path() / "t.ini"; }

    static TempDir* Shared;
    TempDir Own;
};
TempDir* RunFault::Shared = nullptr;

bool Contains(const std::string& Text, const std::string& Part) {
    return Text.find(Part) != std::string::npos;
}

} // namespace

TEST_F(RunFault, ForeignContentOfTheWorkFolderIsRefusedAndKept) {
    struct Case {
        const char* what;
        std::vector<std::string> files; // relative to the work folder
        std::string named;              // what the refusal names
    };
    const std::vector<Case> Cases = {
        {"an author's file", {"notes.txt"}, "notes.txt"},
        {"a sibling movie's script", {"lesson.2.os", "Image/0_0.Bmp"}, "lesson.2.os"},
        {"a picture of the author's", {"Image/cover.png"}, "cover.png"},
        {"a sound of the author's", {"Sound/music.mp3"}, "music.mp3"},
    };
    for (const Case& C : Cases) {
        const fs::path Dir = Prepare();
        fs::remove_all(Dir / "lesson");
        for (const std::string& F : C.files) {
            fs::create_directories((Dir / "lesson" / F).parent_path());
            omm::test::writeText(Dir / "lesson" / F, "keep");
        }
        FakeCompileStep Compiler;
        Conversion Run(Dir / "lesson.swf", Ini(), "LM63", &Compiler);
        EXPECT_FALSE(Run.Start()) << C.what;
        EXPECT_TRUE(Contains(Run.control.LastError(), C.named)) << Run.control.LastError();
        EXPECT_EQ(Run.control.State, TFlashConvertState::fcIdle);
        EXPECT_EQ(Run.port.errors.size(), 1u);
        for (const std::string& F : C.files)
            EXPECT_TRUE(fs::is_regular_file(Dir / "lesson" / F)) << C.what << ": " << F;
        EXPECT_TRUE(Compiler.compiled.empty());
    }
    // A file where the work folder would be.
    const fs::path Dir = Prepare();
    fs::remove_all(Dir / "lesson");
    omm::test::writeText(Dir / "lesson", "keep");
    Conversion Run(Dir / "lesson.swf", Ini(), "LM63");
    EXPECT_FALSE(Run.Start());
    EXPECT_TRUE(fs::is_regular_file(Dir / "lesson"));
}

TEST_F(RunFault, OwnResultsOfAnEarlierRunAreReplaced) {
    const fs::path Dir = Prepare();
    const std::vector<std::string> Leftovers = {
        "lesson.os",     "lesson.owf",      "lesson.os.part77-1",  "Image/3_9.Bmp",
        "Sound/7_0.Mp3", "Sound/Sound.mp3", "Sound/2_0.Wav.tmp123"};
    for (const std::string& F : Leftovers) {
        fs::create_directories((Dir / "lesson" / F).parent_path());
        omm::test::writeText(Dir / "lesson" / F, "old");
    }
    Conversion Run(Dir / "lesson.swf", Ini(), "LM63");
    ASSERT_TRUE(Run.Start()) << Run.control.LastError();
    for (const std::string& F : Leftovers) {
        if (F != "lesson.os") {
            EXPECT_FALSE(fs::exists(Dir / "lesson" / F)) << F;
        }
    }
    EXPECT_NE(omm::test::readFile(Dir / "lesson" / "lesson.os").size(), 3u);
}

TEST_F(RunFault, AMovieThatDoesNotLoadEndsTheRunWithItsReason) {
    const fs::path Dir = Prepare();
    omm::test::writeText(Dir / "lesson.swf", "this is not a movie");
    FakeCompileStep Compiler;
    Conversion Run(Dir / "lesson.swf", Ini(), "LM63", &Compiler);
    EXPECT_FALSE(Run.Start());
    EXPECT_TRUE(Contains(Run.control.LastError(), "lesson.swf")) << Run.control.LastError();
    EXPECT_EQ(Run.control.State, TFlashConvertState::fcIdle);
    EXPECT_TRUE(Compiler.compiled.empty());
    EXPECT_EQ(Run.port.errors, std::vector<std::string>{Run.control.LastError()});
}

TEST_F(RunFault, StopDuringACutWaitsForTheCut) {
    const fs::path Dir = Prepare(Settings{.soundMs = 2000});
    Conversion Run(Dir / "lesson.swf", Ini(), "LM63");
    TSoundSamplingControl& Sound = Run.control.TakeoutRes.SoundThread.Control;
    auto Deliver = Sound.WM_SOUNDSAMPLED;
    std::vector<int> Reported;
    Sound.WM_SOUNDSAMPLED = [&](const TSoundReturnPath& R) {
        Reported.push_back(R.SegmentIndex);
        Deliver(R);
        if (Reported.size() == 1)
            Run.control.Stop(); // arrives inside the first cut
    };
    ASSERT_TRUE(Run.Start()) << Run.control.LastError();
    // Segment 0 once; segment 1, just opened by the cut, closed by the stop after it.
    EXPECT_EQ(Reported, (std::vector<int>{0, 1}));
    EXPECT_FALSE(Sound.Recorder.Chosen().Recording());
    std::vector<std::string> Clips;
    for (const auto& E : fs::directory_iterator(Dir / "lesson" / "Sound"))
        Clips.push_back(E.path().filename().string());
    std::sort(Clips.begin(), Clips.end());
    EXPECT_EQ(Clips, (std::vector<std::string>{"0_0.Mp3", "1_0.Mp3"}));
    EXPECT_EQ(Run.job.Resources().ResList.Count(), 1);
}

TEST_F(RunFault, PauseDuringACutKeepsTheMoviePaused) {
    const fs::path Dir = Prepare(Settings{.soundMs = 2000});
    Conversion Run(Dir / "lesson.swf", Ini(), "LM63");
    TSoundSamplingControl& Sound = Run.control.TakeoutRes.SoundThread.Control;
    auto Deliver = Sound.WM_SOUNDSAMPLED;
    std::vector<int> Reported;
    bool PlayingAfterPause = true;
    Sound.WM_SOUNDSAMPLED = [&](const TSoundReturnPath& R) {
        Reported.push_back(R.SegmentIndex);
        Deliver(R);
        if (Reported.size() == 1) {
            Run.control.Pause();
            // A second later on the run's clock: look, then stop.
            Run.job.Clock().AfterCurrentFrame([&] {
                PlayingAfterPause = Run.job.Flash().IsPlaying();
                Run.control.Stop();
            });
        }
    };
    ASSERT_TRUE(Run.Start()) << Run.control.LastError();
    EXPECT_FALSE(PlayingAfterPause);
    EXPECT_EQ(Reported, (std::vector<int>{0, 1}));
    EXPECT_FALSE(Sound.Recorder.Chosen().Recording());
}

TEST_F(RunFault, APictureThatCannotBeSavedEndsTheRun) {
    const fs::path Dir = Prepare();
    FakeCompileStep Compiler;
    Conversion Run(Dir / "lesson.swf", Ini(), "LM63", &Compiler);
    Run.control.TakeoutRes.OnFrameEntered = [&](int Frame) {
        if (Frame == 1)
            fs::create_directory(Dir / "lesson" / "Image" / "0_0.Bmp");
    };
    EXPECT_FALSE(Run.Start());
    EXPECT_TRUE(Contains(Run.control.LastError(), "0_0.Bmp")) << Run.control.LastError();
    EXPECT_EQ(Run.control.State, TFlashConvertState::fcIdle);
    EXPECT_TRUE(Compiler.compiled.empty());
    EXPECT_EQ(Run.control.TakeoutRes.PicturesTaken(), 0);
}

TEST_F(RunFault, AClipThatCannotBeSavedEndsTheRun) {
    const fs::path Dir = Prepare(Settings{.soundMs = 2000});
    FakeCompileStep Compiler;
    Conversion Run(Dir / "lesson.swf", Ini(), "LM63", &Compiler);
    Run.control.TakeoutRes.OnFrameEntered = [&](int Frame) {
        if (Frame == 1)
            fs::create_directory(Dir / "lesson" / "Sound" / "0_0.Mp3");
    };
    EXPECT_FALSE(Run.Start());
    EXPECT_TRUE(Contains(Run.control.LastError(), RecordSaveFailedText)) << Run.control.LastError();
    EXPECT_TRUE(Contains(Run.control.LastError(), "0_0.Mp3"));
    EXPECT_TRUE(Compiler.compiled.empty());
}

TEST_F(RunFault, ARecorderThatCannotStartReportsNoSegment) {
    Settings S;
    const fs::path Dir = Prepare(S);
    Conversion Run(Dir / "lesson.swf", Ini(), "LM63");
    TSoundSamplingControl& Sound = Run.control.TakeoutRes.SoundThread.Control;
    Sound.SoundFolder = (Dir / "missing").string();
    Sound.Interval = 1000;
    std::vector<std::string> Failures;
    int Reports = 0;
    Sound.OnFailure = [&](const std::string& Why) { Failures.push_back(Why); };
    Sound.WM_SOUNDSAMPLED = [&](const TSoundReturnPath&) { ++Reports; };
    EXPECT_FALSE(Sound.Start());
    Sound.Stop();
    ASSERT_EQ(Failures.size(), 1u);
    EXPECT_EQ(Failures[0].rfind(RecordStartFailedText, 0), 0u) << Failures[0];
    EXPECT_TRUE(Contains(Failures[0], "0_0.Mp3"));
    EXPECT_EQ(Reports, 0);
}

TEST_F(RunFault, BadSettingsAreRefusedBeforeAnythingIsTouched) {
    // Intervals out of range in the file read as their defaults; the settings dialog or
    // the window may still hand the run any value, as the tweaks below do.
    struct Case {
        const char* what;
        Settings settings;
        int framePen;
        std::string named;
        std::function<void(TSamplingParameter&)> tweak;
    };
    const std::vector<Case> Cases = {
        {"picture interval 0",
         {},
         0,
         "ImageSimplingTimeSpace",
         [](TSamplingParameter& P) { P.ImageSimplingTimeSpace = 0; }},
        {"sound interval below 0",
         {},
         0,
         "SoundSimplingTimeSpace",
         [](TSamplingParameter& P) { P.SoundSimplingTimeSpace = -5; }},
        {"sampling area 1x1", Settings{.sampleWidth = 1, .sampleHeight = 1}, 0, "SimplingArea", {}},
        {"area inside its frame",
         Settings{.sampleWidth = 2, .sampleHeight = 2},
         1,
         "SimplingArea",
         {}},
        {"target width 0",
         {},
         0,
         "TargetArea",
         [](TSamplingParameter& P) { P.TargetArea.Width = 0; }},
        {"target beyond the screen",
         {},
         0,
         "TargetArea",
         [](TSamplingParameter& P) {
             P.TargetArea.Left = 300;
             P.TargetArea.Width = 80;
         }},
    };
    for (const Case& C : Cases) {
        const fs::path Dir = Prepare(C.settings);
        fs::create_directories(Dir / "lesson");
        omm::test::writeText(Dir / "lesson" / "lesson.os", "earlier");
        FakeCompileStep Compiler;
        Conversion Run(Dir / "lesson.swf", Ini(), "LM63", &Compiler);
        if (C.tweak)
            C.tweak(*Run.system.SamplingParameter);
        Run.control.TakeoutRes.FramePenWidth = [Pen = C.framePen] { return Pen; };
        EXPECT_FALSE(Run.Start()) << C.what;
        EXPECT_TRUE(Contains(Run.control.LastError(), C.named))
            << C.what << ": " << Run.control.LastError();
        EXPECT_EQ(Run.control.State, TFlashConvertState::fcIdle) << C.what;
        EXPECT_EQ(Run.port.errors.size(), 1u) << C.what;
        EXPECT_TRUE(fs::exists(Dir / "lesson" / "lesson.os")) << C.what;
        EXPECT_TRUE(Compiler.compiled.empty());
    }
}

TEST_F(RunFault, PathsTheScriptCannotCarryAreRefusedFirst) {
    for (const std::string Folder : {"a\"b", "a\nb", "a\xF0\x9F\x98\x80"}) {
        const fs::path Dir = Prepare({}, Folder);
        fs::create_directories(Dir / "lesson");
        omm::test::writeText(Dir / "lesson" / "lesson.os", "earlier");
        Conversion Run(Dir / "lesson.swf", Ini(), "LM63");
        EXPECT_FALSE(Run.Start()) << Folder;
        EXPECT_FALSE(Run.control.LastError().empty());
        EXPECT_EQ(Run.control.State, TFlashConvertState::fcIdle);
        EXPECT_TRUE(fs::exists(Dir / "lesson" / "lesson.os")) << Folder;
        EXPECT_FALSE(fs::exists(Dir / "lesson" / "Image")) << Folder;
    }
}

TEST_F(RunFault, AScriptThatCannotBeWrittenIsReported) {
    const fs::path Dir = Prepare();
    FakeCompileStep Compiler;
    Conversion Run(Dir / "lesson.swf", Ini(), "LM63", &Compiler);
    Run.control.TakeoutRes.OnFrameEntered = [&](int Frame) {
        if (Frame == 1)
            fs::create_directory(Dir / "lesson" / "lesson.os");
    };
    EXPECT_FALSE(Run.Start());
    EXPECT_TRUE(Contains(Run.control.LastError(), "lesson.os")) << Run.control.LastError();
    EXPECT_EQ(Run.control.State, TFlashConvertState::fcIdle);
    EXPECT_TRUE(Compiler.compiled.empty());
}

TEST_F(RunFault, ARunWithoutPicturesIsNotCompiled) {
    const fs::path Dir = Prepare();
    ASSERT_TRUE(
        omm::test::ffmpeg({"-f", "lavfi", "-i", "color=c=red:s=32x32:r=12", "-frames:v", "1",
                           "-c:v", "mjpeg", "-f", "swf", (Dir / "short.swf").string()}));
    FakeCompileStep Compiler;
    Conversion Run(Dir / "short.swf", Ini(), "LM63", &Compiler);
    EXPECT_FALSE(Run.Start());
    EXPECT_TRUE(Contains(Run.control.LastError(), "no picture")) << Run.control.LastError();
    EXPECT_EQ(Run.control.State, TFlashConvertState::fcIdle);
    EXPECT_TRUE(Compiler.compiled.empty());
}

TEST_F(RunFault, CommandsOutsideTheirStatesDoNothing) {
    const fs::path Dir = Prepare();
    FakeCompileStep Compiler;
    Conversion Run(Dir / "lesson.swf", Ini(), "LM63", &Compiler);
    Run.control.Pause();
    EXPECT_EQ(Run.control.State, TFlashConvertState::fcIdle);
    Run.control.Continue();
    EXPECT_EQ(Run.control.State, TFlashConvertState::fcIdle);
    // A stop made while no run is going on does not shorten the next run.
    Run.control.Stop();
    ASSERT_TRUE(Run.Start());
    EXPECT_EQ(Run.control.TakeoutRes.EndReason(), "the movie's last frame");
    EXPECT_EQ(Compiler.kills, 1);
    // The next start ends the compiler still running from this one.
    ASSERT_TRUE(Run.Start());
    EXPECT_EQ(Compiler.kills, 2);
}
