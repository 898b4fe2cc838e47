// What a run refuses and how it ends when something goes wrong: the work folder's
// foreign content, a movie that does not load, commands during a sound cut, pictures
// and clips that cannot be written, bad settings and paths, a script that cannot be
// written and a run without pictures.

#include "LessonSupport.h"

#include "oflash/FlashResManagerUnit.h"
#include "swf/SwfTestWriter.h"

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

// The work folder as an earlier run of lesson.swf left it (made and marked).
void MarkAsEarlierRun(const fs::path& Dir) {
    fs::create_directories(Dir / "lesson");
    omm::test::writeText(Dir / "lesson" / TTakeoutResControl::WorkMarkName, "lesson.swf\n");
}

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
        MarkAsEarlierRun(Dir);
        for (const std::string& F : C.files) {
            fs::create_directories((Dir / "lesson" / F).parent_path());
            omm::test::writeText(Dir / "lesson" / F, "keep");
        }
        FakeCompileStep Compiler;
        Conversion Run(Dir / "lesson.swf", Ini(), "LM63", &Compiler);
        EXPECT_FALSE(Run.Start()) << C.what;
        EXPECT_TRUE(Contains(Run.control.LastError(), C.named)) << Run.control.LastError();
        EXPECT_EQ(Run.control.State, TFlashConvertState::fcIdle);
        // A refusal is told once, by Start's answer; no end follows.
        EXPECT_TRUE(Run.ends.empty());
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

// A folder named like the movie that no run of ours made is the author's: files in it
// named exactly as a run would name its own are kept, and the run is refused.
TEST_F(RunFault, AFolderNamedLikeTheMovieButNotMadeByARunIsRefusedAndKept) {
    const fs::path Dir = Prepare();
    fs::remove_all(Dir / "lesson");
    const std::vector<std::string> Authors = {"lesson.os", "lesson.owf", "Image/12_3.Bmp",
                                              "Sound/Sound.mp3", "Sound/0_0.Mp3"};
    for (const std::string& F : Authors) {
        fs::create_directories((Dir / "lesson" / F).parent_path());
        omm::test::writeText(Dir / "lesson" / F, "the author's own");
    }
    FakeCompileStep Compiler;
    Conversion Run(Dir / "lesson.swf", Ini(), "LM63", &Compiler);
    EXPECT_FALSE(Run.Start());
    EXPECT_TRUE(Contains(Run.control.LastError(), "was not made by a run of lesson.swf"))
        << Run.control.LastError();
    for (const std::string& F : Authors)
        EXPECT_EQ(omm::test::readFile(Dir / "lesson" / F).size(), 16u) << F;
    // A folder a sibling movie's run made is not this movie's either.
    omm::test::writeText(Dir / "lesson" / TTakeoutResControl::WorkMarkName, "lesson.2.swf\n");
    Conversion Again(Dir / "lesson.swf", Ini(), "LM63", &Compiler);
    EXPECT_FALSE(Again.Start());
    EXPECT_TRUE(fs::exists(Dir / "lesson" / "lesson.owf"));
    EXPECT_TRUE(Compiler.compiled.empty());
}

TEST_F(RunFault, OwnResultsOfAnEarlierRunAreReplaced) {
    const fs::path Dir = Prepare();
    MarkAsEarlierRun(Dir);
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
    EXPECT_TRUE(Run.ends.empty());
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
        EXPECT_TRUE(Run.ends.empty()) << C.what;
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

TEST_F(RunFault, EachSegmentIsReportedBeforeAnyPictureOfTheNext) {
    const fs::path Dir = Prepare(Settings{.imageMs = 200, .soundMs = 1000});
    Conversion Run(Dir / "lesson.swf", Ini(), "LM63");
    TTakeoutResControl& Takeout = Run.control.TakeoutRes;
    auto DeliverPicture = Takeout.ImageThread.Control.WM_IMAGESAMPLED;
    auto DeliverSound = Takeout.SoundThread.Control.WM_SOUNDSAMPLED;
    int Reported = 0, Pictures = 0;
    Takeout.ImageThread.Control.WM_IMAGESAMPLED = [&](const TImageReturnPath& R) {
        EXPECT_EQ(R.SegmentIndex, Reported) << R.ImagePath;
        ++Pictures;
        DeliverPicture(R);
    };
    Takeout.SoundThread.Control.WM_SOUNDSAMPLED = [&](const TSoundReturnPath& R) {
        EXPECT_EQ(R.SegmentIndex, Reported);
        ++Reported;
        DeliverSound(R);
    };
    ASSERT_TRUE(Run.Start()) << Run.control.LastError();
    // Six one-second segments, the last ended by the movie's end on its cut; 5 pictures
    // a second, the one at each cut in the segment that cut ends.
    EXPECT_EQ(Reported, 6);
    EXPECT_EQ(Pictures, 30);
    EXPECT_EQ(Run.job.Resources().ResList.Count(), 6);
    EXPECT_FALSE(fs::exists(Dir / "lesson" / "Sound" / "6_0.Mp3"));
}

TEST_F(RunFault, AMovieThatStopsItselfEndsARunWithoutAWindow) {
    // 24 frames; a stop action on frame 12 (counted from 1).
    omm::swftest::SwfTestWriter Writer(160, 120);
    Writer.Background(0xFF0000);
    for (int Frame = 1; Frame <= 24; ++Frame) {
        if (Frame == 12)
            Writer.DoAction(omm::swftest::act::Stop());
        Writer.ShowFrame();
    }
    const fs::path Dir = Prepare();
    Writer.Save((Dir / "stops.swf").string());
    Conversion Run(Dir / "stops.swf", Ini(), "LM63");
    Run.control.TakeoutRes.EndWhenMovieStops = true;
    ASSERT_TRUE(Run.Start()) << Run.control.LastError();
    EXPECT_EQ(Run.control.TakeoutRes.EndReason(), "the movie stopped by itself at frame 12 of 24");
    // Pictures up to the tick that saw the movie standing (at 1000 ms).
    EXPECT_EQ(Run.control.TakeoutRes.PicturesTaken(), 3);
}

TEST_F(RunFault, PauseAndContinueCloseAndReopenTheSegmentation) {
    for (const bool Continuous : {false, true}) {
        const fs::path Dir = Prepare(Settings{.continuous = Continuous});
        Conversion Run(Dir / "lesson.swf", Ini(), "LM63");
        std::vector<int> Reported;
        auto Deliver = Run.control.TakeoutRes.SoundThread.Control.WM_SOUNDSAMPLED;
        Run.control.TakeoutRes.SoundThread.Control.WM_SOUNDSAMPLED =
            [&](const TSoundReturnPath& R) {
                Reported.push_back(R.SegmentIndex);
                Deliver(R);
            };
        // Paused from 1.6 s to 2.6 s of the run's clock.
        TRunClock& Clock = Run.job.Clock();
        TRunClock::TimerId PauseAt = 0, ContinueAt = 0;
        PauseAt = Clock.StartTimer(1600, TClockOrder::Picture, [&] {
            Clock.StopTimer(PauseAt);
            Run.control.Pause();
            EXPECT_EQ(Run.control.State, TFlashConvertState::fcPaused);
            ContinueAt = Clock.StartTimer(1000, TClockOrder::Picture, [&] {
                Clock.StopTimer(ContinueAt);
                Run.control.Continue();
            });
        });
        ASSERT_TRUE(Run.Start()) << Run.control.LastError();
        // The pause ends segment 0; the movie's end, 5 s of sound later, segment 1.
        EXPECT_EQ(Reported, (std::vector<int>{0, 1})) << (Continuous ? "continuous" : "clips");
        const TFlashResObjectList& List = Run.job.Resources().ResList;
        ASSERT_EQ(List.Count(), 2);
        EXPECT_EQ(List.Items(0)->Pictures.size(), 6u); // 250 .. 1500 ms
        // Nothing is recorded or pictured while paused: 6 s of sound in all.
        EXPECT_EQ(Run.control.TakeoutRes.SoundThread.Control.TotalRecordedMs(), 6000);
        const fs::path Sound = Dir / "lesson" / "Sound";
        if (Continuous) {
            EXPECT_TRUE(fs::is_regular_file(Sound / "Sound.mp3"));
            EXPECT_FALSE(fs::exists(Sound / "0_0.Mp3"));
        } else {
            EXPECT_TRUE(fs::is_regular_file(Sound / "0_0.Mp3"));
            EXPECT_TRUE(fs::is_regular_file(Sound / "1_0.Mp3"));
        }
    }
}

// A movie that loops before its last frame (frame 12 of 24 goes back to frame 1) never
// ends by itself: the run ends once it has played as many frames as the movie has.
TEST_F(RunFault, AMovieThatLoopsBeforeItsLastFrameEndsAfterItsLength) {
    const fs::path Dir = Prepare();
    omm::swftest::SwfTestWriter Movie(LessonWidth, LessonHeight, 12.0);
    const uint16_t Box = Movie.Rect(0, 0, 400, 400, 0xFF0000FF);
    Movie.Place(Box, 1);
    for (int Frame = 1; Frame <= 24; ++Frame) {
        if (Frame == 12)
            Movie.DoAction(omm::swftest::act::GotoFrame2(1, true));
        Movie.Move(1, omm::swftest::Matrix::Translate(20 * Frame, 0));
        Movie.ShowFrame();
    }
    Movie.Save((Dir / "loop.swf").string());
    FakeCompileStep Compiler;
    Conversion Run(Dir / "loop.swf", Ini(), "LM63", &Compiler);
    ASSERT_TRUE(Run.Start()) << Run.control.LastError();
    EXPECT_TRUE(Contains(Run.control.TakeoutRes.EndReason(), "the movie's length of 2.0 s"))
        << Run.control.TakeoutRes.EndReason();
    // 24 frames at 12 a second: about 2 s of pictures, four a second.
    EXPECT_GE(Run.control.TakeoutRes.PicturesTaken(), 7);
    EXPECT_LE(Run.control.TakeoutRes.PicturesTaken(), 10);
    EXPECT_EQ(Compiler.compiled.size(), 1u);
}

// The longest sampling time ends a run whatever the movie does.
TEST_F(RunFault, TheLongestSamplingTimeEndsARun) {
    const fs::path Dir = Prepare();
    FakeCompileStep Compiler;
    Conversion Run(Dir / "lesson.swf", Ini(), "LM63", &Compiler);
    Run.control.TakeoutRes.MaxRunMs = 1500;
    ASSERT_TRUE(Run.Start()) << Run.control.LastError();
    EXPECT_TRUE(Contains(Run.control.TakeoutRes.EndReason(), "the longest sampling time"))
        << Run.control.TakeoutRes.EndReason();
    EXPECT_LE(Run.control.TakeoutRes.PicturesTaken(), 7);
    EXPECT_EQ(Compiler.compiled.size(), 1u);
}

// A target area that reaches past the model's screen (what a switch to a model with a
// smaller screen leaves behind) is moved inside it, the run says so and goes on.
TEST_F(RunFault, ATargetAreaPastTheScreenIsMovedInsideAndTheRunGoesOn) {
    const fs::path Dir = Prepare();
    FakeCompileStep Compiler;
    Conversion Run(Dir / "lesson.swf", Ini(), "LM63", &Compiler);
    TSamplingParameter& P = *Run.system.SamplingParameter;
    P.CalcSamplingBounds();
    P.TargetArea = {P.TargetMaxWidth - 20, 0, 60, 80}; // left, top, height, width
    ASSERT_TRUE(Run.Start()) << Run.control.LastError();
    EXPECT_EQ(P.TargetArea.Left + P.TargetArea.Width, P.TargetMaxWidth);
    EXPECT_EQ(P.TargetArea.Width, 80);
    ASSERT_FALSE(Run.port.lines.empty());
    EXPECT_TRUE(Contains(Run.port.lines.front(), "目标区域超出当前机型的屏幕"))
        << Run.port.lines.front();
    EXPECT_EQ(Compiler.compiled.size(), 1u);
}
