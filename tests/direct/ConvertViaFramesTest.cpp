// omm convert decodes in process by default; --via-frames takes the path through vdub's
// bitmaps. A user gets the same device video either way.

#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <filesystem>

using namespace omm::test;
namespace fs = std::filesystem;

namespace {

TEST(ConvertViaFrames, BothPathsOfTheCommandWriteTheSameFile) {
    TempDir dir;
    fs::create_directories(dir / "a");
    fs::create_directories(dir / "b");
    ASSERT_TRUE(ffmpeg({"-f", "lavfi", "-i", "testsrc=size=161x121:rate=30000/1001", "-f", "lavfi",
                        "-i", "sine=frequency=440:sample_rate=22050", "-t", "3", "-c:v", "mpeg4",
                        "-c:a", "libmp3lame", "-b:a", "64k", (dir / "a" / "clip.avi").string()}));
    fs::copy_file(dir / "a" / "clip.avi", dir / "b" / "clip.avi");
    const std::string ini = (dir / "omm.ini").string();
    const RunResult viaFrames = run(builtProgram("omm").string(),
                                    {"convert", "--config", ini, "--model", "LM52", "--via-frames",
                                     (dir / "a" / "clip.avi").string()},
                                    300000);
    ASSERT_EQ(viaFrames.exitCode, 0) << viaFrames.err;
    const RunResult direct = run(
        builtProgram("omm").string(),
        {"convert", "--config", ini, "--model", "LM52", (dir / "b" / "clip.avi").string()}, 300000);
    ASSERT_EQ(direct.exitCode, 0) << direct.err;
    const auto expected = readFile(dir / "a" / "clip.omv");
    ASSERT_GT(expected.size(), 1000u);
    EXPECT_TRUE(readFile(dir / "b" / "clip.omv") == expected);
    // The summary line names the same frames and length.
    auto tail = [](const std::string& line) { return line.substr(line.find(": ")); };
    EXPECT_EQ(tail(direct.out), tail(viaFrames.out));
}

} // namespace
