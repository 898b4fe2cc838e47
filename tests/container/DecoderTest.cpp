/*
 * Tests the device-video reader TVideoDecode. It checks that valid files of each model parse and
 * decode, that each targeted byte change is refused with a TVideoFormatError naming the right
 * offset, and that random damage throws only the two expected error types. It also checks that
 * files which are no device video are refused from their metadata or head, and that an LM63 table
 * region grown by 131072 entries still parses. Every valid file comes from one encoder run per
 * model through ValidFile, and each test copies those bytes before changing them.
 */
#include "ContainerFixtures.h"
#include "container/uOaviFormat.h"
#include "container/uVideoDecode.h"
#include "container/uVideoEncode.h"
#include "support/TestSupport.h"

#include <fstream>
#include <gtest/gtest.h>
#include <map>
#include <random>
#include <sys/stat.h>

using namespace omm::test;
namespace fs = std::filesystem;

namespace {

// A small valid file of the model, with sound and (LM63) subtitles, made once per model.
const std::vector<uint8_t>& ValidFile(const std::string& Model) {
    // The cache lives for the whole run, so the encoder runs at most once per model. std::map
    // nodes never move when others are inserted, so references handed out earlier stay valid.
    static std::map<std::string, std::vector<uint8_t>> cache;
    auto it = cache.find(Model);
    if (it != cache.end())
        return it->second;
    TempDir dir;
    auto profile = MakeProfile(Model);
    TMediaResManager frames;
    FillFrames(frames, *profile, 45);
    // The encoder writes its output to v.bin, and those bytes are what the function returns once
    // Execute has finished.
    profile->VideoFileName = (dir / "v.bin").string();
    // The sound and subtitle files sit beside the source under the same stem v.
    // ReadsTheValidFixtures then expects a SoundLength of 333 and exactly one subtitle entry, for
    // LM63 only.
    writeFile(dir / "v.mp3", std::vector<unsigned char>(333, 0x77));
    // This is the device subtitle form: three header lines, a blank line, then one entry from 1 s
    // to 2 s whose two text lines are A and B.
    writeText(dir / "v.srt", "0\n0\n0\n\n1\n0:0:1,0-->0:0:2,0\nA\nB\n\n");
    TNullProgressSink sink;
    TVideoEncode encode(*profile, Model, frames, sink);
    encode.SetSource((dir / "v.avi").string());
    encode.Execute();
    // operator[] stores the bytes, and the function returns a reference to the copy held in the
    // map rather than to a temporary.
    return cache[Model] = ReadBytes(dir / "v.bin");
}

// Writes v little-endian, lowest byte first, at b[at..at+3]. The caller must keep at + 4 within
// the vector, because nothing here checks it.
void PutU32(std::vector<uint8_t>& b, size_t at, uint32_t v) {
    for (int k = 0; k < 4; ++k)
        b[at + size_t(k)] = uint8_t(v >> (8 * k));
}

struct TDamage {
    const char* Name;
    const char* Model;
    std::function<void(std::vector<uint8_t>&)> Apply;
    uint64_t Offset; // where the error must point
};

class DamagedFile : public ::testing::TestWithParam<TDamage> {};

} // namespace

TEST(Decoder, ReadsTheValidFixtures) {
    for (const char* model : {"LM41", "LM52", "LM63"}) {
        const TVideoFile file = TVideoDecode::Parse(ValidFile(model), "v");
        EXPECT_EQ(file.Records.size(), 45u);
        EXPECT_EQ(file.SoundLength, 333u);
        size_t frames = 0;
        TVideoDecode::DecodeFrames(file, [&](size_t, const TBitmap&) { ++frames; });
        EXPECT_EQ(frames, 45u);
        EXPECT_EQ(file.Subtitles.size(), std::string(model) == "LM63" ? 1u : 0u);
    }
}

// Damage is applied to a copy, so the cached valid file stays intact for the cases that follow.
// Parse and DecodeFrames both run, so damage caught in either step counts. The error must carry
// the offset both in Offset() and in its text as "damaged.omv: offset N".
TEST_P(DamagedFile, IsRefusedWithTheOffset) {
    const TDamage d = GetParam();
    std::vector<uint8_t> bytes = ValidFile(d.Model);
    d.Apply(bytes);
    try {
        TVideoFile file = TVideoDecode::Parse(bytes, "damaged.omv");
        TVideoDecode::DecodeFrames(file, [](size_t, const TBitmap&) {});
        FAIL() << "accepted";
    } catch (const TVideoFormatError& e) {
        EXPECT_EQ(e.Offset(), d.Offset) << e.what();
        EXPECT_NE(std::string(e.what()).find("damaged.omv: offset " + std::to_string(d.Offset)),
                  std::string::npos)
            << e.what();
    }
}

// In most cases the error must name the offset that was changed. The two exceptions are the cut to
// 30 bytes, which names 0, and the 100-byte truncation, which names 8.
INSTANTIATE_TEST_SUITE_P(
    Cases, DamagedFile,
    ::testing::Values(
        TDamage{"Short", "LM41", [](auto& b) { b.resize(30); }, 0},
        TDamage{"NoMagic", "LM41", [](auto& b) { b[1] = 'X'; }, 0},
        TDamage{"UnknownFormat", "LM52", [](auto& b) { PutU32(b, 4, 0x12345678); }, 4},
        TDamage{"Truncated", "LM52", [](auto& b) { b.resize(b.size() - 100); }, 8},
        TDamage{"WrongHeadSize", "LM41", [](auto& b) { b[12] = 41; }, 12},
        TDamage{"SoundOffsetPastTheEnd", "LM41", [](auto& b) { PutU32(b, 34, 0x7FFFFFFF); }, 34},
        TDamage{"ChapterBeforeTheSound", "LM52", [](auto& b) { PutU32(b, 40, 20); }, 40},
        TDamage{"FrameCountWrong", "LM41", [](auto& b) { PutU32(b, 16, 44); }, 16},
        TDamage{"BaseFrameMidRecord", "LM41", [](auto& b) { PutU32(b, 48, U32At(b, 48) + 1); },
                48}),
    [](const auto& info) { return std::string(info.param.Name); });

TEST(Decoder, ARecordWhoseLengthRunsPastTheEndNamesItsLengthField) {
    std::vector<uint8_t> b = ValidFile("LM52");
    // The u32 at offset 40 is used here as a file position. Four bytes are written two bytes past
    // it, and the error must name exactly that position.
    const uint32_t first = U32At(b, 40);
    PutU32(b, first + 2, 0x00FFFFFF);
    try {
        TVideoDecode::Parse(b, "x");
        FAIL() << "accepted";
    } catch (const TVideoFormatError& e) {
        EXPECT_EQ(e.Offset(), first + 2u) << e.what();
    }
}

TEST(Decoder, ASubtitleTextOutsideThePoolIsRefused) {
    std::vector<uint8_t> b = ValidFile("LM63");
    // base-frame table: 3 entries (45 frames, K = 20); the subtitle table follows it.
    const size_t textField = 48 + 3 * 8 + 12 + 8;
    PutU32(b, textField, 50);
    EXPECT_THROW(TVideoDecode::Parse(b, "x"), TVideoFormatError);
}

TEST(Decoder, RandomDamageNeverCrashes) {
    // The fixed seed makes every run damage the same bytes, so a failure can be reproduced.
    std::mt19937 random(1234);
    for (const char* model : {"LM41", "LM52", "LM63"}) {
        const std::vector<uint8_t>& valid = ValidFile(model);
        for (int round = 0; round < 150; ++round) {
            std::vector<uint8_t> b = valid;
            const int flips = 1 + int(random() % 8);
            for (int f = 0; f < flips; ++f)
                b[random() % b.size()] = uint8_t(random());
            // Every tenth round also truncates the file to a random shorter length, which may be
            // 0. Any exception other than the two caught below, or a crash, fails the test.
            if (round % 10 == 0)
                b.resize(random() % b.size());
            try {
                TVideoFile file = TVideoDecode::Parse(b, "x");
                TVideoDecode::DecodeFrames(file, [](size_t, const TBitmap&) {});
            } catch (const TVideoFormatError&) {
            } catch (const TBitmapError&) {
                // a decoded size the picture type refuses; still a clean error
            }
        }
    }
}

TEST(Decoder, AMissingFileIsNamed) {
    try {
        TVideoDecode::Open("/nonexistent/x.omv");
        FAIL();
    } catch (const TVideoFormatError& e) {
        EXPECT_NE(std::string(e.what()).find("/nonexistent/x.omv"), std::string::npos);
    }
}

// What is no device video is refused without blocking or reading it whole: a pipe is
// never waited on, a device never read, a huge file stopped at its head.
TEST(Decoder, FilesThatAreNoDeviceVideoAreRefusedWithoutReadingThem) {
    TempDir dir;
    ASSERT_EQ(::mkfifo((dir / "pipe.ovi").c_str(), 0600), 0);
    fs::create_directories(dir / "folder.ovi");
    // Sparse files: they take no disk space, and reading them whole would take gigabytes.
    for (const auto& [name, size] :
         {std::pair{"3g.ovi", uint64_t(3) << 30}, std::pair{"5g.ovi", uint64_t(5) << 30}}) {
        std::ofstream(dir / name).close();
        fs::resize_file(dir / name, size);
    }
    std::vector<uint8_t> lying = ValidFile("LM52");
    // Ten extra bytes are appended, so the size recorded in the head no longer matches the real
    // file size.
    lying.resize(lying.size() + 10); // the head's file size no longer matches
    writeFile(dir / "lying.omv", lying);
    struct {
        fs::path file;
        const char* says;
    } cases[] = {
        {dir / "pipe.ovi", "not a regular file"},
        {"/dev/zero", "not a regular file"},
        {dir / "folder.ovi", "this is a folder"},
        {dir / "3g.ovi", "no \"OAVI\" mark"},
        {dir / "5g.ovi", "more than a device video can be"},
        {dir / "lying.omv", "the head gives a file size of"},
    };
    // Each message must contain its reason and start with the path; rfind(path, 0) == 0 is a
    // prefix test.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file.string());
        try {
            TVideoDecode::Open(c.file.string());
            ADD_FAILURE() << "opened";
        } catch (const TVideoFormatError& e) {
            EXPECT_NE(std::string(e.what()).find(c.says), std::string::npos) << e.what();
            EXPECT_EQ(std::string(e.what()).rfind(c.file.string(), 0), 0u) << e.what();
        }
    }
}

// An LM63 file whose base-frame table is far longer than its head suggests: the split
// between the base-frame and the subtitle table is found over a 1 MB region (checking
// every split afresh would take the square of the region).
TEST(Decoder, ALongLM63TableRegionIsSplitInOnePass) {
    const std::vector<uint8_t>& valid = ValidFile("LM63");
    // Zeroed entries are inserted at start, and every offset field pointing past that point is
    // moved by added. Fields holding 0 are left as they are, since they point nowhere.
    const uint32_t start = oavi::ChapterTableStart + oavi::TableEntrySize;
    const uint32_t added = 131072 * oavi::TableEntrySize; // unpatched base-frame entries
    std::vector<uint8_t> b(valid.begin(), valid.begin() + start);
    b.insert(b.end(), added, 0);
    b.insert(b.end(), valid.begin() + start, valid.end());
    auto shift = [&](size_t at) {
        const uint32_t v = U32At(b, at);
        if (v != 0)
            PutU32(b, at, v + added);
    };
    shift(oavi::OffFileSize);
    shift(oavi::OffSoundOffset);
    shift(oavi::ChapterTableStart);
    for (uint32_t i = 0; i < 3; ++i) // the file's own base frames (45 frames, K = 20)
        shift(start + added + i * oavi::TableEntrySize);
    shift(start + added + 3 * oavi::TableEntrySize + oavi::SubtitleHeadSize +
          oavi::SubtitleTextOffsetField);
    const TVideoFile file = TVideoDecode::Parse(b, "long");
    // The inserted zero entries are read as base frames, so the count is the file's own 3 plus
    // 131072.
    EXPECT_EQ(file.BaseFrames.size(), 131072u + 3u);
    ASSERT_EQ(file.Subtitles.size(), 1u);
    EXPECT_EQ(file.Subtitles[0].FirstLine, "A");
    EXPECT_EQ(file.Records.size(), 45u);
}
