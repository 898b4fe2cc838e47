// Embedded VP6 video: frames written out by hand from the format's packet tables
// (VP6SWFVIDEOPACKET, VP6SWFALPHAVIDEOPACKET), drawn by the player and compared with
// FFmpeg's own decoding of the same frames carried in an FLV file (which adds the size
// adjustment byte a movie does not have). FFmpeg cannot write VP6, so the frames are a
// hand-made key frame header (2 x 2 macroblocks) and an inter frame header followed by
// fixed range-coder bytes: FFmpeg decodes them into a picture full of detail, which
// shows any byte the player drops or adds.

#include "support/TestSupport.h"
#include "swf/SwfTestSupport.h"

#include <QFile>

#include <set>

using namespace omm::swf;
using namespace omm::swftest;
using omm::test::ffmpeg;
using omm::test::TempDir;

namespace {

std::vector<uint8_t> Fill(int count, int step, int start) {
    std::vector<uint8_t> out;
    for (int i = 0; i < count; ++i)
        out.push_back(static_cast<uint8_t>((i * step + start) & 0xFF));
    return out;
}

std::vector<uint8_t> Join(std::initializer_list<std::vector<uint8_t>> parts) {
    std::vector<uint8_t> out;
    for (const auto& p : parts)
        out.insert(out.end(), p.begin(), p.end());
    return out;
}

// A VP6 key frame: byte 0 = key frame (bit 7 clear), quantizer 20, no separate
// coefficient partition; byte 1 = version 6, profile 3, not interlaced; 2 macroblock
// rows and columns stored and shown; then the range-coded data.
std::vector<uint8_t> KeyFrame(int step, int start) {
    return Join({{0x28, 0x36, 0x02, 0x02, 0x02, 0x02}, Fill(40, step, start)});
}

// A VP6 inter frame: bit 7 set, quantizer 20, then the range-coded data.
std::vector<uint8_t> InterFrame(int step, int start) {
    return Join({{0xA8}, Fill(30, step, start)});
}

std::vector<uint8_t> Be24(size_t v) {
    return {static_cast<uint8_t>(v >> 16), static_cast<uint8_t>(v >> 8), static_cast<uint8_t>(v)};
}

struct Vp6Case {
    const char* name;
    uint8_t codec;                          // DefineVideoStream's CodecID
    uint8_t width, height;                  // DefineVideoStream's size
    std::vector<std::vector<uint8_t>> data; // each frame's VideoData as the movie holds it
};
void PrintTo(const Vp6Case& c, std::ostream* os) {
    *os << c.name;
}

std::vector<Vp6Case> Cases() {
    auto key = KeyFrame(37, 11), inter = InterFrame(91, 3);
    auto alphaKey = KeyFrame(53, 7), alphaInter = InterFrame(29, 5);
    return {
        {"Vp6", 4, 30, 20, {key, inter}},
        // A stream larger than its 32 x 32 coded picture: the picture is stretched to it.
        {"Vp6Stretched", 4, 64, 48, {key, inter}},
        // OffsetToAlpha (UI24), the colour frame, then the alpha frame.
        {"Vp6Alpha",
         5,
         30,
         20,
         {Join({Be24(key.size()), key, alphaKey}), Join({Be24(inter.size()), inter, alphaInter})}},
    };
}

// The same frames in an FLV file: each video tag body is the frame-type/codec byte,
// the size adjustment byte (columns cut from the right in its high four bits, rows from
// the bottom in its low four), then the packet.
std::vector<uint8_t> Flv(uint8_t codec, uint8_t adjust,
                         const std::vector<std::vector<uint8_t>>& frames) {
    std::vector<uint8_t> out = {'F', 'L', 'V', 1, 1, 0, 0, 0, 9, 0, 0, 0, 0};
    for (size_t i = 0; i < frames.size(); ++i) {
        auto body =
            Join({{static_cast<uint8_t>((i == 0 ? 0x10 : 0x20) | codec), adjust}, frames[i]});
        auto tag = Join({{9}, Be24(body.size()), Be24(i * 83), {0, 0, 0, 0}, body});
        out.insert(out.end(), tag.begin(), tag.end());
        auto size = Join({{0}, Be24(tag.size())});
        out.insert(out.end(), size.begin(), size.end());
    }
    return out;
}

// A movie of the stream's size on white showing the stream at depth 1, one frame per
// video frame.
SwfTestWriter Movie(const Vp6Case& c) {
    SwfTestWriter w(c.width, c.height);
    w.Background(0xFFFFFF);
    // DefineVideoStream: id 1, frames, width, height, flags 0, codec.
    w.Tag(60, {0x01, 0x00, static_cast<uint8_t>(c.data.size()), 0x00, c.width, 0x00, c.height, 0x00,
               0x00, c.codec});
    for (size_t i = 0; i < c.data.size(); ++i) {
        // VideoFrame: stream 1, frame number, data.
        w.Tag(61, Join({{0x01, 0x00, static_cast<uint8_t>(i), 0x00}, c.data[i]}));
        if (i == 0)
            w.Place(1, 1, {}, nullptr, 0);
        else
            w.Move(1, {}, static_cast<int>(i));
        w.ShowFrame();
    }
    return w;
}

class SwfVp6 : public ::testing::TestWithParam<Vp6Case> {};

TEST_P(SwfVp6, FramesMatchFfmpegsDecodingOfTheSameFrames) {
    const Vp6Case& c = GetParam();
    TempDir dir;
    // Within 16 pixels of the coded 32 x 32 the decoder crops; beyond, FFmpeg's scaler
    // stretches.
    const int W = c.width, H = c.height;
    const bool crops = W > 16 && W <= 32 && H > 16 && H <= 32;
    uint8_t adjust = crops ? static_cast<uint8_t>((32 - W) << 4 | (32 - H)) : 0;
    std::string scale = "scale=" + std::to_string(W) + ":" + std::to_string(H) +
                        ":flags=bilinear+full_chroma_int+accurate_rnd";
    omm::test::writeFile(dir / "video.flv", Flv(c.codec, adjust, c.data));
    // FFmpeg's accurate conversion, as the player converts: chroma for every pixel.
    ASSERT_TRUE(
        ffmpeg({"-f", "flv", "-i", (dir / "video.flv").string(), "-fps_mode", "passthrough", "-vf",
                scale, "-f", "rawvideo", "-pix_fmt", "rgba", (dir / "frames.rgba").string()}));
    auto raw = omm::test::readFile(dir / "frames.rgba");
    ASSERT_EQ(raw.size(), c.data.size() * W * H * 4);

    SwfPlayer player;
    Open(player, Movie(c));
    int transparent = 0;
    for (size_t frame = 0; frame < c.data.size(); ++frame) {
        player.SetFrameNum(static_cast<int>(frame));
        QImage image = player.Picture();
        ASSERT_EQ(image.size(), QSize(W, H));
        int worst = 0;
        std::set<QRgb> colours;
        for (int y = 0; y < H; ++y) {
            for (int x = 0; x < W; ++x) {
                const uint8_t* px = &raw[((frame * H + y) * W + x) * 4];
                // FFmpeg's pixel over the white background.
                int a = c.codec == 5 ? px[3] : 255;
                transparent += a < 64;
                QRgb got = image.pixel(x, y);
                colours.insert(got);
                int expected[3], actual[3] = {qRed(got), qGreen(got), qBlue(got)};
                for (int k = 0; k < 3; ++k) {
                    expected[k] = (px[k] * a + 255 * (255 - a) + 127) / 255;
                    worst = std::max(worst, std::abs(expected[k] - actual[k]));
                }
            }
        }
        EXPECT_LE(worst, 3) << c.name << " frame " << frame;
        EXPECT_GT(colours.size(), 20u) << "a picture with detail";
    }
    if (c.codec == 5) {
        EXPECT_GT(transparent, 20) << "the alpha frame leaves parts transparent";
    }
}

INSTANTIATE_TEST_SUITE_P(Codecs, SwfVp6, ::testing::ValuesIn(Cases()),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
