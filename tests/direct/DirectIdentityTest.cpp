// The direct path against the bitmap path: the same source converted both ways must
// give the same device video, byte for byte, for every model, rate, size, sources with
// empty "dropped" chunks, with and without sound, short (one run) and long (segments).

#include "acquire/OaviConvertJob.h"
#include "base/ProgressSink.h"
#include "container/uVideoDecode.h"
#include "support/TestSupport.h"

#include <QCoreApplication>
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <filesystem>

using namespace omm::test;
namespace fs = std::filesystem;

namespace {

struct TSourceCase {
    const char* Name;
    const char* Rate; // ffmpeg rate
    double Seconds;
    const char* Size;
    const char* Select; // frames kept by ffmpeg's select filter; the others become empty chunks
    bool Sound;
    const char* Model;
    int PlaySpeed; // 0: the model's default
};

std::ostream& operator<<(std::ostream& out, const TSourceCase& c) {
    return out << c.Name;
}

bool makeSource(const fs::path& file, const TSourceCase& c) {
    std::vector<std::string> args = {"-f", "lavfi", "-i",
                                     std::string("testsrc=size=") + c.Size + ":rate=" + c.Rate};
    if (c.Sound)
        args.insert(args.end(), {"-f", "lavfi", "-i", "sine=frequency=440:sample_rate=22050"});
    args.insert(args.end(), {"-t", std::to_string(c.Seconds)});
    if (*c.Select)
        args.insert(args.end(),
                    {"-vf", std::string("select='") + c.Select + "'", "-fps_mode", "passthrough"});
    args.insert(args.end(), {"-c:v", "mpeg4", "-q:v", "5"});
    if (c.Sound)
        args.insert(args.end(), {"-c:a", "libmp3lame", "-b:a", "64k", "-ac", "2"});
    args.push_back(file.string());
    return ffmpeg(args);
}

class Identity : public ::testing::TestWithParam<TSourceCase> {
protected:
    void SetUp() override {
        fs::create_symlink(builtProgram("vdub"), program / "vdub");
        fs::copy_file(builtProgram("libAudioPrep.so"), program / "libAudioPrep.so");
        fs::create_directories(program / "DistillSound");
        fs::create_directories(viaFrames / "v");
        fs::create_directories(direct / "v");
    }

    // One conversion job; ViaFrames: through vdub's bitmaps, else the default direct path.
    TOaviJobResult convert(const fs::path& src, bool ViaFrames) {
        const TSourceCase& c = GetParam();
        TOaviJobParams params;
        params.Source = src.string();
        params.Model = c.Model;
        if (c.PlaySpeed > 0)
            params.FrameRate = c.PlaySpeed;
        TOaviConvertJob job(params, program.path().string());
        job.SetDistillFolder((program / "DistillSound").string());
        if (ViaFrames)
            job.SetFrameSource(std::make_unique<TVdubFrameSource>(program.path().string()));
        TNullProgressSink sink;
        return job.Run(sink);
    }

    TempDir program;
    TempDir viaFrames;
    TempDir direct;
};

TEST_P(Identity, DirectPathWritesTheSameDeviceVideo) {
    const TSourceCase& c = GetParam();
    const fs::path a = viaFrames / "v" / "lesson.avi";
    ASSERT_TRUE(makeSource(a, c));
    const fs::path b = direct / "v" / "lesson.avi";
    fs::copy_file(a, b);

    const TOaviJobResult reference = convert(a, true);
    ASSERT_TRUE(reference.Ok) << reference.Reason;
    const TOaviJobResult r = convert(b, false);
    ASSERT_TRUE(r.Ok) << r.Reason;

    const std::vector<unsigned char> expected = readFile(reference.Output);
    const std::vector<unsigned char> got = readFile(r.Output);
    ASSERT_FALSE(expected.empty());
    EXPECT_EQ(got.size(), expected.size());
    const auto where = std::mismatch(got.begin(), got.end(), expected.begin(), expected.end());
    EXPECT_TRUE(where.first == got.end() && where.second == expected.end())
        << "first difference at byte " << (where.first - got.begin());
    EXPECT_EQ(r.Frames, reference.Frames);
    EXPECT_EQ(r.DurationMs, reference.DurationMs);
    EXPECT_EQ(r.Warnings, reference.Warnings);

    TVideoFile file = TVideoDecode::Open(r.Output);
    EXPECT_EQ(size_t(file.Head.FrameCount), r.Frames);
    EXPECT_EQ(file.SoundLength > 0, c.Sound);
    // Nothing but the source and the device video: no bitmaps, no working folder, no
    // extracted sound.
    std::vector<std::string> left;
    for (const auto& e : fs::directory_iterator(direct / "v"))
        left.push_back(e.path().filename().string());
    std::sort(left.begin(), left.end());
    EXPECT_EQ(left,
              (std::vector<std::string>{"lesson.avi", fs::path(r.Output).filename().string()}));
}

// Dropped frames: frames 5 to 8 are left out (empty chunks in the file) and repeat
// frame 4. LeadingGaps also starts the file with empty chunks (FFmpeg's reader then
// puts the first picture first and the gap after it, for both paths alike).
const char* const Gaps = "not(between(n\\,5\\,8))";
const char* const LeadingGaps = "gte(n\\,3)*not(between(n\\,30\\,31))";

INSTANTIATE_TEST_SUITE_P(
    Sources, Identity,
    ::testing::Values(
        TSourceCase{"Pal25LM52", "25", 3, "160x120", "", true, "LM52", 0},
        TSourceCase{"Ntsc2997OddLM63", "30000/1001", 4, "161x121", "", true, "LM63", 0},
        TSourceCase{"Slow5LM41", "5", 4, "96x72", "", false, "LM41", 0},
        TSourceCase{"GapsLM52", "25", 3, "161x121", Gaps, false, "LM52", 0},
        TSourceCase{"GapsLM63", "25", 3, "161x121", Gaps, true, "LM63", 0},
        TSourceCase{"GapsLM41", "30000/1001", 3, "161x121", Gaps, false, "LM41", 0},
        TSourceCase{"LeadingGapsLM52", "25", 3, "97x71", LeadingGaps, false, "LM52", 0},
        TSourceCase{"SlowGaps5LM63", "5", 6, "97x71", Gaps, false, "LM63", 0},
        // Long enough for the pool's segments, at rates whose base-frame
        // interval is not the codec's key interval: the cuts must match.
        TSourceCase{"SegmentsLM52At7", "25", 32, "96x72", Gaps, false, "LM52", 7},
        TSourceCase{"SegmentsLM41At12", "25", 28, "80x60", "", false, "LM41", 12},
        TSourceCase{"SegmentsLM63", "25", 12, "96x72", "", false, "LM63", 0}),
    [](const auto& info) { return std::string(info.param.Name); });

TEST(DirectJob, UnreadableSourceFailsNamingTheReasonAndKeepsAnOlderOutput) {
    TempDir program, dir;
    fs::create_directories(program / "DistillSound");
    // A RIFF AVI header that promises frames, then nothing FFmpeg can decode.
    std::vector<unsigned char> bytes(2048, 0);
    const char* head = "RIFF\0\0\0\0AVI LIST";
    std::copy(head, head + 16, bytes.begin());
    writeFile(dir / "bad.avi", bytes);
    writeText(dir / "bad.omv", "older output");
    TOaviJobParams params;
    params.Source = (dir / "bad.avi").string();
    params.Model = "LM52";
    TOaviConvertJob job(params, program.path().string());
    job.SetDistillFolder((program / "DistillSound").string());
    TNullProgressSink sink;
    const TOaviJobResult r = job.Run(sink);
    EXPECT_FALSE(r.Ok);
    EXPECT_EQ(r.File, params.Source);
    EXPECT_FALSE(r.Reason.empty());
    auto older = readFile(dir / "bad.omv");
    EXPECT_EQ(std::string(older.begin(), older.end()), "older output");
    std::vector<std::string> left;
    for (const auto& e : fs::directory_iterator(dir.path()))
        left.push_back(e.path().filename().string());
    std::sort(left.begin(), left.end());
    EXPECT_EQ(left, (std::vector<std::string>{"bad.avi", "bad.omv"}));
}

// A cancel while the source decodes stops the decoding and the encoders and removes
// everything the run made.
TEST(DirectJob, ACancelWhileDecodingLeavesNothingBehind) {
    TempDir program, dir;
    fs::create_directories(program / "DistillSound");
    fs::copy_file(builtProgram("libAudioPrep.so"), program / "libAudioPrep.so");
    const TSourceCase source{"", "25", 20, "160x120", "", true, "LM52", 0};
    ASSERT_TRUE(makeSource(dir / "clip.avi", source));
    std::atomic<bool> cancel{false};
    class TCancelAfterSomeFrames : public TNullProgressSink {
    public:
        explicit TCancelAfterSomeFrames(std::atomic<bool>& Flag) : Flag_(Flag) {}
        void SetCount(long Done, long, const std::string&) override {
            if (Done >= 100)
                Flag_ = true;
            Last = Done;
        }
        long Last = 0;

    private:
        std::atomic<bool>& Flag_;
    } sink(cancel);
    TOaviJobParams params;
    params.Source = (dir / "clip.avi").string();
    params.Model = "LM52";
    TOaviConvertJob job(params, program.path().string());
    job.SetDistillFolder((program / "DistillSound").string());
    job.SetCancelFlag(&cancel);
    const TOaviJobResult r = job.Run(sink);
    EXPECT_FALSE(r.Ok);
    EXPECT_TRUE(r.Cancelled);
    EXPECT_LT(sink.Last, 500) << "the decoding went on after the cancel";
    std::vector<std::string> left;
    for (const auto& e : fs::directory_iterator(dir.path()))
        left.push_back(e.path().filename().string());
    EXPECT_EQ(left, std::vector<std::string>{"clip.avi"});
}

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
