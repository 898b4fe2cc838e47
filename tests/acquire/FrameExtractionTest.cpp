// Frame extraction: frame selection, times, base frames, chunks, the job and batch files,
// and the run through vdub.

#include "acquire/AviFixtures.h"
#include "acquire/uBatchDistillVideoFileFrame.h"
#include "base/ProgressSink.h"
#include "container/MediaResManagerUnit.h"
#include "settings/LMSetVideoInfoUnit.h"
#include "settings/VideoInfoUnit.h"

#include <QEventLoop>
#include <QTimer>
#include <fstream>
#include <sstream>

using namespace omm::test;
namespace fs = std::filesystem;

namespace {

// Reads the file byte for byte and splits it at '\n'. The last character must be a line break, so
// getline yields no empty trailing entry and the result holds one element per written line. A
// missing final break shows up as a failed expectation rather than as a line merged with the next.
std::vector<std::string> linesOf(const std::string& file) {
    std::ifstream in(file, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    std::string text = ss.str();
    EXPECT_FALSE(text.empty());
    EXPECT_EQ(text.back(), '\n') << "every line ends with a line break";
    std::vector<std::string> lines;
    std::string line;
    std::istringstream split(text);
    while (std::getline(split, line))
        lines.push_back(line);
    return lines;
}

// Records what the extraction reports.
struct RecordingSink : TProgressSink {
    // Every report is kept in arrival order as "begin <text>", "set <percent>" or "end". Status
    // texts are dropped, so the tests can compare the first and last entries exactly.
    std::vector<std::string> calls;
    void BeginProgress(const std::string& t) override { calls.push_back("begin " + t); }
    void SetProgress(int p, const std::string&) override {
        calls.push_back("set " + std::to_string(p));
    }
    void EndProgress() override { calls.push_back("end"); }
    void ShowStatus(const std::string&, bool) override {}
};

// Frame files that exist for the first Count source frames of one chunk folder.
void touchFrames(const fs::path& folder, int count) {
    fs::create_directories(folder);
    for (int i = 0; i < count; ++i) {
        char name[16];
        // Names are the zero-padded six-digit index plus ".bmp", e.g. 000007.bmp, the same
        // six-digit width the job file asks vdub for. 16 bytes hold the six digits, the extension
        // and the terminator.
        std::snprintf(name, sizeof name, "%06d.bmp", i);
        writeText(folder / name, "x");
    }
}

// Each case fills the video info and a single chunk folder of dummy bitmaps, runs BuildFrameList,
// and reads the result back through the file names and times of the listed frames.
class FrameSelectionTest : public ::testing::Test {
protected:
    // DurationMs is derived in milliseconds, e.g. 250 frames of 40000 us give 10000. The single
    // chunk folder keeps its trailing slash because frame names are appended to it directly. The
    // target carries no progress sink.
    void prepare(int microSecPerFrame, int totalFrames, int filesPresent) {
        info.MicroSecPerFrame = microSecPerFrame;
        info.TotalFrames = totalFrames;
        info.DurationMs = int(double(totalFrames) * microSecPerFrame / 1000);
        touchFrames(dir / "Image", filesPresent);
        extractor.ChunkFolders = {(dir / "Image").string() + "/"};
        extractor.Target = {&profile, &info, &frames, nullptr};
    }
    // Turns each listed file name back into its source frame index, e.g. ".../Image/000013.bmp"
    // gives 13.
    std::vector<int> sourceFrames() const {
        std::vector<int> s;
        for (size_t i = 0; i < frames.Count(); ++i) {
            std::string name = fs::path(frames.Items(i)->FileName).stem().string();
            s.push_back(std::stoi(name));
        }
        return s;
    }
    std::vector<int> times() const {
        std::vector<int> t;
        for (size_t i = 0; i < frames.Count(); ++i)
            t.push_back(frames.Items(i)->Time);
        return t;
    }

    TempDir dir;
    TLMSetVideoInfo_LM52 profile; // key-frame interval: PlaySpeed * 2
    TVideoInfo info;
    TMediaResManager frames;
    // Declared after dir, so dir is already constructed when its path is passed here. The
    // temporary folder serves as the program folder and Distill under it as the distill folder.
    TBatchDistillVideoFileFrame extractor{dir.path().string(), (dir / "Distill").string()};
};

TEST_F(FrameSelectionTest, TwentyFiveFramesPerSecondTakeEveryTwoAndAHalfth) {
    prepare(40000, 250, 250);
    extractor.BuildFrameList();
    auto s = sourceFrames();
    ASSERT_EQ(s.size(), 100u);
    EXPECT_EQ(std::vector<int>(s.begin(), s.begin() + 6), (std::vector<int>{0, 3, 5, 8, 10, 13}));
    auto t = times();
    EXPECT_EQ(std::vector<int>(t.begin(), t.begin() + 6),
              (std::vector<int>{0, 120, 200, 320, 400, 520}));
    // One base frame per 20 device frames, frame 0 first.
    EXPECT_EQ(profile.BaseFrames, (std::vector<uint32_t>{0, 2000, 4000, 6000, 8000}));
    EXPECT_EQ(frames.Duration, 10000); // the source frame after the last one listed
}

// One source frame now lasts two device frames: int(0.5 * c + 0.5) gives 0, 1, 1, 2, 2, 3, 3, with
// times in steps of 200 ms. Device frame 19 would need source frame 10, which has no file and is
// not below TotalFrames. So 19 entries remain, and the duration is 10 * 200 = 2000.
TEST_F(FrameSelectionTest, FiveFramesPerSecondListEveryFrameTwice) {
    prepare(200000, 10, 10);
    extractor.BuildFrameList();
    auto s = sourceFrames();
    ASSERT_GE(s.size(), 7u);
    EXPECT_EQ(std::vector<int>(s.begin(), s.begin() + 7), (std::vector<int>{0, 1, 1, 2, 2, 3, 3}));
    EXPECT_EQ(times()[1], 200);
    EXPECT_EQ(times()[2], 200);
    // The list covers the whole source: frame 0 once, frames 1 to 9 twice.
    EXPECT_EQ(s.size(), 19u);
    EXPECT_EQ(s.back(), 9);
    EXPECT_EQ(frames.Duration, 2000);
}

// With 100000 / 33367 ≈ 2.997 source frames per device frame, device frame 10 rounds 29.97 to 30
// and frame 99 rounds 296.7 to 297. The tolerance of 34 ms is about one source frame of 33.367 ms.
TEST_F(FrameSelectionTest, NtscRateUsesTheExactRateSoPicturesKeepPace) {
    prepare(33367, 300, 300); // 29.97 frames per second, ten seconds
    extractor.BuildFrameList();
    auto s = sourceFrames();
    ASSERT_EQ(s.size(), 100u);
    EXPECT_EQ(s[1], 3);
    EXPECT_EQ(s[10], 30);
    EXPECT_EQ(s[99], 297);
    // Device frame c stays within one source frame of c * 100 ms.
    auto t = times();
    for (size_t c = 0; c < t.size(); ++c)
        EXPECT_NEAR(t[c], int(c) * 100, 34) << c;
}

// Files 0 to 20 cover device frames 0 to 8. Device frame 9 needs source frame int(22.5 + 0.5) =
// 23, whose file is absent, so the list ends there and the duration is 23 * 40 = 920.
TEST_F(FrameSelectionTest, ListStopsAtTheFirstMissingFrameFile) {
    prepare(40000, 250, 21); // frames 0..20 exist
    extractor.BuildFrameList();
    EXPECT_EQ(sourceFrames().back(), 20);
    EXPECT_EQ(frames.Count(), 9u);   // 0 3 5 8 10 13 15 18 20
    EXPECT_EQ(frames.Duration, 920); // source frame 23 was looked for last
}

// The fifty stale entries show that base frames are rebuilt rather than appended. Once PlaySpeed
// is reset to 10, the 100 device frames again give five.
TEST_F(FrameSelectionTest, ZeroPlaySpeedBecomesTenAndBaseFramesAreRebuilt) {
    prepare(40000, 250, 250);
    profile.PlaySpeed = 0;
    profile.BaseFrames.assign(50, 7);
    extractor.BuildFrameList();
    EXPECT_EQ(profile.PlaySpeed, 10);
    EXPECT_EQ(profile.BaseFrames.size(), 5u);
}

TEST(FrameExtractionChunks, SixtyThousandFramesMakeThreeJobs) {
    // Each pair is a start and an amount trimmed off the end, in milliseconds, as SetRange takes
    // them in the job file. 60000 frames of 40 ms span 2400000 ms and split into pieces of 1000000
    // ms (25000 frames). The first piece keeps 0 to 1000000 by trimming 1400000; the last starts
    // at 2000000 and trims nothing. 25000 frames fit one untrimmed piece, and 50000 give exactly
    // two.
    auto ranges = TBatchDistillVideoFileFrame::ChunkRanges(60000, 2400000, 40000);
    EXPECT_EQ(ranges,
              (std::vector<std::pair<int, int>>{{0, 1400000}, {1000000, 400000}, {2000000, 0}}));
    EXPECT_EQ(TBatchDistillVideoFileFrame::ChunkRanges(25000, 1000000, 40000),
              (std::vector<std::pair<int, int>>{{0, 0}}));
    EXPECT_EQ(TBatchDistillVideoFileFrame::ChunkRanges(50000, 2000000, 40000),
              (std::vector<std::pair<int, int>>{{0, 1000000}, {1000000, 0}}));
}

// A source frame index picks folder index / 25000 and file index % 25000, so 59999 goes to folder
// 2 as 009999.bmp. Indexes past the last folder, like 75000, or below zero give an empty name.
TEST(FrameExtractionChunks, FrameFilesOfChunkedSources) {
    TempDir dir;
    TBatchDistillVideoFileFrame extractor(dir.path().string(), (dir / "D").string());
    extractor.ChunkFolders = {"/v/a/Image/0/", "/v/a/Image/1/", "/v/a/Image/2/"};
    EXPECT_EQ(extractor.FrameFileName(0), "/v/a/Image/0/000000.bmp");
    EXPECT_EQ(extractor.FrameFileName(24999), "/v/a/Image/0/024999.bmp");
    EXPECT_EQ(extractor.FrameFileName(25000), "/v/a/Image/1/000000.bmp");
    EXPECT_EQ(extractor.FrameFileName(59999), "/v/a/Image/2/009999.bmp");
    EXPECT_EQ(extractor.FrameFileName(75000), "");
    EXPECT_EQ(extractor.FrameFileName(-1), "");
}

// The program folder contains an apostrophe, and the source holds non-ASCII text and extra dots,
// so both the job's U"..." strings and the shell quoting are exercised. The SetRange and
// SaveImageSequence lines carry RangeStart, RangeEndTrim and ChunkFolder unchanged, with six
// digits matching the bitmap names.
TEST(FrameExtractionFiles, JobAndBatchLines) {
    TempDir dir;
    const std::string program = (dir / "it's here").string();
    TBatchDistillVideoFileFrame extractor(program, (dir / "DistillSound").string());
    fs::create_directories(dir / "DistillSound");
    extractor.SourceFile = "/v/我的 a.b.avi";
    extractor.ChunkFolder = "/v/我的 a/Image/1/";
    extractor.RangeStart = 1000000;
    extractor.RangeEndTrim = 400000;
    extractor.WriteJob();
    extractor.WriteBatch();
    EXPECT_EQ(extractor.JobFile, (dir / "DistillSound" / "VirtualDub.jobs").string());
    EXPECT_EQ(linesOf(extractor.JobFile),
              (std::vector<std::string>{
                  "VirtualDub.Open(U\"/v/我的 a.b.avi\");",
                  "VirtualDub.audio.SetSource(1);",
                  "VirtualDub.audio.SetMode(0);",
                  "VirtualDub.video.SetRange(1000000, 400000);",
                  "VirtualDub.audio.SetVolume(512);",
                  "VirtualDub.SaveImageSequence(U\"/v/我的 a/Image/1/\", \".bmp\", 6, 0);",
                  "VirtualDub.Close();",
              }));
    EXPECT_EQ(extractor.BatchFile, (dir / "DistillSound" / "Batch.sh").string());
    // The apostrophe is written as '\'': close the quote, add an escaped quote, reopen. The script
    // first changes into the distill folder and exits if it cannot, so vdub finds VirtualDub.jobs
    // by its bare name.
    EXPECT_EQ(linesOf(extractor.BatchFile),
              (std::vector<std::string>{
                  "#!/bin/sh",
                  "cd '" + (dir / "DistillSound").string() + "' || exit 1",
                  "exec '" + dir.path().string() + "/it'\\''s here/vdub' /s VirtualDub.jobs",
              }));
    // The quoting holds: sh sees the program path as one word.
    auto r = run("/bin/sh", {"-n", extractor.BatchFile});
    EXPECT_EQ(r.exitCode, 0) << r.err;
}

TEST(FrameExtractionFiles, MissingDistillFolderMakesWritingTheJobFail) {
    TempDir dir;
    TBatchDistillVideoFileFrame extractor(dir.path().string(), (dir / "gone").string());
    // WriteJob does not create the distill folder, which is why the run tests create DistillSound
    // before starting.
    EXPECT_THROW(extractor.WriteJob(), std::runtime_error);
}

TEST(FrameExtractionFiles, EnsureFolderCreatesEveryLevel) {
    TempDir dir;
    TBatchDistillVideoFileFrame extractor(dir.path().string(), (dir / "D").string());
    // Surrounding spaces are trimmed, every missing level is created and a slash is appended. An
    // empty name falls back to the distill folder.
    std::string made = extractor.EnsureFolder("  " + (dir / "a" / "b" / "c").string() + " ");
    EXPECT_EQ(made, (dir / "a" / "b" / "c").string() + "/");
    EXPECT_TRUE(fs::is_directory(dir / "a" / "b" / "c"));
    EXPECT_EQ(extractor.EnsureFolder(""), extractor.DistillFolder);
}

// Runs a whole extraction through vdub and the event loop.
class ExtractionRunTest : public ::testing::Test {
protected:
    // If Begin returns false, nothing was started and the loop is never entered. Otherwise the
    // event loop runs until OnFinished or OnFailed quits it. The 60-second timer ends a run that
    // hangs, leaving finished false and failure empty.
    bool extract(const fs::path& source, const std::string& programFolder) {
        EXPECT_TRUE(info.LoadFromFile(source.string())) << info.LastError;
        TBatchDistillVideoFileFrame extractor(programFolder, (dir / "DistillSound").string());
        fs::create_directories(dir / "DistillSound");
        QEventLoop loop;
        extractor.OnFinished = [&] {
            finished = true;
            loop.quit();
        };
        extractor.OnFailed = [&](const std::string& why) {
            failure = why;
            loop.quit();
        };
        if (!extractor.Begin(source.string(), (dir / "work" / "Image").string(),
                             {&profile, &info, &frames, &sink}))
            return false;
        QTimer::singleShot(60000, &loop, &QEventLoop::quit);
        loop.exec();
        return true;
    }

    TempDir dir;
    TLMSetVideoInfo_LM41 profile; // key-frame interval 30
    TVideoInfo info;
    TMediaResManager frames;
    RecordingSink sink;
    // Only the callbacks set these, so finished false with an empty failure means the run timed
    // out.
    bool finished = false;
    std::string failure;
};

TEST_F(ExtractionRunTest, ListsTheDeviceFramesOfARealAvi) {
    const fs::path src = dir / "课 1.a.avi";
    ASSERT_TRUE(makeAvi(src, "25", 4, AviSound::Mp3));
    // vdub is looked for in the program folder, so the folder of the built vdub is passed.
    ASSERT_TRUE(extract(src, builtProgram("vdub").parent_path().string()));
    ASSERT_TRUE(finished) << failure;
    size_t expected = 0; // device frames whose nearest source frame exists
    // Counts device frames c with int(2.5 * c + 0.5) below TotalFrames. For example, 100 source
    // frames give 40, since device frame 40 would need source frame 100.
    while (int(2.5 * double(expected) + 0.5) < info.TotalFrames)
        ++expected;
    EXPECT_GE(info.TotalFrames, 100);
    EXPECT_EQ(frames.Count(), expected);
    EXPECT_EQ(frames.Items(1)->FileName, (dir / "work" / "Image" / "000003.bmp").string());
    EXPECT_EQ(frames.Items(1)->Time, 120);
    EXPECT_TRUE(fs::exists(frames.Items(39)->FileName));
    // A key-frame interval of 30 device frames at 100 ms puts base frames 3000 ms apart, and 40
    // device frames reach only the second one.
    EXPECT_EQ(profile.BaseFrames, (std::vector<uint32_t>{0, 3000}));
    ASSERT_FALSE(sink.calls.empty());
    EXPECT_EQ(sink.calls.front(), "begin 正在提取图片，请稍候...");
    EXPECT_EQ(sink.calls.back(), "end");
}

TEST_F(ExtractionRunTest, MissingSourceDoesNotStart) {
    TBatchDistillVideoFileFrame extractor(dir.path().string(), (dir / "D").string());
    // A missing source is rejected before anything is made, so the image folder is never created.
    EXPECT_FALSE(extractor.Begin((dir / "none.avi").string(), (dir / "img").string(),
                                 {&profile, &info, &frames, nullptr}));
    EXPECT_FALSE(fs::exists(dir / "img"));
}

TEST_F(ExtractionRunTest, MissingVdubFailsWithAReasonInsteadOfAnEmptyList) {
    const fs::path src = dir / "clip.avi";
    ASSERT_TRUE(makeAvi(src, "25", 1, AviSound::None));
    // Without vdub no bitmap appears. The run reports a failure naming the source instead of
    // finishing with an empty list, and the sink is still closed with "end".
    ASSERT_TRUE(extract(src, (dir / "no-programs-here").string()));
    EXPECT_FALSE(finished);
    EXPECT_NE(failure.find("no frame could be extracted"), std::string::npos) << failure;
    EXPECT_NE(failure.find(src.string()), std::string::npos) << failure;
    EXPECT_EQ(frames.Count(), 0u);
    EXPECT_EQ(sink.calls.back(), "end");
}

TEST_F(ExtractionRunTest, UndecodableSourceFailsWithVdubsReason) {
    const fs::path src = dir / "fake.avi";
    // A RIFF AVI head with plausible values, and nothing decodable behind it.
    std::vector<unsigned char> bytes(4096, 0);
    std::memcpy(bytes.data(), "RIFF", 4);
    std::memcpy(bytes.data() + 8, "AVI LIST", 8);
    bytes[32] = 0x40, bytes[33] = 0x9c; // 40000 us per frame
    bytes[48] = 100;                    // frames
    bytes[64] = 160, bytes[68] = 120;
    writeFile(src, bytes);
    // Only the header values the info loader reads are filled, so loading succeeds and vdub itself
    // fails. Its message, containing "fake.avi:", must reach the failure text.
    ASSERT_TRUE(extract(src, builtProgram("vdub").parent_path().string()));
    EXPECT_FALSE(finished);
    EXPECT_NE(failure.find("no frame could be extracted"), std::string::npos) << failure;
    EXPECT_NE(failure.find("fake.avi:"), std::string::npos) << "vdub's own reason is kept";
}

} // namespace
