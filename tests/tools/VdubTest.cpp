// vdub on its own: job scripts in, numbered 24-bit bitmaps out.

#include "acquire/AviFixtures.h"

#include <fstream>

using namespace omm::test;
namespace fs = std::filesystem;

namespace {

// Builds a job script that opens the source, sets the range from start and trim (milliseconds, as
// the range test shows) and saves every frame as a .bmp sequence. The folder gets a trailing slash
// so the bitmaps land inside it, named 000000.bmp onward.
std::string jobText(const fs::path& source, const fs::path& folder, int start = 0, int trim = 0) {
    std::string f = folder.string();
    if (f.back() != '/')
        f += '/';
    return "VirtualDub.Open(U\"" + source.string() +
           "\");\nVirtualDub.audio.SetSource(1);\nVirtualDub.audio.SetMode(0);\n"
           "VirtualDub.video.SetRange(" +
           std::to_string(start) + ", " + std::to_string(trim) +
           ");\nVirtualDub.audio.SetVolume(512);\nVirtualDub.SaveImageSequence(U\"" + f +
           "\", \".bmp\", 6, 0);\nVirtualDub.Close();\n";
}

// Each call overwrites VirtualDub.jobs in dir, so the scripts of one test run one after another.
RunResult runJob(const TempDir& dir, const std::string& text) {
    writeText(dir / "VirtualDub.jobs", text);
    return run(builtProgram("vdub").string(), {"/s", (dir / "VirtualDub.jobs").string()});
}

// Pixel rows of a bitmap, after checking that its header is a 24-bit bottom-up bitmap.
std::vector<unsigned char> bmpPixels(const fs::path& file, int width, int height) {
    // Offsets follow the BMP layout: 2 holds the file size, 10 the pixel start (54, straight after
    // the headers), 14 the info header size, 18 and 22 the width and height, 28 the bit depth and
    // 30 the compression (0 for none).
    auto b = readFile(file);
    EXPECT_GE(b.size(), 54u) << file;
    // A short file has already failed the check above; returning an empty vector keeps the reads
    // below inside the buffer.
    if (b.size() < 54)
        return {};
    EXPECT_EQ(b[0], 'B');
    EXPECT_EQ(b[1], 'M');
    EXPECT_EQ(le32(b, 2), b.size());
    EXPECT_EQ(le32(b, 10), 54u);
    EXPECT_EQ(le32(b, 14), 40u);
    EXPECT_EQ(int(le32(b, 18)), width);
    EXPECT_EQ(int(le32(b, 22)), height);
    EXPECT_EQ(le16(b, 28), 24);
    EXPECT_EQ(le32(b, 30), 0u);
    return {b.begin() + 54, b.end()};
}

class VdubTest : public ::testing::Test {
protected:
    TempDir dir;
};

TEST_F(VdubTest, WritesEveryFrameAsNumberedBitmapsMatchingTheDecodedPictures) {
    const fs::path src = dir / "clip.avi";
    ASSERT_TRUE(makeAvi(src, "25", 2, AviSound::Mp3));
    auto r = runJob(dir, jobText(src, dir / "img"));
    ASSERT_EQ(r.exitCode, 0) << r.err;
    auto names = filesIn(dir / "img");
    // ffprobe's frame count for the 2 s, 25 fps clip is the number of bitmaps expected; it must be
    // at least 50 for the sampled frames 0, 17 and 49 to exist.
    const size_t frameCount = std::stoul(probe(src, "v", "nb_frames"));
    ASSERT_GE(frameCount, 50u);
    ASSERT_EQ(names.size(), frameCount);
    EXPECT_EQ(names.front(), "000000.bmp");
    char last[32];
    // Numbering starts at zero, so with 50 frames the last name is 000049.bmp.
    std::snprintf(last, sizeof last, "%06zu.bmp", frameCount - 1);
    EXPECT_EQ(names.back(), last);

    // The reference pictures come from ffmpeg's own decoder and bitmap writer.
    fs::create_directory(dir / "ref");
    ASSERT_TRUE(ffmpeg({"-i", src.string(), (dir / "ref" / "%06d.bmp").string()}));
    EXPECT_EQ(filesIn(dir / "ref").size(), frameCount);
    // ffmpeg numbers its bitmaps from 1, so vdub's frame n is compared with reference n + 1; for
    // example, 000017.bmp is compared with 000018.bmp.
    for (int n : {0, 17, 49}) {
        char name[32];
        std::snprintf(name, sizeof name, "%06d.bmp", n);
        char ref[32];
        std::snprintf(ref, sizeof ref, "%06d.bmp", n + 1);
        EXPECT_EQ(bmpPixels(dir / "img" / name, 160, 120), bmpPixels(dir / "ref" / ref, 160, 120))
            << "frame " << n;
    }
}

TEST_F(VdubTest, RangeSkipsTheStartAndTrimsTheEndInMilliseconds) {
    const fs::path src = dir / "clip.avi";
    ASSERT_TRUE(makeAvi(src, "25", 4, AviSound::None));
    // 4 s at 25 fps is 100 frames. Skipping 1000 ms drops 25 frames at the start and trimming 1000
    // ms drops 25 at the end, leaving 50.
    auto r = runJob(dir, jobText(src, dir / "img", 1000, 1000));
    ASSERT_EQ(r.exitCode, 0) << r.err;
    auto names = filesIn(dir / "img");
    ASSERT_EQ(names.size(), 50u); // frames 25 to 74, renumbered from 0
    EXPECT_EQ(names.front(), "000000.bmp");
    fs::create_directory(dir / "ref");
    ASSERT_TRUE(ffmpeg({"-i", src.string(), (dir / "ref" / "%06d.bmp").string()}));
    // Output 000000.bmp is source frame 25, which ffmpeg's numbering from 1 calls 000026.bmp;
    // output 000049.bmp is frame 74, reference 000075.bmp.
    EXPECT_EQ(bmpPixels(dir / "img" / "000000.bmp", 160, 120),
              bmpPixels(dir / "ref" / "000026.bmp", 160, 120));
    EXPECT_EQ(bmpPixels(dir / "img" / "000049.bmp", 160, 120),
              bmpPixels(dir / "ref" / "000075.bmp", 160, 120));
}

TEST_F(VdubTest, OddWidthRowsArePaddedToFourBytes) {
    const fs::path src = dir / "odd.avi";
    ASSERT_TRUE(makeAvi(src, "5", 1, AviSound::None, "162x90"));
    auto r = runJob(dir, jobText(src, dir / "img"));
    ASSERT_EQ(r.exitCode, 0) << r.err;
    auto pixels = bmpPixels(dir / "img" / "000000.bmp", 162, 90);
    // Each 162-pixel row holds 486 bytes and is padded to 488, the next multiple of four, so 90
    // rows give 43920 bytes.
    EXPECT_EQ(pixels.size(), size_t((162 * 3 + 3) / 4 * 4 * 90));
}

TEST_F(VdubTest, NamesWithBlanksDotsAndChineseCharacters) {
    const fs::path folder = dir / "我的 视频.v1";
    fs::create_directory(folder);
    const fs::path src = folder / "第一课 a.b.avi";
    // 1 s at 5 fps gives 5 bitmaps. The source, its folder and the output folder all hold blanks,
    // dots or non-ASCII characters.
    ASSERT_TRUE(makeAvi(src, "5", 1, AviSound::Pcm));
    auto r = runJob(dir, jobText(src, folder / "图片 输出"));
    ASSERT_EQ(r.exitCode, 0) << r.err;
    EXPECT_EQ(filesIn(folder / "图片 输出").size(), 5u);
}

// A broken source for the failure test: make builds it inside the given folder and returns the
// path that goes into the job script.
struct BadSource {
    const char* name;
    std::string (*make)(const TempDir&); // returns the source path
    bool anyFrames;                      // a truncated file still yields its first frames
};

const BadSource badSources[] = {
    {"missing file", [](const TempDir& d) { return (d / "nothere.avi").string(); }, false},
    {"text named .avi",
     [](const TempDir& d) {
         writeText(d / "text.avi", "this is not a video\n");
         return (d / "text.avi").string();
     },
     false},
    {"truncated avi",
     [](const TempDir& d) {
         // A 4 s, 25 fps file holds 100 frames; cutting its bytes in half should leave more than
         // 10 readable frames but fewer than 100.
         makeAvi(d / "full.avi", "25", 4, AviSound::Mp3);
         auto bytes = readFile(d / "full.avi");
         bytes.resize(bytes.size() / 2);
         writeFile(d / "cut.avi", bytes);
         return (d / "cut.avi").string();
     },
     true},
};

TEST_F(VdubTest, BadSourcesAreReportedNeverCrash) {
    for (const auto& bad : badSources) {
        SCOPED_TRACE(bad.name);
        TempDir d;
        std::string src = bad.make(d);
        auto r = runJob(d, jobText(src, d / "img"));
        auto frames = filesIn(d / "img");
        if (bad.anyFrames) {
            EXPECT_EQ(r.exitCode, 0) << r.err;
            EXPECT_GT(frames.size(), 10u);
            EXPECT_LT(frames.size(), 100u);
        } else {
            // A source without readable frames ends with exit code 1, a message naming the source,
            // and no bitmaps at all.
            EXPECT_EQ(r.exitCode, 1);
            EXPECT_NE(r.err.find(src), std::string::npos) << r.err;
            EXPECT_TRUE(frames.empty());
        }
    }
}

// MJPEG frames each carry their own size: pictures that grow mid-stream are written at
// the size the stream declares, every bitmap alike, the large ones scaled down.
TEST_F(VdubTest, PicturesChangingSizeAreWrittenAtTheDeclaredSize) {
    ASSERT_TRUE(ffmpeg({"-f", "lavfi", "-i", "testsrc=size=320x240:rate=10", "-t", "1", "-c:v",
                        "mjpeg", (dir / "small.avi").string()}));
    ASSERT_TRUE(ffmpeg({"-f", "lavfi", "-i", "testsrc=size=640x480:rate=10", "-t", "1", "-c:v",
                        "mjpeg", (dir / "large.avi").string()}));
    writeText(dir / "list.txt", "file '" + (dir / "small.avi").string() + "'\nfile '" +
                                    (dir / "large.avi").string() + "'\n");
    const fs::path src = dir / "grow.avi";
    // Two 1 s, 10 fps MJPEG clips, 320 x 240 and then 640 x 480, are joined by stream copy, so
    // grow.avi holds 20 frames under the first clip's size.
    ASSERT_TRUE(ffmpeg({"-f", "concat", "-safe", "0", "-i", (dir / "list.txt").string(), "-c",
                        "copy", src.string()}));
    auto r = runJob(dir, jobText(src, dir / "img"));
    ASSERT_EQ(r.exitCode, 0) << r.err;
    const auto names = filesIn(dir / "img");
    ASSERT_EQ(names.size(), 20u);
    for (const auto& name : names)
        EXPECT_EQ(bmpPixels(dir / "img" / name, 320, 240).size(), size_t(320 * 3 * 240)) << name;
}

// Pictures larger than a device video is sensibly made from are refused before anything
// is written (an 8000 x 8000 source would write 192 MB per frame).
TEST_F(VdubTest, PicturesTooLargeAreRefused) {
    const fs::path src = dir / "wide.avi";
    ASSERT_TRUE(ffmpeg({"-f", "lavfi", "-i", "color=size=4104x16:rate=5", "-t", "1", "-c:v",
                        "mjpeg", src.string()}));
    auto r = runJob(dir, jobText(src, dir / "img"));
    EXPECT_EQ(r.exitCode, 1);
    // The message starts with the source path and the picture size; the limit it names after that
    // is not checked.
    EXPECT_NE(r.err.find(src.string() + ": its pictures are 4104 x 16 pixels, larger than"),
              std::string::npos)
        << r.err;
    EXPECT_TRUE(filesIn(dir / "img").empty());
}

TEST_F(VdubTest, BadScriptsAndCommandLines) {
    const fs::path src = dir / "clip.avi";
    ASSERT_TRUE(makeAvi(src, "5", 1, AviSound::None));
    // Each script must fail with exit code 1 and a message. One never exports, one exports with
    // nothing open, one has a negative start, one holds no script command, and one starts at 5000
    // ms in a 1 s clip.
    struct Case {
        const char* what;
        std::string text;
    } cases[] = {
        {"no export", "VirtualDub.Open(U\"" + src.string() + "\");\nVirtualDub.Close();\n"},
        {"export before open",
         "VirtualDub.SaveImageSequence(U\"" + (dir / "i/").string() + "\", \".bmp\", 6, 0);\n"},
        {"negative range",
         "VirtualDub.Open(U\"" + src.string() + "\");\nVirtualDub.video.SetRange(-5, 0);\n"},
        {"garbage", "rm -rf /\n"},
        {"range beyond the end", jobText(src, dir / "j", 5000, 0)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        auto r = runJob(dir, c.text);
        EXPECT_EQ(r.exitCode, 1);
        EXPECT_FALSE(r.err.empty());
    }
    // Command-line problems, meaning no arguments or an unknown switch, end with 2. A jobs file
    // that does not exist ends with 1 and is named in the message.
    EXPECT_EQ(run(builtProgram("vdub").string(), {}).exitCode, 2);
    EXPECT_EQ(run(builtProgram("vdub").string(), {"/x", "y"}).exitCode, 2);
    auto r = run(builtProgram("vdub").string(), {"/s", (dir / "none.jobs").string()});
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_NE(r.err.find("none.jobs"), std::string::npos);
}

} // namespace

OMM_TEST_MAIN_WITH_APP
