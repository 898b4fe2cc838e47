/*
 * Runs TOaviWindowConversion on real AVI files and on a one-colour synthetic picture, then opens
 * the written .ovi with TVideoDecode. Rig builds the conversion over a queue, the folder holding a
 * built program, a counting progress sink and recording inputs. CurrentSource hands back whatever
 * Next holds, so each test fills Next and then calls Start with a token. OnFinished and OnFailed
 * store that token in Outcome, and tests pump the Qt event loop until one of them arrives. Each
 * test then calls Stop and checks the output file, its frame count and that the working folder
 * named after the source is gone.
 */
#include "core/OaviWindowConversion.h"
#include "acquire/AviFixtures.h"
#include "acquire/VideoCaptureUnit.h"
#include "base/ConvertQueue.h"
#include "base/ProgressSink.h"
#include "codec/uBitmap.h"
#include "container/uVideoDecode.h"
#include "platform/audio/AudioMixer.h"
#include "platform/audio/RecordingInputs.h"
#include "support/TestSupport.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <gtest/gtest.h>

#include <optional>

namespace fs = std::filesystem;
using omm::test::TempDir;

namespace {

// Processes events in slices of at most 10 ms until Done holds or the time runs out. A timeout is
// not a failure here; the caller asserts on the result.
void RunEventsUntil(const std::function<bool()>& Done, int TimeoutMs) {
    QElapsedTimer T;
    T.start();
    while (!Done() && T.elapsed() < TimeoutMs)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
}

// Never returns early, so it always pumps events for the full time.
void RunEventsFor(int Ms) {
    RunEventsUntil([] { return false; }, Ms);
}

// A 320x240 lesson video with MP3 sound.
void MakeAvi(const fs::path& File, int Seconds) {
    // A fatal gtest assertion inside a void helper only returns from the helper; the calling test
    // goes on.
    ASSERT_TRUE(omm::test::makeAvi(File, "25", Seconds, omm::test::AviSound::Mp3, "320x240"));
}

// A 320x240 picture in one colour.
class FlatPicture : public TCapturePictureSource {
public:
    TCaptureRect Bounds() const override { return {0, 0, 320, 240}; }
    // Only byte 2 of each pixel is written, with 200. Tests later read byte 2 and count a value
    // above 100 as this picture.
    bool Grab(const TCaptureRect& Rect, TBitmap& Out) override {
        Out.SetSize(Rect.Width(), Rect.Height());
        for (int y = 0; y < Out.Height(); ++y)
            for (int x = 0; x < Out.Width(); ++x)
                Out.ScanLine(y)[3 * x + 2] = 200;
        return true;
    }
};

struct Outcome {
    // Optional, so a finish reported with any token, 0 included, can be told apart from no finish.
    std::optional<uint64_t> Finished;
    std::string Failed;
    uint64_t FailedToken = 0;
};

// Counts what the window's sink was shown.
class CountingSink : public TNullProgressSink {
public:
    // Keeps only the latest done count. It stays -1 until the first report, so Last > 0 means
    // frames are being made.
    void SetCount(long Done, long, const std::string&) override { Last = Done; }
    long Last = -1;
};

struct Rig {
    CountingSink Progress;
    omm::audio::RecordingInputs Inputs{omm::audio::AudioMixer::instance(), false};
    TConvertQueue Queue;
    TOaviWindowConversion Oavi{Queue, omm::test::builtProgram("vdub").parent_path().string(),
                               Progress, Inputs};
    Outcome Seen;
    TOaviWindowSource Next;

    Rig() {
        // Copies Next at each Start, so a change to Next affects the next run only.
        Oavi.CurrentSource = [this](TOaviWindowSource& Source, std::string&) {
            Source = Next;
            return true;
        };
        Oavi.OnFinished = [this](uint64_t T) { Seen.Finished = T; };
        Oavi.OnFailed = [this](const std::string& Why, uint64_t T) {
            Seen.Failed = Why;
            Seen.FailedToken = T;
        };
    }
    // Resets Next first, so no area, picture or fit left from an earlier source carries over.
    void Listed(const fs::path& Avi) {
        Next = {};
        Next.Job.Source = Avi.string();
        Next.Job.Model = "LM63";
        Next.Listed = true;
    }
};

} // namespace

TEST(OaviWindowConversion, ConvertsListedSourcesOnAWorkerAndReportsOnTheWindowThread) {
    TempDir Dir;
    MakeAvi(Dir / "one.avi", 2);
    MakeAvi(Dir / "two.avi", 2);
    Rig R;
    for (const char* Name : {"one", "two"}) {
        R.Seen = {};
        R.Listed(Dir / (std::string(Name) + ".avi"));
        std::string Why;
        // The token given to Start must come back unchanged in OnFinished.
        ASSERT_TRUE(R.Oavi.Start(41, Why)) << Why;
        EXPECT_TRUE(R.Oavi.CanPause()) << "a listed source pauses through the queue";
        RunEventsUntil([&] { return R.Seen.Finished || !R.Seen.Failed.empty(); }, 120000);
        ASSERT_EQ(R.Seen.Finished, std::optional<uint64_t>(41)) << R.Seen.Failed;
        EXPECT_TRUE(R.Oavi.Stop());
        const auto Video = TVideoDecode::Open((Dir / (std::string(Name) + ".ovi")).string());
        // The decoded record count must equal the frame count the conversion reports for its last
        // run.
        EXPECT_EQ(Video.Records.size(), R.Oavi.LastResult().Frames);
        EXPECT_GE(Video.Records.size(), 19u);
        // The working folder takes the source's stem, so Dir / "one" must be gone after Stop.
        EXPECT_FALSE(fs::exists(Dir / Name)) << "the working folder is gone";
    }
}

TEST(OaviWindowConversion, StoppedBeforeItsEndWritesNothingAndLeavesNothing) {
    TempDir Dir;
    MakeAvi(Dir / "long.avi", 20);
    Rig R;
    R.Listed(Dir / "long.avi");
    std::string Why;
    ASSERT_TRUE(R.Oavi.Start(5, Why)) << Why;
    // Stopped once its frames are being made, long before its end.
    RunEventsUntil([&] { return R.Progress.Last > 0 || R.Seen.Finished; }, 60000);
    ASSERT_FALSE(R.Seen.Finished);
    // Stop returns false for a run stopped before its end. Neither the .ovi nor the working folder
    // may be left behind.
    EXPECT_FALSE(R.Oavi.Stop());
    RunEventsFor(100); // a late report of the stopped run is never delivered
    EXPECT_FALSE(R.Seen.Finished);
    EXPECT_TRUE(R.Seen.Failed.empty());
    EXPECT_FALSE(fs::exists(Dir / "long.ovi"));
    EXPECT_FALSE(fs::exists(Dir / "long"));
}

TEST(OaviWindowConversion, AListedSourcePausesAndContinuesOnEitherFramePath) {
    // Pause and continue are checked once on each frame path, each with a fresh folder and rig.
    for (const TOaviFramePath Path : {TOaviFramePath::Direct, TOaviFramePath::Bitmaps}) {
        SCOPED_TRACE(Path == TOaviFramePath::Direct ? "direct" : "bitmaps");
        TempDir Dir;
        MakeAvi(Dir / "long.avi", 20);
        Rig R;
        R.Listed(Dir / "long.avi");
        R.Next.Job.FramePath = Path;
        std::string Why;
        ASSERT_TRUE(R.Oavi.Start(7, Why)) << Why;
        RunEventsUntil([&] { return R.Progress.Last > 0 || R.Seen.Finished; }, 60000);
        ASSERT_FALSE(R.Seen.Finished) << "the source must still be converting when it is paused";
        R.Oavi.Pause();
        // The count read after this wait is the one expected to hold for the next 1.5 s.
        RunEventsFor(600); // the request takes effect, the last report arrives
        const long Held = R.Progress.Last;
        RunEventsFor(1500);
        EXPECT_EQ(R.Progress.Last, Held) << "no frame is made while paused";
        EXPECT_FALSE(R.Seen.Finished);
        EXPECT_FALSE(fs::exists(Dir / "long.ovi"));
        R.Oavi.Continue();
        RunEventsUntil([&] { return R.Seen.Finished || !R.Seen.Failed.empty(); }, 180000);
        ASSERT_TRUE(R.Seen.Finished) << R.Seen.Failed;
        EXPECT_TRUE(R.Oavi.Stop());
        EXPECT_TRUE(fs::exists(Dir / "long.ovi"));
        EXPECT_FALSE(fs::exists(Dir / "long"));
    }
}

TEST(OaviWindowConversion, AMissingSourceFailsWithItsName) {
    TempDir Dir;
    Rig R;
    R.Listed(Dir / "gone.avi");
    std::string Why;
    // A missing source may be refused by Start or fail later through OnFailed; either way the
    // message must name the file.
    if (R.Oavi.Start(9, Why))
        RunEventsUntil([&] { return !R.Seen.Failed.empty(); }, 30000);
    else
        R.Seen.Failed = Why;
    EXPECT_NE(R.Seen.Failed.find("gone.avi"), std::string::npos) << R.Seen.Failed;
}

TEST(OaviWindowConversion, LiveCaptureBecomesAVideoWithItsRecordedSound) {
    TempDir Dir;
    FlatPicture Picture;
    Rig R;
    R.Next = {};
    R.Next.Listed = false;
    R.Next.Job.Source = (Dir / "movie.swf").string();
    R.Next.Job.Model = "LM63";
    R.Next.Picture = &Picture;
    // The area covers the whole 320 × 240 picture.
    R.Next.Area = {0, 0, 240, 320};
    std::string Why;
    ASSERT_TRUE(R.Oavi.Start(3, Why)) << Why;
    EXPECT_TRUE(R.Oavi.CanPause());
    // The Image folder under the working folder must exist as soon as Start returns.
    EXPECT_TRUE(fs::is_directory(Dir / "movie" / "Image"));
    // About one second of capture. The frame count is accepted between 6 and 11, and the recorded
    // sound must exceed 1000.
    RunEventsFor(1050);
    ASSERT_TRUE(R.Oavi.Stop());
    EXPECT_TRUE(R.Seen.Failed.empty()) << R.Seen.Failed;
    const auto Video = TVideoDecode::Open((Dir / "movie.ovi").string());
    EXPECT_EQ(Video.Records.size(), R.Oavi.LastLiveFrames);
    EXPECT_GE(Video.Records.size(), 6u);
    EXPECT_LE(Video.Records.size(), 11u);
    EXPECT_GT(Video.SoundLength, 1000u) << "the recorded sound is the video's sound track";
    EXPECT_FALSE(fs::exists(Dir / "movie"));
}

TEST(OaviWindowConversion, LiveCaptureRefusesWhatItCannotName) {
    TempDir Dir;
    FlatPicture Picture;
    fs::create_directory(Dir / "lesson");
    omm::test::writeText(Dir / "lesson" / "notes.txt", "mine");
    // An empty source, a source whose working folder already exists with a file in it, and an area
    // starting outside the picture must each be refused with a matching message.
    struct Case {
        std::string Source;
        TAreaRect Area;
        std::string Message;
    } Cases[] = {
        {"", {0, 0, 100, 100}, "needs an open Flash movie or video"},
        {(Dir / "lesson.swf").string(), {0, 0, 100, 100}, "is in the way"},
        {(Dir / "other.swf").string(), {400, 0, 100, 100}, "outside the picture"},
    };
    for (const auto& C : Cases) {
        Rig R;
        R.Next = {};
        R.Next.Listed = false;
        R.Next.Job.Source = C.Source;
        R.Next.Job.Model = "LM63";
        R.Next.Picture = &Picture;
        R.Next.Area = C.Area;
        std::string Why;
        EXPECT_FALSE(R.Oavi.Start(1, Why));
        EXPECT_NE(Why.find(C.Message), std::string::npos) << Why;
    }
    // The refused run must leave the user's file untouched: still its 4 bytes.
    EXPECT_EQ(omm::test::readFile(Dir / "lesson" / "notes.txt").size(), 4u);
    EXPECT_FALSE(fs::exists(Dir / "other"));
}

// A captured area of another shape than the screen goes on it as the job's fit says: a
// wide strip between black bars, or its centre filling the screen.
TEST(OaviWindowConversion, LiveCaptureKeepsTheAreasShapeAsTheFitSays) {
    for (TPictureFit Fit : {TPictureFit::Stretch, TPictureFit::Letterbox, TPictureFit::Crop}) {
        SCOPED_TRACE(PictureFitName(Fit));
        TempDir Dir;
        FlatPicture Picture;
        Rig R;
        R.Next = {};
        R.Next.Listed = false;
        R.Next.Job.Source = (Dir / "movie.swf").string();
        R.Next.Job.Model = "LM63";
        R.Next.Job.Fit = Fit;
        R.Next.Picture = &Picture;
        // A 320 × 120 strip starting at row 60 is 8:3, wider than the 4:3 screen.
        R.Next.Area = {0, 60, 120, 320}; // 320 x 120: as wide as 8:3
        std::string Why;
        ASSERT_TRUE(R.Oavi.Start(3, Why)) << Why;
        RunEventsFor(600);
        ASSERT_TRUE(R.Oavi.Stop());
        ASSERT_TRUE(R.Seen.Failed.empty()) << R.Seen.Failed;
        const auto Video = TVideoDecode::Open((Dir / "movie.ovi").string());
        TBitmap Shown;
        TVideoDecode::DecodeFrames(Video, [&](size_t Index, const TBitmap& Frame) {
            // Frame 2 is kept as the sample to inspect.
            if (Index == 2)
                Shown = Frame;
        });
        ASSERT_FALSE(Shown.Empty());
        Shown.ConvertTo24();
        ASSERT_EQ(Shown.Width(), 320);
        ASSERT_EQ(Shown.Height(), 240);
        // The red of the picture down the middle column: rows 60 to 179 for the strip
        // between bars, every row otherwise.
        int RedRows = 0, First = -1;
        // Counts rows whose middle pixel, column 160, has byte 2 above 100. Letterbox keeps the
        // width at 320 and the height at 120, leaving 60-row bars: rows 60 to 179. Stretch and
        // crop fill all 240 rows.
        for (int Y = 0; Y < 240; ++Y)
            if (Shown.ScanLine(Y)[160 * 3 + 2] > 100) {
                ++RedRows;
                if (First < 0)
                    First = Y;
            }
        if (Fit == TPictureFit::Letterbox) {
            EXPECT_EQ(RedRows, 120);
            EXPECT_EQ(First, 60);
            EXPECT_LE(Shown.ScanLine(20)[160 * 3 + 2], 8) << "a black bar above";
            EXPECT_LE(Shown.ScanLine(220)[160 * 3 + 2], 8) << "a black bar below";
        } else {
            EXPECT_EQ(RedRows, 240);
        }
    }
}
