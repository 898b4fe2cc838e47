// Reading movies: header, compression, frames, tags and sound tags, and what bad
// files give.

#include "support/TestSupport.h"
#include "swf/SwfTestSupport.h"

#include <zlib.h>

#include <algorithm>

using namespace omm::swf;
using namespace omm::swftest;
using Compression = SwfTestWriter::Compression;

namespace {

// Builds a 320 x 240, version 8 movie with a non-default background, one rectangle at depth 1 and
// three frames. "Start" labels frame 0 and "End" labels frame 2, because each label lands on the
// frame closed by the next ShowFrame. The default rate of 24.5 gives the 8.8 fixed-point rate a
// non-zero fraction byte.
SwfTestWriter ThreeFrames(double fps = 24.5) {
    SwfTestWriter w(320, 240, fps, 8);
    w.Background(0x336699);
    uint16_t rect = w.Rect(0, 0, 400, 400, Red);
    w.Place(rect, 1);
    w.Label("Start");
    w.ShowFrame();
    w.ShowFrame();
    w.Label("End");
    w.ShowFrame();
    return w;
}

// Turns a compression kind into its three-letter signature for trace messages. Any kind other than
// None or Zlib reads as "ZWS".
const char* movieKindName(Compression c) {
    return c == Compression::None ? "FWS" : c == Compression::Zlib ? "CWS" : "ZWS";
}

} // namespace

// Each parameter pairs a compression kind with the signature the header must then carry.
class CompressionTest : public ::testing::TestWithParam<std::pair<Compression, const char*>> {};

TEST_P(CompressionTest, ReadsHeaderAndFramesOfEveryKind) {
    auto [compression, signature] = GetParam();
    SwfTestWriter w = ThreeFrames();
    std::string error;
    auto movie = SwfMovie::FromBytes(w.Bytes(compression), "m.swf", error);
    ASSERT_TRUE(movie) << error;
    const SwfHeader& h = movie->Header();
    EXPECT_EQ(std::string(h.signature, 3), signature);
    EXPECT_EQ(h.version, 8);
    // The stage rectangle is in twips, 20 per pixel, so 320 pixels read back as 6400.
    EXPECT_EQ(h.stage.Width(), 320 * 20);
    EXPECT_EQ(h.stage.Height(), 240 * 20);
    // 24.5 frames per second is stored as 8.8 fixed point: 24 * 256 + 0.5 * 256 = 6272.
    EXPECT_EQ(h.frameRate8_8, 24 * 256 + 128);
    EXPECT_DOUBLE_EQ(h.FrameRate(), 24.5);
    EXPECT_EQ(h.declaredFrames, 3);
    EXPECT_EQ(movie->FrameCount(), 3u);
    EXPECT_EQ(movie->BackgroundColor(), 0x336699u);
    EXPECT_TRUE(movie->Warning().empty()) << movie->Warning();
    // ThreeFrames writes three ShowFrames and one rectangle; the rectangle comes out as a
    // DefineShape3 tag.
    EXPECT_EQ(movie->TagStatistics().at(TagShowFrame), 3u);
    EXPECT_EQ(movie->TagStatistics().at(TagDefineShape3), 1u);
    // Label lookup ignores case: "end" finds "End" on frame 2 and "START" finds frame 0. A label
    // that is absent gives -1.
    EXPECT_EQ(movie->Root().FindLabel("end"), 2);
    EXPECT_EQ(movie->Root().FindLabel("START"), 0);
    EXPECT_EQ(movie->Root().FindLabel("middle"), -1);
}

INSTANTIATE_TEST_SUITE_P(Kinds, CompressionTest,
                         ::testing::Values(std::make_pair(Compression::None, "FWS"),
                                           std::make_pair(Compression::Zlib, "CWS"),
                                           std::make_pair(Compression::Lzma, "ZWS")));

TEST(SwfReader, CountsShowFramesWhenTheHeaderSaysNone) {
    SwfTestWriter w = ThreeFrames();
    std::string error;
    // The second argument of Bytes overrides the frame count written in the header. With 0, the
    // count has to come from the ShowFrame tags.
    auto movie = SwfMovie::FromBytes(w.Bytes(Compression::None, 0), "m.swf", error);
    ASSERT_TRUE(movie) << error;
    EXPECT_EQ(movie->Header().declaredFrames, 0);
    EXPECT_EQ(movie->FrameCount(), 3u);
}

TEST(SwfReader, HeaderCountBelowTheShowFramesWins) {
    SwfTestWriter w = ThreeFrames();
    std::string error;
    // The header claims 2 frames while the tags hold 3. The smaller number is what FrameCount
    // reports.
    auto movie = SwfMovie::FromBytes(w.Bytes(Compression::None, 2), "m.swf", error);
    ASSERT_TRUE(movie) << error;
    EXPECT_EQ(movie->FrameCount(), 2u);
}

TEST(SwfReader, KeepsSoundTagsPerFrameOfTheMainTimelineAndOfSprites) {
    SwfTestWriter w(100, 100);
    uint16_t sound = w.DefineSound(3, 1, true, false, 4, {1, 0, 2, 0, 3, 0, 4, 0});
    // SoundStreamHead is written with the SoundStreamHead2 code, which is what frame 0 is checked
    // for below.
    w.SoundStreamHead(3, 1, true, false, 2);
    w.SoundStreamBlock({9, 9, 9, 9});
    w.ShowFrame();
    w.StartSound(sound);
    w.SoundStreamBlock({8, 8, 8, 8});
    w.ShowFrame();
    // The sprite is defined while frame 2 of the main timeline is open. Its own StartSound, in
    // sprite frame 1, must not appear among frame 2's sound tags.
    uint16_t sprite = w.BeginSprite();
    w.ShowFrame();
    w.StartSound(sound);
    w.ShowFrame();
    w.EndSprite();
    w.Place(sprite, 1);
    w.ShowFrame();
    auto movie = Load(w);
    ASSERT_TRUE(movie);
    const SwfTimeline& root = movie->Root();
    ASSERT_EQ(root.FrameCount(), 3u);
    auto f0 = root.SoundTagsOfFrame(0);
    ASSERT_EQ(f0.size(), 2u);
    EXPECT_EQ(f0[0]->code, TagSoundStreamHead2);
    EXPECT_EQ(f0[1]->code, TagSoundStreamBlock);
    EXPECT_EQ(std::vector<uint8_t>(f0[1]->body.begin(), f0[1]->body.end()),
              (std::vector<uint8_t>{9, 9, 9, 9}));
    auto f1 = root.SoundTagsOfFrame(1);
    ASSERT_EQ(f1.size(), 2u);
    EXPECT_EQ(f1[0]->code, TagStartSound);
    // A StartSound body begins with the sound's character id as a little-endian 16-bit value.
    EXPECT_EQ(f1[0]->body[0] | (f1[0]->body[1] << 8), sound);
    EXPECT_TRUE(root.SoundTagsOfFrame(2).empty());
    // A frame index past the end, here 7 of 3 frames, gives an empty list rather than failing.
    EXPECT_TRUE(root.SoundTagsOfFrame(7).empty());

    const SwfTimeline* s = movie->Sprite(sprite);
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->FrameCount(), 2u);
    EXPECT_TRUE(s->SoundTagsOfFrame(0).empty());
    ASSERT_EQ(s->SoundTagsOfFrame(1).size(), 1u);

    const SwfTag* def = movie->DefinitionTag(sound);
    ASSERT_NE(def, nullptr);
    EXPECT_EQ(def->code, TagDefineSound);
    // The body is the file's own bytes: id, format byte, sample count, data.
    EXPECT_EQ(def->body.size(), 2u + 1u + 4u + 8u);
    // The sample data ends 4, 0, so the last body byte is 0 and the one before it is 4.
    EXPECT_EQ(def->body.back(), 0);
    EXPECT_EQ(def->body[def->body.size() - 2], 4);
    // The count of 2 includes the StartSound inside the sprite, so the statistics cover nested
    // timelines too.
    EXPECT_EQ(movie->TagStatistics().at(TagStartSound), 2u);
}

// One rejected file. The name becomes the test's suffix, the bytes are built lazily when the test
// runs, and the message only has to appear somewhere within the error.
struct BadMovie {
    const char* name;
    std::function<std::vector<uint8_t>()> bytes;
    const char* message; // part of the error
};

class BadMovieTest : public ::testing::TestWithParam<BadMovie> {};

TEST_P(BadMovieTest, IsRefusedWithAClearMessage) {
    const BadMovie& bad = GetParam();
    std::string error;
    auto movie = SwfMovie::FromBytes(bad.bytes(), "bad.swf", error);
    EXPECT_FALSE(movie);
    // Every refusal must name the file it was given, here "bad.swf", as well as the reason.
    EXPECT_NE(error.find("bad.swf"), std::string::npos) << error;
    EXPECT_NE(error.find(bad.message), std::string::npos) << error;
}

namespace {
// Overwrites bytes starting at offset at with the contents of with, and returns the copy. The
// caller must keep at + with.size() within the vector.
std::vector<uint8_t> Patched(std::vector<uint8_t> bytes, size_t at, std::vector<uint8_t> with) {
    std::copy(with.begin(), with.end(), bytes.begin() + static_cast<ptrdiff_t>(at));
    return bytes;
}
} // namespace

INSTANTIATE_TEST_SUITE_P(
    Files, BadMovieTest,
    ::testing::Values(
        BadMovie{"Empty", [] { return std::vector<uint8_t>{}; }, "not a Flash movie"},
        BadMovie{"Signature",
                 [] { return std::vector<uint8_t>{'G', 'I', 'F', '8', '9', 'a', 0, 0, 0, 0}; },
                 "does not start with FWS, CWS or ZWS"},
        BadMovie{"HeaderCut",
                 [] {
                     // Ten bytes hold only the signature, the version, the 32-bit length and the
                     // first two bytes of the stage rectangle.
                     auto b = ThreeFrames().Bytes();
                     b.resize(10);
                     return b;
                 },
                 "header is cut short"},
        BadMovie{"HugeStage", [] { return SwfTestWriter(100000, 100, 12).Bytes(); }, "larger than"},
        BadMovie{
            "ClaimsGigabytes",
            [] {
                // Offset 4 is the little-endian file length of the header. 0x7FFFFFFF claims about
                // two gigabytes once uncompressed.
                return Patched(ThreeFrames().Bytes(Compression::Zlib), 4, {0xFF, 0xFF, 0xFF, 0x7F});
            },
            "uncompressed size"},
        BadMovie{"DamagedZlib",
                 [] {
                     // In a CWS file the zlib stream starts right after the 8-byte header, so this
                     // overwrites the start of the compressed stream.
                     return Patched(ThreeFrames().Bytes(Compression::Zlib), 8, {0x12, 0x34, 0x56});
                 },
                 "zlib"},
        BadMovie{"DamagedLzma",
                 [] {
                     // A ZWS file holds a 4-byte compressed length at offset 8. The five bytes
                     // from offset 12 are the LZMA properties, set here to values the decoder
                     // cannot accept.
                     return Patched(ThreeFrames().Bytes(Compression::Lzma), 12,
                                    {0xFF, 0xFF, 0xFF, 0xFF, 0xFF});
                 },
                 "LZMA"}),
    [](const auto& info) { return std::string(info.param.name); });

// Cutting a file short is not an error. The movie keeps the frames whose tags were read whole and
// records a warning.
TEST(SwfReader, ACutMovieGivesTheFramesThatCouldBeRead) {
    SwfTestWriter w(100, 100);
    for (int i = 0; i < 10; ++i) {
        w.Rect(0, 0, 200, 200, Red);
        w.ShowFrame();
    }
    for (auto c : {Compression::None, Compression::Zlib, Compression::Lzma}) {
        auto bytes = w.Bytes(c);
        // Only two thirds of each file survives. For the uncompressed one that is enough for at
        // least 5 of the 10 frames.
        bytes.resize(bytes.size() * 2 / 3);
        std::string error;
        auto movie = SwfMovie::FromBytes(bytes, "cut.swf", error);
        ASSERT_TRUE(movie) << error;
        EXPECT_FALSE(movie->Warning().empty());
        // Compressed data holds more frames per byte, so less of the movie survives.
        EXPECT_GE(movie->FrameCount(), c == Compression::None ? 5u : 1u);
        EXPECT_LT(movie->FrameCount(), 10u);
    }
}

// A large movie is read back from a temporary file instead of being held in memory: for
// every kind, whole or cut short, it is the same movie as one read into memory, also after
// it gave its memory back.
TEST(SwfReader, AMovieInATemporaryFileIsTheSameMovieAsInMemory) {
    // Forty frames, each rectangle one pixel wider than the last, so the files are large enough
    // and no two frames are alike.
    SwfTestWriter w(100, 100);
    for (int i = 0; i < 40; ++i) {
        w.Rect(0, 0, 200 + i, 200, Red);
        w.ShowFrame();
    }
    omm::test::TempDir dir;
    SwfLimits inMemory, inFile;
    // fileBackedBytes is the size above which a movie is read back from a temporary file.
    // UINT64_MAX keeps every movie in memory; 0 sends every movie to a file.
    inMemory.fileBackedBytes = UINT64_MAX;
    inFile.fileBackedBytes = 0;
    for (auto c : {Compression::None, Compression::Zlib, Compression::Lzma}) {
        for (bool cut : {false, true}) {
            auto bytes = w.Bytes(c);
            if (cut)
                bytes.resize(bytes.size() * 2 / 3);
            // The same path is rewritten for each of the six kind/cut combinations before both
            // loads.
            const std::string path = (dir / "movie.swf").string();
            omm::test::writeFile(path, bytes);
            std::string memoryError, fileError;
            auto held = SwfMovie::Load(path, memoryError, inMemory);
            auto mapped = SwfMovie::Load(path, fileError, inFile);
            SCOPED_TRACE(std::string(movieKindName(c)) + (cut ? " cut" : " whole"));
            ASSERT_TRUE(held) << memoryError;
            ASSERT_TRUE(mapped) << fileError;
            EXPECT_FALSE(held->FileBacked());
            EXPECT_TRUE(mapped->FileBacked());
            EXPECT_EQ(held->FrameCount(), mapped->FrameCount());
            EXPECT_EQ(held->Warning(), mapped->Warning());
            EXPECT_EQ(held->TagStatistics(), mapped->TagStatistics());
            // After the resident bytes are given back, Data() must still give the full, identical
            // bytes, now read from the file.
            mapped->ReleaseResidentBytes();
            ASSERT_EQ(held->Data().size(), mapped->Data().size());
            EXPECT_TRUE(
                std::equal(held->Data().begin(), held->Data().end(), mapped->Data().begin()));
            // Bytes from memory are the same movie as the file's.
            std::string error;
            auto fromBytes = SwfMovie::FromBytes(bytes, path, error);
            ASSERT_TRUE(fromBytes) << error;
            EXPECT_EQ(fromBytes->Warning(), held->Warning());
            EXPECT_EQ(fromBytes->FrameCount(), held->FrameCount());
        }
    }
}

TEST(SwfReader, ATagLongerThanTheFileEndsTheMovieThere) {
    SwfTestWriter w(100, 100);
    w.ShowFrame();
    // Ten zero bytes make a DefineShape short enough for a short record header. That header, 2
    // bytes, is rewritten below.
    w.Tag(TagDefineShape, std::vector<uint8_t>(10, 0));
    w.ShowFrame();
    auto bytes = w.Bytes();
    // The DefineShape header sits after the first ShowFrame: claim 60000 bytes.
    size_t at = bytes.size() - 2 - 2 - 10 - 2;
    // A record header is a little-endian 16-bit code << 6 | length. A length of 0x3F means a
    // 32-bit length follows, so the low byte keeps the code's low two bits and the high byte holds
    // code >> 2.
    bytes[at] = static_cast<uint8_t>((TagDefineShape << 6) | 0x3F);
    bytes[at + 1] = static_cast<uint8_t>(TagDefineShape >> 2);
    // 0x60, 0xEA, 0, 0 is 0xEA60 = 60000 in little-endian order.
    std::vector<uint8_t> longer = {0x60, 0xEA, 0, 0};
    bytes.insert(bytes.begin() + static_cast<ptrdiff_t>(at + 2), longer.begin(), longer.end());
    std::string error;
    auto movie = SwfMovie::FromBytes(bytes, "long.swf", error);
    ASSERT_TRUE(movie) << error;
    EXPECT_EQ(movie->FrameCount(), 1u);
    EXPECT_NE(movie->Warning().find("claims 60000 bytes"), std::string::npos) << movie->Warning();
}

TEST(SwfReader, SpritesNestedTooDeepAreLeftOut) {
    // A DefineSprite inside a DefineSprite inside ... 40 levels, written by hand.
    std::vector<uint8_t> inner = {0x40, 0x00, 0x00, 0x00}; // ShowFrame, End
    for (int level = 0; level < 40; ++level) {
        // A DefineSprite body is its 16-bit id, then a 16-bit frame count of 1, then its tags. The
        // innermost sprite is id 1 and the outermost is id 40.
        std::vector<uint8_t> body = {static_cast<uint8_t>(level + 1), 0, 1, 0};
        body.insert(body.end(), inner.begin(), inner.end());
        // A long-form header for code 39, DefineSprite: 0x3F in the length bits, then the body
        // size as four little-endian bytes.
        std::vector<uint8_t> tag = {static_cast<uint8_t>((39 << 6) | 0x3F),
                                    static_cast<uint8_t>(39 >> 2)};
        for (int i = 0; i < 4; ++i)
            tag.push_back(static_cast<uint8_t>(body.size() >> (8 * i)));
        tag.insert(tag.end(), body.begin(), body.end());
        inner = tag;
    }
    SwfTestWriter w(100, 100);
    // The 6 header bytes are dropped because w.Tag writes its own header around the body.
    std::vector<uint8_t> body(inner.begin() + 6, inner.end());
    w.Tag(TagDefineSprite, body);
    w.ShowFrame();
    auto movie = Load(w);
    ASSERT_TRUE(movie);
    EXPECT_NE(movie->Warning().find("nested"), std::string::npos) << movie->Warning();
    // The outermost sprite, 40, is kept. The innermost, 1, lies past the nesting limit and is left
    // out.
    EXPECT_NE(movie->Sprite(40), nullptr);
    EXPECT_EQ(movie->Sprite(1), nullptr);
}

TEST(SwfReader, NamesTheFileThatCannotBeOpened) {
    std::string error;
    // Load returns no movie for a path that cannot be opened, and the error names that path.
    EXPECT_FALSE(SwfMovie::Load("/nonexistent/movie.swf", error));
    EXPECT_NE(error.find("/nonexistent/movie.swf"), std::string::npos);
}

TEST(SwfReader, TagNames) {
    EXPECT_EQ(TagName(TagDefineBitsJPEG3), "DefineBitsJPEG3");
    EXPECT_EQ(TagName(TagSoundStreamHead2), "SoundStreamHead2");
    // A code with no known name is shown as "Unknown(<code>)".
    EXPECT_EQ(TagName(1000), "Unknown(1000)");
    EXPECT_TRUE(IsSoundTriggerTag(TagStartSound2));
    EXPECT_FALSE(IsSoundTriggerTag(TagDefineSound));
}
