// The conversion job of one source: the whole run decoded back, what it reports, and
// what it leaves on disk whether it succeeds or fails.

#include "acquire/OaviConvertJob.h"
#include "acquire/AviFixtures.h"
#include "container/uVideoDecode.h"
#include "core/uProgressSink.h"

#include <map>

using namespace omm::test;
namespace fs = std::filesystem;

namespace {

// Records the counted progress the job reports.
class TCountingSink : public TNullProgressSink {
public:
    void SetCount(long Done, long Total, const std::string& Unit) override {
        Last[Unit] = {Done, Total};
    }
    std::map<std::string, std::pair<long, long>> Last;
};

class OaviConvertJobTest : public ::testing::Test {
protected:
    void SetUp() override {
        // A private program folder and job folder, so parallel tests never share files.
        fs::create_symlink(builtProgram("vdub"), program / "vdub");
        fs::copy_file(builtProgram("libAudioPrep.so"), program / "libAudioPrep.so");
        fs::create_directories(program / "DistillSound");
    }
    TOaviJobResult convert(const fs::path& source, const std::string& model = "LM52",
                           const std::atomic<bool>* cancel = nullptr) {
        TOaviJobSpec spec;
        spec.Source = source.string();
        spec.Model = model;
        spec.Subtitles = model == "LM63";
        TOaviConvertJob job(spec, program.path().string());
        job.SetDistillFolder((program / "DistillSound").string());
        job.SetCancelFlag(cancel);
        return job.Run(sink);
    }
    TempDir program;
    TempDir videos;
    TCountingSink sink;
};

TEST_F(OaviConvertJobTest, OneCallMakesTheDeviceVideoAndReportsIt) {
    const fs::path src = videos / "lesson one.avi";
    ASSERT_TRUE(makeAvi(src, "25", 2, AviSound::Mp3));
    const TOaviJobResult r = convert(src);
    ASSERT_TRUE(r.Ok) << r.Reason;
    EXPECT_EQ(r.File, src.string());
    EXPECT_EQ(r.Output, (videos / "lesson one.omv").string());
    EXPECT_NEAR(int(r.Frames), 20, 1); // the sound can make the video a frame longer
    EXPECT_NEAR(r.DurationMs, 2000, 150);
    EXPECT_EQ(r.Bytes, fs::file_size(r.Output));
    EXPECT_TRUE(r.Warnings.empty()) << r.Warnings.front();
    TVideoFile file = TVideoDecode::Open(r.Output);
    EXPECT_EQ(file.Head.FrameCount, r.Frames);
    EXPECT_GT(file.SoundLength, 1000u);
    // Progress came in frames: the extraction's source frames, the encoding's kept ones.
    ASSERT_TRUE(sink.Last.count("frames"));
    EXPECT_EQ(sink.Last["frames"], std::make_pair(long(r.Frames), long(r.Frames)));
    EXPECT_EQ(filesIn(videos.path()),
              (std::vector<std::string>{"lesson one.avi", "lesson one.omv"}))
        << "no working folder, no extracted sound left";
}

} // namespace
