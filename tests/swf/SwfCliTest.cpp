// omm swf: the information it prints, the frames it draws compared with FFmpeg's own
// decoding of movies FFmpeg wrote, and its answers to bad use.

#include "support/TestSupport.h"
#include "swf/SwfTestSupport.h"

#include <QImage>

#include <cmath>
#include <filesystem>

using namespace omm::swftest;
using omm::test::builtProgram;
using omm::test::ffmpeg;
using omm::test::run;
using omm::test::TempDir;

namespace {

// Peak signal-to-noise ratio in decibels over the red, green and blue channels. Images of
// different sizes score 0, so any threshold fails, and identical images score 100 instead of
// infinity. For example, a mean squared error of 6.5 gives 10 × log10(65025 / 6.5) ≈ 40 dB.
double Psnr(const QImage& a, const QImage& b) {
    if (a.size() != b.size())
        return 0;
    double sum = 0;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x) {
            QRgb p = a.pixel(x, y), q = b.pixel(x, y);
            double dr = qRed(p) - qRed(q), dg = qGreen(p) - qGreen(q), db = qBlue(p) - qBlue(q);
            sum += dr * dr + dg * dg + db * db;
        }
    // The divisor is three times the pixel count because each pixel adds three squared channel
    // differences.
    double mse = sum / (3.0 * a.width() * a.height());
    return mse == 0 ? 100.0 : 10 * std::log10(255.0 * 255.0 / mse);
}

std::string Omm() {
    return builtProgram("omm").string();
}

} // namespace

class FfmpegMovieTest : public ::testing::TestWithParam<const char*> {};

// A two-second movie at 12 frames a second with the given video codec and MP3 sound. omm must
// print its header, then draw all 24 frames, each within 35 dB of FFmpeg's decoding of the same
// movie.
TEST_P(FfmpegMovieTest, FramesMatchFfmpegsOwnDecoding) {
    TempDir dir;
    std::string movie = (dir / "movie.swf").string();
    ASSERT_TRUE(
        ffmpeg({"-f", "lavfi", "-i", "testsrc=size=240x120:rate=12", "-f", "lavfi", "-i", "sine",
                "-t", "2", "-c:v", GetParam(), "-c:a", "libmp3lame", "-ar", "22050", movie}));

    auto info = run(Omm(), {"swf", movie});
    ASSERT_EQ(info.exitCode, 0) << info.err;
    EXPECT_NE(info.out.find("Stage: 240x120 pixels"), std::string::npos) << info.out;
    EXPECT_NE(info.out.find("Frame rate: 12.00"), std::string::npos) << info.out;
    // Two seconds at 12 frames a second gives 24 frames.
    EXPECT_NE(info.out.find("Frames: 24"), std::string::npos) << info.out;
    EXPECT_NE(info.out.find("SoundStreamBlock"), std::string::npos) << info.out;

    auto frames = run(Omm(), {"swf", movie, "--frames", "0-23", "-o", (dir / "ours").string()});
    ASSERT_EQ(frames.exitCode, 0) << frames.err;
    std::filesystem::create_directories(dir / "ref");
    // FFmpeg's accurate conversion: chroma interpolated for every pixel, exact rounding.
    ASSERT_TRUE(ffmpeg({"-i", movie, "-vf", "scale=flags=bilinear+full_chroma_int+accurate_rnd",
                        (dir / "ref" / "%06d.png").string()}));
    for (int i = 0; i < 24; ++i) {
        char ours[32], ref[32];
        std::snprintf(ours, sizeof ours, "frame_%06d.png", i);
        // FFmpeg numbers its image sequence from 1 while omm numbers frame files from 0, so our
        // frame i pairs with reference file i + 1.
        std::snprintf(ref, sizeof ref, "%06d.png", i + 1);
        QImage a(QString::fromStdString((dir / "ours" / ours).string()));
        QImage b(QString::fromStdString((dir / "ref" / ref).string()));
        ASSERT_FALSE(a.isNull()) << ours;
        ASSERT_FALSE(b.isNull()) << ref;
        EXPECT_GE(
            Psnr(a.convertToFormat(QImage::Format_RGB32), b.convertToFormat(QImage::Format_RGB32)),
            35.0)
            << "frame " << i;
    }
    // The range 0-23 covers the whole movie, so no file for a 25th frame may appear.
    EXPECT_FALSE(std::filesystem::exists(dir / "ours" / "frame_000024.png"));
}

// Each value is passed to ffmpeg as the -c:v encoder.
INSTANTIATE_TEST_SUITE_P(Codecs, FfmpegMovieTest, ::testing::Values("mjpeg", "flv"));

TEST(SwfCli, PrintsTheHeaderOfACompressedMovie) {
    TempDir dir;
    // The printed version and frame rate must match what was written here: version 9 and 24.5
    // frames a second, with two frames shown.
    SwfTestWriter w(320, 200, 24.5, 9);
    w.ShowFrame();
    w.ShowFrame();
    w.Save((dir / "z.swf").string(), SwfTestWriter::Compression::Lzma);
    auto r = run(Omm(), {"swf", (dir / "z.swf").string()});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    EXPECT_NE(r.out.find("Signature: ZWS (compression: LZMA)"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("Version: 9"), std::string::npos);
    EXPECT_NE(r.out.find("Frame rate: 24.50"), std::string::npos);
    EXPECT_NE(r.out.find("Frames: 2 (header: 2)"), std::string::npos);
}

TEST(SwfCli, AFrameRangeIsCutToTheMovie) {
    TempDir dir;
    SwfTestWriter w(20, 20);
    for (int i = 0; i < 3; ++i)
        w.ShowFrame();
    w.Save((dir / "m.swf").string());
    // The range 1-10 runs past the three frames (0 to 2), so only frames 1 and 2 are written.
    auto r = run(
        Omm(), {"swf", (dir / "m.swf").string(), "--frames", "1-10", "-o", (dir / "out").string()});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    EXPECT_TRUE(std::filesystem::exists(dir / "out" / "frame_000001.png"));
    EXPECT_TRUE(std::filesystem::exists(dir / "out" / "frame_000002.png"));
    EXPECT_FALSE(std::filesystem::exists(dir / "out" / "frame_000000.png"));
    EXPECT_FALSE(std::filesystem::exists(dir / "out" / "frame_000003.png"));
    // A range that starts beyond the last frame is an error with exit code 1, not an empty output.
    auto beyond = run(
        Omm(), {"swf", (dir / "m.swf").string(), "--frames", "5-6", "-o", (dir / "out").string()});
    EXPECT_EQ(beyond.exitCode, 1);
    EXPECT_NE(beyond.err.find("frame 5 does not exist"), std::string::npos) << beyond.err;
}

TEST(SwfCli, BadUseAndBadFiles) {
    TempDir dir;
    omm::test::writeText(dir / "text.swf", "this is not a movie");
    struct Case {
        std::vector<std::string> args;
        int exit;
        std::string message;
    };
    std::string text = (dir / "text.swf").string();
    // Wrong use of the command line exits with 2 and a movie that cannot be read exits with 1;
    // each case's message must appear on stderr, and for a missing file only its name is checked.
    for (const Case& c :
         {Case{{"swf"}, 2, "needs a movie"},
          Case{{"swf", text, "--frames", "3-1", "-o", "x"}, 2, "--frames takes A-B"},
          Case{{"swf", text, "--frames", "0-1"}, 2, "needs -o"},
          Case{{"swf", text, "--bogus"}, 2, "unknown option"},
          Case{{"swf", text}, 1, "not a Flash movie"},
          Case{{"swf", (dir / "missing.swf").string()}, 1, "missing.swf"}}) {
        auto r = run(Omm(), c.args);
        EXPECT_EQ(r.exitCode, c.exit) << r.err;
        EXPECT_NE(r.err.find(c.message), std::string::npos) << r.err;
    }
}

TEST(SwfCli, WritesTheMovieSoundAsWav) {
    TempDir dir;
    std::string movie = (dir / "movie.swf").string();
    ASSERT_TRUE(
        ffmpeg({"-f", "lavfi", "-i", "testsrc=size=240x120:rate=12", "-f", "lavfi", "-i", "sine",
                "-t", "2", "-c:v", "mjpeg", "-c:a", "libmp3lame", "-ar", "22050", movie}));
    std::string wav = (dir / "sound.wav").string();
    auto r = run(Omm(), {"swf", movie, "--audio", wav});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    auto bytes = omm::test::readFile(wav);
    ASSERT_GT(bytes.size(), 44u);
    EXPECT_EQ(std::string(bytes.begin(), bytes.begin() + 4), "RIFF");
    EXPECT_EQ(std::string(bytes.begin() + 8, bytes.begin() + 12), "WAVE");
    // Two seconds of 44100 Hz 16-bit stereo, give or take a frame of the movie.
    double seconds = (bytes.size() - 44) / (44100.0 * 4);
    EXPECT_NEAR(seconds, 2.0, 0.1);
    // A path inside folders that do not exist cannot be created, so omm must exit with 1 and name
    // the file on stderr.
    auto bad = run(Omm(), {"swf", movie, "--audio", (dir / "no" / "such" / "folder.wav").string()});
    EXPECT_EQ(bad.exitCode, 1);
    EXPECT_NE(bad.err.find("folder.wav"), std::string::npos) << bad.err;
}
