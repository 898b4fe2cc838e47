// What an AVI file holds, read from its chunks: files laid out here byte by byte from
// the RIFF AVI and OpenDML tables, so the counts are pinned by the format, not by our
// own writer or by ffmpeg.

#include "acquire/uAviProbe.h"
#include "settings/VideoInfoUnit.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>

#include <cstdint>
#include <string>
#include <vector>

using namespace omm::test;

namespace {

using Bytes = std::vector<unsigned char>;

// Writes v little-endian, the byte order of RIFF numbers; b must already reach at + 4.
void put32(Bytes& b, size_t at, uint32_t v) {
    for (int i = 0; i < 4; ++i)
        b[at + size_t(i)] = uint8_t(v >> (8 * i));
}

// The size field holds the body's length without the pad byte: a 5-byte body gives 14 bytes in
// all, with a size field of 5.
Bytes chunk(const char* id, Bytes body) {
    Bytes out(id, id + 4);
    out.resize(8);
    put32(out, 4, uint32_t(body.size()));
    out.insert(out.end(), body.begin(), body.end());
    if (body.size() % 2)
        out.push_back(0); // chunks are padded to an even size
    return out;
}

// The size written counts the 4-byte type and all children, as RIFF and LIST chunks require.
Bytes list(const char* fourcc, const char* type, const std::vector<Bytes>& children) {
    Bytes body(type, type + 4);
    for (const auto& c : children)
        body.insert(body.end(), c.begin(), c.end());
    return chunk(fourcc, body);
}

// Main header: dwMicroSecPerFrame at 0, dwTotalFrames at 16, dwWidth at 32, dwHeight at 36.
Bytes avih(uint32_t microSec, uint32_t frames) {
    // A 56-byte body: the frame time and total frame count as given, width 16, height 8, and all
    // other fields zero.
    Bytes b(56, 0);
    put32(b, 0, microSec);
    put32(b, 16, frames);
    put32(b, 32, 16);
    put32(b, 36, 8);
    return chunk("avih", b);
}

// Stream header: fccType at 0, dwScale at 20, dwRate at 24, dwLength at 32.
Bytes strh(const char* type, uint32_t length) {
    // Scale 1 and rate 10 make 10 frames per second, the 100000 microseconds that avih is given,
    // so the two headers agree.
    Bytes b(56, 0);
    std::copy(type, type + 4, b.begin());
    put32(b, 20, 1);
    put32(b, 24, 10);
    put32(b, 32, length);
    return chunk("strh", b);
}

// OpenDML extended header: dwTotalFrames at 0 (the chunk is 248 bytes).
Bytes dmlh(uint32_t frames) {
    // Every field but the total frame count stays zero.
    Bytes b(248, 0);
    put32(b, 0, frames);
    return chunk("dmlh", b);
}

Bytes frames(int count, const char* id = "00dc") {
    Bytes out;
    for (int i = 0; i < count; ++i) {
        // Each frame chunk is 14 bytes with its pad, and it holds its own index.
        Bytes c = chunk(id, Bytes(5, uint8_t(i))); // odd size: padded
        out.insert(out.end(), c.begin(), c.end());
    }
    return out;
}

Bytes movi(int videoFrames, int soundChunks) {
    // All video chunks ("00dc") come first, then the sound chunks ("01wb").
    Bytes body(frames(videoFrames));
    Bytes sound = frames(soundChunks, "01wb");
    body.insert(body.end(), sound.begin(), sound.end());
    Bytes out(body.begin(), body.end());
    return list("LIST", "movi", {out});
}

Bytes header(uint32_t mainFrames, uint32_t streamLength, int64_t extended) {
    std::vector<Bytes> hdrl = {avih(100000, mainFrames),
                               list("LIST", "strl", {strh("vids", streamLength)}),
                               list("LIST", "strl", {strh("auds", 0)})};
    // A negative extended count leaves out the odml list.
    if (extended >= 0)
        hdrl.push_back(list("LIST", "odml", {dmlh(uint32_t(extended))}));
    return list("LIST", "hdrl", hdrl);
}

TEST(AviProbe, FramesComeFromWhatTheFileHolds) {
    struct Case {
        const char* name;
        Bytes file;
        int64_t headerFrames, extendedFrames, chunkFrames, planned;
        int parts;
        bool cutShort;
    };
    // An OpenDML file over two RIFF parts: the main header counts the first part only.
    Bytes openDml = list("RIFF", "AVI ", {header(2, 5, 5), movi(2, 1)});
    Bytes avix = list("RIFF", "AVIX", {movi(3, 1)});
    openDml.insert(openDml.end(), avix.begin(), avix.end());
    Bytes plain = list("RIFF", "AVI ", {header(4, 4, -1), movi(4, 2)});
    // Plain's movi ends with two 14-byte sound chunks; cutting 35 bytes removes them and 7 bytes
    // of the fourth frame, leaving three whole frames and a file shorter than its RIFF size
    // claims.
    Bytes cut(plain.begin(), plain.end() - 35); // ends inside the fourth frame
    // The header claims 10^9 frames but the file holds three frame chunks; three are expected.
    Bytes claims = list("RIFF", "AVI ", {header(1000000000, 1000000000, -1), movi(3, 0)});
    Bytes noMovi = list("RIFF", "AVI ", {header(1000000000, 1000000000, -1)});
    // OpenDML: the main header gives 2, dmlh gives 5, the two parts hold 2 + 3 frame chunks.
    // Without frame chunks the expected plan is the file size divided by 8.
    std::vector<Case> cases = {
        {"OpenDML", openDml, 2, 5, 5, 5, 2, false},
        {"plain", plain, 4, -1, 4, 4, 1, false},
        {"cut copy", cut, 4, -1, 3, 3, 1, true},
        {"header claims 10^9", claims, 1000000000, -1, 3, 3, 1, false},
        {"no frame chunks", noMovi, 1000000000, -1, 0, int64_t(noMovi.size() / 8), 1, false},
    };
    TempDir dir;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string file = (dir / "probe.avi").string();
        writeFile(file, c.file);
        TAviProbe p = TAviProbe::Read(file);
        EXPECT_EQ(p.MicroSecPerFrame, 100000);
        EXPECT_EQ(p.HeaderFrames, c.headerFrames);
        EXPECT_EQ(p.ExtendedFrames, c.extendedFrames);
        EXPECT_EQ(p.ChunkFrames, c.chunkFrames);
        EXPECT_EQ(p.RiffParts, c.parts);
        EXPECT_EQ(p.CutShort, c.cutShort);
        EXPECT_EQ(p.PlannedFrames(c.file.size()), c.planned);
        TVideoInfo info;
        p.FillInfo(info, file, c.file.size());
        EXPECT_EQ(info.TotalFrames, c.planned);
        // Every file here has 100000 microseconds a frame, so each planned frame is 100 ms.
        EXPECT_EQ(info.DurationMs, c.planned * 100);
    }
}

// The main header's frame time and size against the video stream's header and format:
// the stream decides (it times every frame a decoder returns) and a disagreement is
// reported; a header that is the stream's rate rounded to whole microseconds agrees.
TEST(AviProbe, TheVideoStreamDecidesWhenTheMainHeaderDisagrees) {
    struct Case {
        const char* name;
        uint32_t mainMicroSec, mainWidth, mainHeight;
        uint32_t scale, rate;              // the stream header's; rate 0: no usable rate
        int32_t formatWidth, formatHeight; // 0: no strf chunk
        int microSec, width, height;
        int durationMs;      // of 100 frames
        const char* warning; // part of the one warning, or "" for none
    };
    // 1001/30000 s is about 33366.7 microseconds; a header of 33367 or 33366 agrees and is kept,
    // and 100 frames last 3336 ms either way. A zero header time or a zero stream rate gives no
    // warning, and a negative format height (top-down rows) gives the positive height.
    const Case cases[] = {
        {"agree", 40000, 320, 240, 1, 25, 320, 240, 40000, 320, 240, 4000, ""},
        {"NTSC rounded", 33367, 320, 240, 1001, 30000, 320, 240, 33367, 320, 240, 3336, ""},
        {"NTSC truncated", 33366, 320, 240, 1001, 30000, 320, 240, 33366, 320, 240, 3336, ""},
        {"header 1000 fps", 1000, 320, 240, 1, 25, 320, 240, 40000, 320, 240, 4000,
         "the AVI main header gives 1000 microseconds a frame (1000 frames per second), its "
         "video stream 40000 microseconds a frame (25 frames per second); the video stream's "
         "rate is used"},
        {"header 2.5 fps", 400000, 320, 240, 1, 25, 320, 240, 40000, 320, 240, 4000,
         "(2.5 frames per second)"},
        {"header without a time", 0, 320, 240, 1, 25, 320, 240, 40000, 320, 240, 4000, ""},
        {"stream without a rate", 40000, 320, 240, 1, 0, 320, 240, 40000, 320, 240, 4000, ""},
        {"size", 40000, 16, 8, 1, 25, 320, 240, 40000, 320, 240, 4000,
         "the AVI main header gives a picture size of 16 x 8, its video stream 320 x 240; the "
         "video stream's size is used"},
        {"top-down rows", 40000, 320, 240, 1, 25, 320, -240, 40000, 320, 240, 4000, ""},
        {"no format", 40000, 320, 240, 1, 25, 0, 0, 40000, 320, 240, 4000, ""},
        {"header without a size", 40000, 0, 0, 1, 25, 176, 144, 40000, 176, 144, 4000, ""},
    };
    TempDir dir;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Bytes main(56, 0);
        put32(main, 0, c.mainMicroSec);
        // 100 frames in the main header, and 100 in the stream header below.
        put32(main, 16, 100);
        put32(main, 32, c.mainWidth);
        put32(main, 36, c.mainHeight);
        Bytes stream(56, 0);
        std::copy_n("vids", 4, stream.begin());
        put32(stream, 20, c.scale);
        put32(stream, 24, c.rate);
        put32(stream, 32, 100);
        std::vector<Bytes> strl = {chunk("strh", stream)};
        if (c.formatWidth != 0) {
            // biSize 40 at 0, biWidth at 4, biHeight at 8; a negative height is written as its
            // two's-complement bits.
            Bytes format(40, 0); // BITMAPINFOHEADER
            put32(format, 0, 40);
            put32(format, 4, uint32_t(c.formatWidth));
            put32(format, 8, uint32_t(c.formatHeight));
            strl.push_back(chunk("strf", format));
        }
        const Bytes file =
            list("RIFF", "AVI ",
                 {list("LIST", "hdrl", {chunk("avih", main), list("LIST", "strl", strl)}),
                  movi(100, 0)});
        writeFile(dir / "probe.avi", file);
        const TAviProbe p = TAviProbe::Read((dir / "probe.avi").string());
        EXPECT_EQ(p.MicroSecPerFrame, c.microSec);
        EXPECT_EQ(p.Width, c.width);
        EXPECT_EQ(p.Height, c.height);
        // A non-empty warning text expects exactly one warning that contains it.
        if (*c.warning) {
            ASSERT_EQ(p.Warnings.size(), 1u);
            EXPECT_NE(p.Warnings[0].find(c.warning), std::string::npos) << p.Warnings[0];
        } else {
            EXPECT_TRUE(p.Warnings.empty()) << p.Warnings[0];
        }
        TVideoInfo info;
        p.FillInfo(info, (dir / "probe.avi").string(), file.size());
        EXPECT_EQ(info.TotalFrames, 100);
        EXPECT_EQ(info.DurationMs, c.durationMs);
        EXPECT_EQ(info.Width, c.width);
    }
}

// Each case must make Read throw a runtime_error whose text holds the expected phrase: text lacks
// the RIFF signature, four bytes cannot hold a header, and a file with only an audio stream has no
// video.
TEST(AviProbe, FilesThatAreNoAviVideoAreRefused) {
    TempDir dir;
    struct {
        const char* name;
        Bytes bytes;
        const char* says;
    } cases[] = {
        {"text", Bytes{'h', 'e', 'l', 'l', 'o', ' ', 'w', 'o', 'r', 'l', 'd', '!', '!'},
         "not an AVI file"},
        {"short", Bytes{'R', 'I', 'F', 'F'}, "too short"},
        {"sound only",
         list("RIFF", "AVI ",
              {list("LIST", "hdrl", {avih(100000, 1), list("LIST", "strl", {strh("auds", 1)})})}),
         "no video stream"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        writeFile(dir / "x.avi", c.bytes);
        try {
            TAviProbe::Read((dir / "x.avi").string());
            // Reached only when Read returns without throwing.
            ADD_FAILURE() << "read as a video";
        } catch (const std::runtime_error& e) {
            EXPECT_NE(std::string(e.what()).find(c.says), std::string::npos) << e.what();
        }
    }
}

} // namespace
