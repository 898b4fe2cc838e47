// Sources made to break the conversion, through both paths (decoding in this process and
// vdub's bitmaps): pictures that change size mid-stream, damaged MJPEG data, pictures
// too large to convert, names that are not UTF-8. Each gives the same device video on
// both paths, or fails the file on both with a reason, and never crashes.

#include "acquire/OaviConvertJob.h"
#include "container/uVideoDecode.h"
#include "base/ProgressSink.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>

using namespace omm::test;
namespace fs = std::filesystem;

namespace {

std::vector<std::string> filesIn(const fs::path& folder) {
    std::vector<std::string> names;
    std::error_code ec;
    for (const auto& e : fs::directory_iterator(folder, ec))
        names.push_back(e.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

uint32_t le32At(const std::vector<unsigned char>& b, size_t at) {
    return uint32_t(b[at]) | uint32_t(b[at + 1]) << 8 | uint32_t(b[at + 2]) << 16 |
           uint32_t(b[at + 3]) << 24;
}

void put32At(std::vector<unsigned char>& b, size_t at, uint32_t v) {
    for (int i = 0; i < 4; ++i)
        b[at + size_t(i)] = uint8_t(v >> (8 * i));
}

// Where the video chunks ("00dc") of an AVI file's "movi" list start, in file order.
std::vector<size_t> videoChunks(const std::vector<unsigned char>& b) {
    std::vector<size_t> at;
    const std::string id = "00dc", movi = "movi", index = "idx1";
    const auto from = std::search(b.begin(), b.end(), movi.begin(), movi.end());
    const auto to = std::search(from, b.end(), index.begin(), index.end());
    for (auto it = std::search(from, to, id.begin(), id.end()); it != to;
         it = std::search(it + 1, to, id.begin(), id.end())) {
        const size_t pos = size_t(it - b.begin());
        if (pos + 8 <= b.size() && pos + 8 + le32At(b, pos + 4) <= b.size())
            at.push_back(pos);
    }
    return at;
}

// Overwrites bytes inside the entropy-coded data of every Every-th JPEG frame from First
// on with a fixed pseudo-random pattern (the headers stay, so the decoder starts the
// picture and then meets the damage).
void damageFrames(const fs::path& file, size_t First, size_t Every) {
    std::vector<unsigned char> b = readFile(file);
    uint32_t seed = 12345;
    auto next = [&] {
        seed = seed * 1103515245u + 12345u;
        return seed >> 8;
    };
    const std::vector<size_t> chunks = videoChunks(b);
    for (size_t k = First; k < chunks.size(); k += Every) {
        const size_t body = chunks[k] + 8, size = le32At(b, chunks[k] + 4);
        ASSERT_GT(size, 1200u);
        for (int i = 0; i < 40; ++i)
            b[body + 700 + next() % (size - 800)] = uint8_t(next());
    }
    writeFile(file, b);
}

class HostileSource : public ::testing::Test {
protected:
    void SetUp() override {
        fs::create_symlink(builtProgram("vdub"), program / "vdub");
        fs::copy_file(builtProgram("libAudioPrep.so"), program / "libAudioPrep.so");
        fs::create_directories(program / "DistillSound");
        fs::create_directories(dir / "direct");
        fs::create_directories(dir / "frames");
    }

    TOaviJobResult convert(const fs::path& src, bool ViaFrames, const std::string& Model) {
        TOaviJobParams params;
        params.Source = src.string();
        params.Model = Model;
        TOaviConvertJob job(params, program.path().string());
        job.SetDistillFolder((program / "DistillSound").string());
        if (ViaFrames)
            job.SetFrameSource(std::make_unique<TVdubFrameSource>(program.path().string()));
        TNullProgressSink sink;
        return job.Run(sink);
    }

    struct TBoth {
        TOaviJobResult Direct, ViaFrames;
        fs::path DirectFolder, FramesFolder;
    };
    // Converts Name (made in dir/direct) on both paths, each in a folder of its own.
    TBoth convertBoth(const std::string& Name, const std::string& Model = "LM52") {
        TBoth both;
        both.DirectFolder = dir / "direct";
        both.FramesFolder = dir / "frames";
        fs::copy_file(both.DirectFolder / Name, both.FramesFolder / Name,
                      fs::copy_options::overwrite_existing);
        both.Direct = convert(both.DirectFolder / Name, false, Model);
        both.ViaFrames = convert(both.FramesFolder / Name, true, Model);
        return both;
    }

    static void expectSameVideo(const TBoth& both) {
        ASSERT_TRUE(both.ViaFrames.Ok) << both.ViaFrames.Reason;
        ASSERT_TRUE(both.Direct.Ok) << both.Direct.Reason;
        const auto expected = readFile(both.ViaFrames.Output);
        ASSERT_FALSE(expected.empty());
        EXPECT_TRUE(readFile(both.Direct.Output) == expected) << "the two paths differ";
        EXPECT_EQ(both.Direct.Frames, both.ViaFrames.Frames);
        EXPECT_EQ(both.Direct.Warnings, both.ViaFrames.Warnings);
    }

    static void expectOnly(const fs::path& folder, std::vector<std::string> names) {
        std::sort(names.begin(), names.end());
        EXPECT_EQ(filesIn(folder), names) << folder;
    }

    TempDir program;
    TempDir dir;
};

// MJPEG frames each carry their size: the second second's pictures are twice as large
// as the stream declares. Every picture is converted at the declared size.
TEST_F(HostileSource, PicturesChangingSizeMidStreamConvertAtTheDeclaredSize) {
    ASSERT_TRUE(ffmpeg({"-f", "lavfi", "-i", "testsrc=size=320x240:rate=10", "-t", "1", "-c:v",
                        "mjpeg", (dir / "small.avi").string()}));
    ASSERT_TRUE(ffmpeg({"-f", "lavfi", "-i", "testsrc=size=640x480:rate=10", "-t", "1", "-c:v",
                        "mjpeg", (dir / "large.avi").string()}));
    writeText(dir / "list.txt", "file '" + (dir / "small.avi").string() + "'\nfile '" +
                                    (dir / "large.avi").string() + "'\n");
    ASSERT_TRUE(ffmpeg({"-f", "concat", "-safe", "0", "-i", (dir / "list.txt").string(), "-c",
                        "copy", (dir / "direct" / "grow.avi").string()}));
    for (const char* model : {"LM52", "LM63"}) {
        SCOPED_TRACE(model);
        const TBoth both = convertBoth("grow.avi", model);
        expectSameVideo(both);
        EXPECT_EQ(both.Direct.Frames, 20u);
        TVideoFile file = TVideoDecode::Open(both.Direct.Output);
        EXPECT_EQ(file.Head.FrameCount, 20u);
        for (const fs::path& folder : {both.DirectFolder, both.FramesFolder})
            expectOnly(folder, {"grow.avi", fs::path(both.Direct.Output).filename().string()});
        fs::remove(both.Direct.Output);
        fs::remove(both.ViaFrames.Output);
    }
}

// Damaged JPEG data: a picture the decoder cannot decode whole is a missing frame on both
// paths (the picture before it repeats), the user is told, and the bytes agree; a video
// that is mostly damage fails on both.
TEST_F(HostileSource, DamagedMjpegGivesOneResultOnBothPathsAndIsReported) {
    const fs::path src = dir / "direct" / "damaged.avi";
    ASSERT_TRUE(ffmpeg({"-f", "lavfi", "-i", "testsrc=size=320x240:rate=25", "-t", "2", "-c:v",
                        "mjpeg", "-q:v", "2", src.string()}));
    damageFrames(src, 5, 4);
    const TBoth both = convertBoth("damaged.avi");
    expectSameVideo(both);
    ASSERT_FALSE(both.Direct.Warnings.empty());
    const std::string& warning = both.Direct.Warnings[0]; // before "no sound track"
    EXPECT_NE(warning.find("the video is damaged: "), std::string::npos) << warning;
    EXPECT_NE(warning.find(" of its 50 frames are damaged"), std::string::npos) << warning;

    const fs::path ruined = dir / "direct" / "ruined.avi";
    ASSERT_TRUE(ffmpeg({"-f", "lavfi", "-i", "testsrc=size=320x240:rate=25", "-t", "2", "-c:v",
                        "mjpeg", "-q:v", "2", ruined.string()}));
    damageFrames(ruined, 1, 1);
    const TBoth bad = convertBoth("ruined.avi");
    for (const TOaviJobResult* r : {&bad.Direct, &bad.ViaFrames}) {
        EXPECT_FALSE(r->Ok);
        EXPECT_EQ(r->File.substr(r->File.size() - 10), "ruined.avi");
        EXPECT_NE(r->Reason.find("damaged"), std::string::npos) << r->Reason;
    }
    EXPECT_FALSE(fs::exists(dir / "direct" / "ruined.omv"));
    EXPECT_FALSE(fs::exists(dir / "frames" / "ruined.omv"));
}

// Sources too large to convert sensibly fail at once on both paths, whether the headers
// say so or claim a small picture over frames that are not.
TEST_F(HostileSource, PicturesTooLargeAreRefusedOnBothPaths) {
    struct TCase {
        const char* Name;
        const char* Size;
        bool HeaderLies; // the AVI headers claim 64 x 48
    };
    for (const TCase& c : {TCase{"wide", "4104x16", false}, TCase{"many", "3200x3000", false},
                           TCase{"lying", "4104x16", true}}) {
        SCOPED_TRACE(c.Name);
        const std::string name = std::string(c.Name) + ".avi";
        const fs::path src = dir / "direct" / name;
        ASSERT_TRUE(ffmpeg({"-f", "lavfi", "-i", std::string("color=size=") + c.Size + ":rate=5",
                            "-t", "1", "-c:v", "mjpeg", src.string()}));
        if (c.HeaderLies) {
            std::vector<unsigned char> b = readFile(src);
            const std::string avih = "avih", strf = "strf";
            const auto main = std::search(b.begin(), b.end(), avih.begin(), avih.end());
            const auto format = std::search(b.begin(), b.end(), strf.begin(), strf.end());
            ASSERT_TRUE(main != b.end() && format != b.end());
            put32At(b, size_t(main - b.begin()) + 8 + 32, 64);
            put32At(b, size_t(main - b.begin()) + 8 + 36, 48);
            put32At(b, size_t(format - b.begin()) + 8 + 4, 64);
            put32At(b, size_t(format - b.begin()) + 8 + 8, 48);
            writeFile(src, b);
        }
        const TBoth both = convertBoth(name);
        for (const TOaviJobResult* r : {&both.Direct, &both.ViaFrames}) {
            EXPECT_FALSE(r->Ok);
            EXPECT_NE(r->Reason.find("larger than a device video is made from"), std::string::npos)
                << r->Reason;
            // The width as the decoder reports it (its height may be rounded up).
            EXPECT_NE(
                r->Reason.find("its pictures are " + std::string(c.Size).substr(0, 4) + " x "),
                std::string::npos)
                << r->Reason;
        }
        expectOnly(dir / "direct", {name});
        expectOnly(dir / "frames", {name});
        fs::remove(dir / "direct" / name);
        fs::remove(dir / "frames" / name);
    }
}

// File and folder names are bytes: names that are not UTF-8 (Latin-1, GBK, stray bytes)
// convert on both paths, and the device video's name keeps the same bytes.
TEST_F(HostileSource, NamesThatAreNotUtf8Convert) {
    const std::string folder = "le\xe7on \xb5\xda\xd2\xbb"; // Latin-1 "ç", GBK "第一"
    const std::string stem = "clip \xff\xfe\x80 end";       // no encoding at all
    fs::create_directories(dir / "direct" / folder);
    const fs::path src = dir / "direct" / folder / (stem + ".avi");
    // Made under a plain name: the names go to ffmpeg as text.
    ASSERT_TRUE(ffmpeg({"-f", "lavfi", "-i", "testsrc=size=160x120:rate=10", "-f", "lavfi", "-i",
                        "sine=frequency=440:sample_rate=22050", "-t", "2", "-c:v", "mpeg4", "-c:a",
                        "libmp3lame", (dir / "plain.avi").string()}));
    fs::rename(dir / "plain.avi", src);
    fs::create_directories(dir / "frames" / folder);
    fs::copy_file(src, dir / "frames" / folder / (stem + ".avi"));
    const TOaviJobResult direct = convert(src, false, "LM63");
    const TOaviJobResult viaFrames =
        convert(dir / "frames" / folder / (stem + ".avi"), true, "LM63");
    for (const TOaviJobResult* r : {&direct, &viaFrames}) {
        ASSERT_TRUE(r->Ok) << r->Reason;
        EXPECT_EQ(fs::path(r->Output).filename().string(), stem + ".ovi");
        EXPECT_GT(TVideoDecode::Open(r->Output).SoundLength, 1000u);
    }
    EXPECT_TRUE(readFile(direct.Output) == readFile(viaFrames.Output));
    expectOnly(dir / "direct" / folder, {stem + ".avi", stem + ".ovi"});
}

} // namespace
