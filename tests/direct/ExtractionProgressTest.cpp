// The bitmap path's progress counts the frames vdub reports as saved, not a listing of
// the frames folder on every refresh.

#include "acquire/OaviFrameSource.h"
#include "base/ProgressSink.h"
#include "container/MediaResManagerUnit.h"
#include "settings/LMSetConstUnit.h"
#include "settings/VideoInfoUnit.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <vector>

using namespace omm::test;
namespace fs = std::filesystem;

namespace {

// Records every (Done, Total) pair the frame source reports, in the order reported, so the test
// can check where the count starts, where it ends and that it never falls back.
class TCounts : public TNullProgressSink {
public:
    void SetCount(long Done, long Total, const std::string&) override {
        Seen.emplace_back(Done, Total);
    }
    std::vector<std::pair<long, long>> Seen;
};

TEST(ExtractionProgress, VdubReportsWhatItSaved) {
    TempDir dir;
    // Two seconds at 25 fps give 50 frames; the select filter with passthrough timing leaves
    // frames 5 to 8 out as empty chunks, which vdub must still count.
    ASSERT_TRUE(ffmpeg({"-f", "lavfi", "-i", "testsrc=size=64x48:rate=25", "-t", "2", "-vf",
                        "select='not(between(n\\,5\\,8))'", "-fps_mode", "passthrough", "-c:v",
                        "mpeg4", (dir / "clip.avi").string()}));
    fs::create_directories(dir / "frames");
    // A vdub job script that opens the clip and saves its whole range as a numbered bitmap
    // sequence in the frames folder.
    writeText(dir / "VirtualDub.jobs",
              "VirtualDub.Open(U\"" + (dir / "clip.avi").string() +
                  "\");\nVirtualDub.video.SetRange(0, 0);\nVirtualDub.SaveImageSequence(U\"" +
                  (dir / "frames").string() + "/\", \".bmp\", 6, 0);\nVirtualDub.Close();\n");
    const RunResult r =
        run(builtProgram("vdub").string(), {"/s", (dir / "VirtualDub.jobs").string()});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    // Every eighth frame and the total at the end; the dropped frames count as saved.
    EXPECT_EQ(r.out,
              "frames 8\nframes 16\nframes 24\nframes 32\nframes 40\nframes 48\nframes 50\n");
}

TEST(ExtractionProgress, FrameSourceCountsFromTheReports) {
    TempDir program, dir;
    // The frame source looks for vdub in the program folder, so the built binary is linked in
    // there.
    fs::create_symlink(builtProgram("vdub"), program / "vdub");
    fs::create_directories(program / "DistillSound");
    // Four seconds at 25 fps make the 100 frames that serve as the expected total below.
    ASSERT_TRUE(ffmpeg({"-f", "lavfi", "-i", "testsrc=size=64x48:rate=25", "-t", "4", "-c:v",
                        "mpeg4", (dir / "clip.avi").string()}));
    fs::create_directories(dir / "Image");
    TVideoInfo info;
    ASSERT_TRUE(info.LoadFromFile((dir / "clip.avi").string())) << info.LastError;
    std::unique_ptr<TLMSetConst> set = CreateModelSet("LM52");
    TMediaResManager frames;
    TCounts counts;
    TFrameSourceRequest request;
    request.Source = (dir / "clip.avi").string();
    request.FrameFolder = (dir / "Image").string();
    request.Info = &info;
    request.Profile = set->VideoInfo.get();
    request.Frames = &frames;
    request.Progress = &counts;
    TVdubFrameSource source(program.path().string(), (program / "DistillSound").string());
    source.Run(request);
    ASSERT_FALSE(counts.Seen.empty());
    // The total is already 100 in the first report, before vdub has saved anything.
    EXPECT_EQ(counts.Seen.front(), std::make_pair(0L, 100L));
    EXPECT_EQ(counts.Seen.back(), std::make_pair(100L, 100L));
    // Counts only grow; a report that went back would show a count taken from somewhere other than
    // vdub's reports.
    for (size_t i = 1; i < counts.Seen.size(); ++i)
        EXPECT_LE(counts.Seen[i - 1].first, counts.Seen[i].first);
    EXPECT_EQ(source.DecodedFrames(), 100);
    // Fewer device frames are kept than the 100 decoded: 40 for this model.
    EXPECT_EQ(frames.Count(), 40u);
}

} // namespace
