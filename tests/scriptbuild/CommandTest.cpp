// omm compile and omm inspect on courseware.

#include "ScriptFixtures.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace omm::test;
using namespace sbtest;

namespace {

class CommandTest : public ::testing::Test {
protected:
    TempDir dir;

    // A valid one-block script. Course code 2, frame 4 and the picture at (16, 32) come back in
    // the inspect output checked below.
    fs::path Script() {
        const Media& m = SharedMedia();
        writeText(dir / "lesson.os",
                  Join({"LMset LM63", "SetOFlashName " + MyCourseware, "MCCdef 2", RemLine(4),
                        "PlaySound ID1 1 1", "BGCarton 1 0 ID2 16 32 0 0 1", "WaitBgFinish 0",
                        "SetID ID1 " + QuotePath(m.mp3.string()),
                        "SetID ID2 " + QuotePath(m.small[0].string())}));
        return dir / "lesson.os";
    }
    RunResult Omm(const std::vector<std::string>& args) {
        return run(builtProgram("omm").string(), args);
    }
};

TEST_F(CommandTest, CompileThenInspect) {
    // The compile output gives the "Compiling" line first and then the summary counting 1 frame
    // block and 2 resources.
    const RunResult c = Omm({"compile", Script().string()});
    ASSERT_EQ(c.exitCode, 0) << c.out << c.err;
    EXPECT_NE(c.out.find("Compiling lesson.os\n"), std::string::npos) << c.out;
    EXPECT_NE(c.out.find("Compiled lesson.os into lesson.owf: 1 frame blocks, 2 resources"),
              std::string::npos)
        << c.out;

    const RunResult i = Omm({"inspect", (dir / "lesson.owf").string()});
    ASSERT_EQ(i.exitCode, 0) << i.err;
    // Each fragment is matched as a substring of the inspect output; the offsets after "offset "
    // are left unchecked.
    for (const std::string& wanted :
         {std::string("Format: OWF 1.0, "), std::string("Model: LM63\n"),
          std::string("Name: 我的课件\n"), std::string("Course code: 2\n"),
          std::string("Screen: 320 x 240\n"), std::string("Resources: 2\n"),
          std::string("  ID1: sound MP3 22050 Hz, 2 channels, 32000 bit/s, 1000 ms; offset "),
          std::string("  ID2: picture BMP 240 x 120, 24 bits; offset "), std::string("Blocks: 1\n"),
          std::string("  frame 4: sound ID1 (1000 ms), 1 picture\n"),
          std::string("    ID2 at (16, 32) from 0 ms for 1000 ms\n")})
        EXPECT_NE(i.out.find(wanted), std::string::npos) << wanted << "\n" << i.out;

    auto bytes = readFile(dir / "lesson.owf");
    // Flips the lowest bit of the middle byte; inspect must report a CRC-32 mismatch at offset
    // size - 4, the start of the last four bytes.
    bytes[bytes.size() / 2] ^= 1;
    writeFile(dir / "damaged.owf", bytes);
    const RunResult d = Omm({"inspect", (dir / "damaged.owf").string()});
    EXPECT_EQ(d.exitCode, 1);
    EXPECT_NE(
        d.err.find("damaged.owf: offset " + std::to_string(bytes.size() - 4) + ": CRC-32 mismatch"),
        std::string::npos)
        << d.err;
}

TEST_F(CommandTest, CompileFailuresAndUsage) {
    writeText(dir / "bad.os", Join({"LMset LM63", "SetOFlashName x"}));
    // Two scripts in one call: the bad one fails with exit status 1 while the good one is still
    // compiled.
    const RunResult b = Omm({"compile", (dir / "bad.os").string(), Script().string()});
    EXPECT_EQ(b.exitCode, 1); // one of the two failed; the other was still compiled
    EXPECT_NE(b.out.find("bad.os line 3: the script ends before its head line \"MCCdef ...\""),
              std::string::npos)
        << b.out;
    EXPECT_NE(b.err.find("The compilation of bad.os failed (exit status 1)."), std::string::npos)
        << b.err;
    EXPECT_FALSE(fs::exists(dir / "bad.owf"));
    EXPECT_TRUE(fs::exists(dir / "lesson.owf"));
    // Usage errors exit with 2: no script at all, or an unknown option.
    EXPECT_EQ(Omm({"compile"}).exitCode, 2);
    EXPECT_EQ(Omm({"compile", "--fast", "x.os"}).exitCode, 2);
}

// `omm compile` of a courseware refuses it and leaves it as it was; `omm inspect` of a
// FIFO or a device named like a courseware ends at once with a message.
TEST_F(CommandTest, CompileOfACoursewareAndInspectOfNoFile) {
    ASSERT_EQ(Omm({"compile", Script().string()}).exitCode, 0);
    const auto courseware = readFile(dir / "lesson.owf");
    // A courseware passed to compile is refused and its bytes are left exactly as they were.
    const RunResult c = Omm({"compile", (dir / "lesson.owf").string()});
    EXPECT_EQ(c.exitCode, 1);
    EXPECT_NE(c.out.find("lesson.owf: not an OFlash script"), std::string::npos) << c.out;
    EXPECT_EQ(readFile(dir / "lesson.owf"), courseware);

    // pipe.owf is a FIFO and zero.owf a symlink to /dev/zero; inspect must refuse each by its file
    // type, and run is given the 20000 limit here.
    ASSERT_EQ(::mkfifo((dir / "pipe.owf").c_str(), 0600), 0);
    ASSERT_EQ(::symlink("/dev/zero", (dir / "zero.owf").c_str()), 0);
    for (const std::string name : {"pipe.owf", "zero.owf"}) {
        SCOPED_TRACE(name);
        const RunResult i =
            run(builtProgram("omm").string(), {"inspect", (dir / name).string()}, 20000);
        EXPECT_EQ(i.exitCode, 1);
        EXPECT_NE(i.err.find(name + ": this is not a regular file (a pipe or a device)"),
                  std::string::npos)
            << i.err;
    }
}

} // namespace
