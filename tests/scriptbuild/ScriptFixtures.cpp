/*
 * Builds the test media once per process: ffmpeg renders sine clips in several audio formats, the
 * program's TBitmap writer draws patterned 24-bit pictures, and a 16-bit BMP, a WAV with an empty
 * data chunk and two files with the wrong contents are written byte by byte. MediaHolder fills
 * every Media path in its constructor, inside its own TempDir. SharedMedia keeps one holder in a
 * function-local static, so later calls return the same paths.
 */
#include "ScriptFixtures.h"

#include "codec/uBitmap.h"

#include <gtest/gtest.h>
#include <memory>

namespace sbtest {

using namespace omm::test;

// Each channel is a simple function of x, y and seed, wrapped to a byte by the cast, so pictures
// with different seeds differ. For x = 100 and seed 1 the first channel is uint8_t(340) = 84.
// Pixels are three bytes apart in each scan line.
void WritePicture(const fs::path& path, int width, int height, int seed) {
    TBitmap picture(width, height);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            uint8_t* p = picture.ScanLine(y) + 3 * x;
            p[0] = uint8_t(x * 3 + seed * 40);
            p[1] = uint8_t(y * 2 + seed * 70);
            p[2] = uint8_t((x ^ y) + seed);
        }
    picture.SaveToFile(path);
}

namespace {

// Renders a 440 Hz sine of the given length through ffmpeg's lavfi source, then appends the codec
// options and the output name. If ffmpeg fails, ASSERT_TRUE ends only this helper, and the
// constructor goes on with the next file.
void Clip(const fs::path& out, double seconds, const std::vector<std::string>& codec) {
    std::vector<std::string> args{"-f", "lavfi", "-i",
                                  "sine=frequency=440:duration=" + std::to_string(seconds)};
    args.insert(args.end(), codec.begin(), codec.end());
    args.push_back(out.string());
    ASSERT_TRUE(ffmpeg(args)) << out;
}

struct MediaHolder {
    TempDir dir;
    Media media;

    MediaHolder() {
        Media& m = media;
        m.mp3 = dir / "clip.mp3";
        Clip(m.mp3, 1, {"-ar", "22050", "-ac", "2", "-c:a", "libmp3lame", "-b:a", "32k"});
        m.mp3Long = dir / "long.mp3";
        Clip(m.mp3Long, 2, {"-ar", "22050", "-ac", "2", "-c:a", "libmp3lame", "-b:a", "32k"});
        m.wav = dir / "clip.wav";
        Clip(m.wav, 1, {"-ar", "8000", "-ac", "1", "-c:a", "pcm_s16le"});
        m.wav44 = dir / "clip44.wav";
        Clip(m.wav44, 1, {"-ar", "44100", "-ac", "2", "-c:a", "pcm_s16le"});
        m.wav24 = dir / "clip24.wav";
        Clip(m.wav24, 1, {"-ar", "8000", "-ac", "1", "-c:a", "pcm_s24le"});
        m.ogg = dir / "clip.ogg";
        Clip(m.ogg, 1, {"-c:a", "libvorbis"});
        m.silentMp3Header = dir / "empty.mp3";
        writeText(m.silentMp3Header, "");
        for (int i = 0; i < 3; ++i) {
            m.small[i] = dir / ("small" + std::to_string(i) + ".bmp");
            WritePicture(m.small[i], 240, 120, i + 1);
        }
        m.big = dir / "big.bmp";
        WritePicture(m.big, 320, 240, 7);
        m.bmp16 = dir / "sixteen.bmp";
        {
            // The writer widens 16-bit pictures; write a real 16-bit file by hand.
            std::vector<unsigned char> b(54 + 240 * 120 * 2, 0);
            b[0] = 'B';
            b[1] = 'M';
            // Stores V little-endian at byte offset At, as BMP headers require. Offsets 2, 10, 14,
            // 18 and 22 hold the file size, pixel offset, info header size, width and height;
            // bytes 26 and 28 hold the plane count and the bits per pixel.
            auto put32 = [&](size_t at, uint32_t v) {
                for (int k = 0; k < 4; ++k)
                    b[at + size_t(k)] = uint8_t(v >> (8 * k));
            };
            // The file is 57654 bytes: 54 header bytes plus 240 x 120 pixels of 2 bytes. A
            // 480-byte row is already a multiple of 4, so no padding is needed, and the zeroed
            // pixel bytes fill the rest.
            put32(2, uint32_t(b.size()));
            put32(10, 54);
            put32(14, 40);
            put32(18, 240);
            put32(22, 120);
            b[26] = 1;
            b[28] = 16;
            writeFile(m.bmp16, b);
        }
        m.emptyWav = dir / "empty.wav";
        {
            // RIFF header of 8000 Hz mono 16-bit PCM whose data chunk is empty.
            const unsigned char header[44] = {
                'R', 'I', 'F', 'F', 36, 0, 0,   0,   'W', 'A',  'V',  'E', 'f', 'm',  't',
                ' ', 16,  0,   0,   0,  1, 0,   1,   0,   0x40, 0x1F, 0,   0,   0x80, 0x3E,
                0,   0,   2,   0,   16, 0, 'd', 'a', 't', 'a',  0,    0,   0,   0};
            writeFile(m.emptyWav, std::vector<unsigned char>(header, header + 44));
        }
        m.notBmp = dir / "note.bmp";
        writeText(m.notBmp, "this is text, not a picture\n");
    }
};

} // namespace

const Media& SharedMedia() {
    // Built on the first call; the static keeps the TempDir and its files alive for the rest of
    // the process.
    static std::unique_ptr<MediaHolder> holder = std::make_unique<MediaHolder>();
    return holder->media;
}

} // namespace sbtest
