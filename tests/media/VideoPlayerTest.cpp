// The FFmpeg video player: the picture it opens on, playing, pausing, stopping, seeking,
// the end of a file, its sound in the mixer, and readers of the picture on other threads.

#include "platform/media/VideoPlayer.h"

#include "acquire/AviFixtures.h"
#include "platform/audio/AudioMixer.h"
#include "platform/audio/RecordingInputs.h"
#include "support/TestSupport.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QThread>

#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <functional>
#include <memory>
#include <thread>

using omm::audio::AudioMixer;
using omm::media::VideoPlayer;
using namespace omm::test;

namespace {

// Polls done, pumping this thread's Qt event loop for up to 10 ms at a time with a 2 ms sleep
// between polls, and returns false once more than timeoutMs have passed. A predicate that is
// always false turns it into a pause that still delivers the events queued in that time.
bool waitFor(const std::function<bool()>& done, int timeoutMs) {
    QElapsedTimer timer;
    timer.start();
    while (!done()) {
        if (timer.elapsed() > timeoutMs)
            return false;
        // The player posts its signals to this thread, so connected lambdas such as the ended
        // counters only run here; without this call they would never fire.
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        QThread::msleep(2);
    }
    return true;
}

// Peak signal-to-noise ratio of two pictures of the same size over their colour bytes.
double psnr(const QImage& a, const std::vector<unsigned char>& bgra) {
    double sum = 0;
    size_t n = 0;
    // Reads a's scanline per row, since rows may be padded, and treats each pixel as four bytes,
    // comparing only the first three; bgra is read as unpadded rows of width times four bytes.
    for (int y = 0; y < a.height(); ++y) {
        const uchar* line = a.constScanLine(y);
        for (int x = 0; x < a.width(); ++x)
            for (int c = 0; c < 3; ++c) {
                double d = double(line[x * 4 + c]) - bgra[(size_t(y) * a.width() + x) * 4 + c];
                sum += d * d;
                ++n;
            }
    }
    // An empty image gives 0/0, a NaN, so psnr returns NaN and any greater-than check on it fails.
    double mse = sum / double(n);
    // Identical pictures return 99 instead of infinity. The 35 dB bar used below allows a mean
    // squared error of about 20.6, since 65025 / 10^3.5 ≈ 20.6.
    return mse == 0 ? 99.0 : 10 * std::log10(255.0 * 255.0 / mse);
}

// The two AVI files are made once per suite in one shared folder, while each test gets a fresh
// mixer.
class VideoPlayerTest : public ::testing::Test {
protected:
    // clip.avi is 1.2 s at 25 fps, so 30 frames 40 ms apart with MP3 sound; silent.avi is 0.6 s,
    // so 15 frames with the last at 560 ms and no sound.
    static void SetUpTestSuite() {
        dir_ = new TempDir;
        ASSERT_TRUE(makeAvi(clip(), "25", 1.2, AviSound::Mp3, "320x240"));
        ASSERT_TRUE(makeAvi(silent(), "25", 0.6, AviSound::None, "160x120"));
    }
    static void TearDownTestSuite() {
        delete dir_;
        dir_ = nullptr;
    }
    static std::filesystem::path clip() { return *dir_ / "clip.avi"; }
    static std::filesystem::path silent() { return *dir_ / "silent.avi"; }

    // A mixer that keeps time without a sound device, as on the build machines.
    AudioMixer mixer{{AudioMixer::Clock::RealTime, false}};
    // Held on the heap so the folder lives from the suite's setup to its teardown, across all its
    // tests.
    static TempDir* dir_;
};
TempDir* VideoPlayerTest::dir_ = nullptr;

TEST_F(VideoPlayerTest, OpensOnFirstFrameAsFfmpegDecodesIt) {
    VideoPlayer player(mixer);
    ASSERT_TRUE(player.Open(clip().string())) << player.LastError();
    EXPECT_EQ(player.GetState(), VideoPlayer::State::Stopped);
    EXPECT_EQ(player.FrameSize(), QSize(320, 240));
    // The tolerances leave room for the container's rounding of duration and rate.
    EXPECT_NEAR(player.DurationMs(), 1200, 80);
    EXPECT_NEAR(player.FrameRate(), 25.0, 0.01);
    EXPECT_TRUE(player.HasSound());
    EXPECT_EQ(player.PositionMs(), 0);

    auto reference = *dir_ / "frame0.bgra";
    ASSERT_TRUE(ffmpeg({"-i", clip().string(), "-frames:v", "1", "-f", "rawvideo", "-pix_fmt",
                        "bgra", reference.string()}));
    auto bytes = readFile(reference);
    QImage picture = player.Picture().Copy();
    // 320 × 240 × 4 = 307200 bytes; checking the size first keeps psnr's indexing inside the
    // reference.
    ASSERT_EQ(bytes.size(), size_t(picture.width() * picture.height() * 4));
    EXPECT_GT(psnr(picture, bytes), 35.0);
}

// A missing file and a text file are both refused, each error names its file, and with nothing
// open the controls return false.
TEST_F(VideoPlayerTest, FilesWithoutUsableVideoAreRefusedNamingTheFile) {
    VideoPlayer player(mixer);
    EXPECT_FALSE(player.Open((*dir_ / "missing.avi").string()));
    EXPECT_NE(player.LastError().find("missing.avi"), std::string::npos);
    EXPECT_FALSE(player.IsOpen());

    auto notVideo = *dir_ / "notes.avi";
    writeText(notVideo, "this is not a video\n");
    EXPECT_FALSE(player.Open(notVideo.string()));
    EXPECT_NE(player.LastError().find("notes.avi"), std::string::npos);
    EXPECT_FALSE(player.Play());
    EXPECT_FALSE(player.Pause());
    EXPECT_FALSE(player.Rewind());
}

TEST_F(VideoPlayerTest, PlayedToTheEndItSignalsOnceAndStandsStopped) {
    VideoPlayer player(mixer);
    ASSERT_TRUE(player.Open(silent().string()));
    int ended = 0;
    QObject::connect(&player, &VideoPlayer::ended, [&] { ++ended; });
    ASSERT_TRUE(player.Play());
    EXPECT_EQ(player.GetState(), VideoPlayer::State::Playing);
    ASSERT_TRUE(waitFor([&] { return ended > 0; }, 5000));
    EXPECT_EQ(player.GetState(), VideoPlayer::State::Stopped);
    EXPECT_GE(player.PositionMs(), 500); // the last frame (at 560 ms) was shown
    // Waiting here lets a second, duplicate ended signal arrive before the count is checked.
    waitFor([] { return false; }, 150);
    EXPECT_EQ(ended, 1);

    // Playing again after the end starts from the start.
    ASSERT_TRUE(player.Play());
    ASSERT_TRUE(waitFor([&] { return player.PositionMs() > 0; }, 2000));
    // Below 500 shows playback restarted instead of resuming at the end.
    EXPECT_LT(player.PositionMs(), 500);
    player.Stop();
}

TEST_F(VideoPlayerTest, PauseHoldsThePositionAndResumeGoesOn) {
    VideoPlayer player(mixer);
    ASSERT_TRUE(player.Open(clip().string()));
    ASSERT_TRUE(player.Play());
    ASSERT_TRUE(waitFor([&] { return player.PositionMs() >= 200; }, 3000));
    ASSERT_TRUE(player.Pause());
    EXPECT_EQ(player.GetState(), VideoPlayer::State::Paused);
    int64_t held = player.PositionMs();
    // The position must not move while events keep being delivered for 200 ms.
    waitFor([] { return false; }, 200);
    EXPECT_EQ(player.PositionMs(), held);
    ASSERT_TRUE(player.Resume());
    ASSERT_TRUE(waitFor([&] { return player.PositionMs() > held; }, 2000));
}

TEST_F(VideoPlayerTest, StopReturnsToTheFirstFrameWithoutSignallingAnEnd) {
    VideoPlayer player(mixer);
    ASSERT_TRUE(player.Open(clip().string()));
    QImage first = player.Picture().Copy();
    int ended = 0;
    QObject::connect(&player, &VideoPlayer::ended, [&] { ++ended; });
    ASSERT_TRUE(player.Play());
    ASSERT_TRUE(waitFor([&] { return player.PositionMs() >= 200; }, 3000));
    ASSERT_TRUE(player.Stop());
    EXPECT_EQ(player.GetState(), VideoPlayer::State::Stopped);
    EXPECT_EQ(player.PositionMs(), 0);
    EXPECT_EQ(player.Picture().Copy(), first);
    // Gives any queued ended signal time to be delivered, so zero really means none was sent.
    waitFor([] { return false; }, 100);
    EXPECT_EQ(ended, 0);
}

TEST_F(VideoPlayerTest, SeekShowsTheFrameAtThatTime) {
    VideoPlayer player(mixer);
    ASSERT_TRUE(player.Open(clip().string()));
    // 800 ms at 40 ms per frame is frame index 20, the one the reference below extracts.
    ASSERT_TRUE(player.Seek(800));
    EXPECT_EQ(player.PositionMs(), 800);
    EXPECT_EQ(player.GetState(), VideoPlayer::State::Stopped);

    auto reference = *dir_ / "frame20.bgra";
    // The backslash escapes the comma so ffmpeg reads eq(n,20) as one filter argument.
    ASSERT_TRUE(ffmpeg({"-i", clip().string(), "-vf", "select=eq(n\\,20)", "-frames:v", "1", "-f",
                        "rawvideo", "-pix_fmt", "bgra", reference.string()}));
    EXPECT_GT(psnr(player.Picture().Copy(), readFile(reference)), 35.0);

    // Beyond the end: the last frame.
    ASSERT_TRUE(player.Seek(60000));
    // The last of the 30 frames starts at 1160 ms, so a seek past the end lands at least at 1100.
    EXPECT_GE(player.PositionMs(), 1100);
}

// What the player sounds is what the "Stereo Mix" recording input hears.
TEST_F(VideoPlayerTest, StereoMixHearsItsSoundWhileItPlays) {
    // Counts callback buffers holding at least one sample above 1000 in magnitude; atomic because
    // the callback and the test both touch it.
    std::atomic<int> loud{0};
    omm::audio::RecordingInputs inputs(mixer, false);
    std::string error;
    auto session = inputs.OpenInput(
        omm::audio::StereoMixInputName, omm::audio::PcmFormat{22050, 1},
        [&](const int16_t* s, size_t frames) {
            for (size_t i = 0; i < frames; ++i)
                if (std::abs(s[i]) > 1000) {
                    // Breaking after the first loud sample counts each buffer once.
                    ++loud;
                    break;
                }
        },
        error);
    ASSERT_TRUE(session) << error;
    {
        VideoPlayer player(mixer);
        ASSERT_TRUE(player.Open(clip().string()));
        // Before Play, any loud buffer would mean an opened, stopped video already sounds.
        waitFor([] { return false; }, 100);
        EXPECT_EQ(loud.load(), 0) << "an opened, stopped video is silent";
        ASSERT_TRUE(player.Play());
        EXPECT_TRUE(waitFor([&] { return loud.load() > 3; }, 3000));
        player.Pause();
        waitFor([] { return false; }, 100);
        // The first 100 ms after Pause lets buffers already on their way drain; from then on at
        // most one more loud buffer is allowed.
        int afterPause = loud.load();
        waitFor([] { return false; }, 200);
        EXPECT_LE(loud.load(), afterPause + 1) << "a paused video falls silent";
    }
    // The player is destroyed at the end of the block above, so after the session stops the mixer
    // must hold no voices at all.
    session->Stop();
    EXPECT_EQ(mixer.voiceCount(), 0u);
}

// Painting and capture read the picture on their own threads while the decoder writes
// it; under the picture's lock they always see a whole frame of the video's size.
TEST_F(VideoPlayerTest, ReadersUnderThePictureLockSeeWholeFrames) {
    VideoPlayer player(mixer);
    ASSERT_TRUE(player.Open(clip().string()));
    std::atomic<bool> stop{false};
    std::atomic<int> reads{0}, bad{0};
    std::thread reader([&] {
        while (!stop) {
            {
                // The reference from Image() is only used while the lock is held; a wrong size or
                // a zero first pixel counts as a torn frame.
                auto lock = player.Picture().Lock();
                const QImage& image = player.Picture().Image();
                if (image.size() != QSize(320, 240) || image.pixel(0, 0) == 0)
                    ++bad;
            }
            // Copy is taken outside the explicit lock and must also come back at full size.
            QImage copy = player.Picture().Copy();
            if (copy.size() != QSize(320, 240))
                ++bad;
            ++reads;
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
    });
    ASSERT_TRUE(player.Play());
    waitFor([&] { return player.PositionMs() >= 400; }, 3000);
    // The player stops before the flag is raised, so the reader keeps reading while the player
    // stops.
    player.Stop();
    stop = true;
    reader.join();
    // More than ten reads shows the reader really ran alongside playback.
    EXPECT_GT(reads.load(), 10);
    EXPECT_EQ(bad.load(), 0);
}

TEST_F(VideoPlayerTest, ClosingWhilePlayingAndReopeningAnotherFile) {
    VideoPlayer player(mixer);
    ASSERT_TRUE(player.Open(clip().string()));
    ASSERT_TRUE(player.Play());
    waitFor([&] { return player.PositionMs() >= 100; }, 3000);
    // Opening another file while playing must replace the first one: the new size, no sound, and
    // position 0.
    ASSERT_TRUE(player.Open(silent().string()));
    EXPECT_EQ(player.FrameSize(), QSize(160, 120));
    EXPECT_FALSE(player.HasSound());
    EXPECT_EQ(player.PositionMs(), 0);
    player.Close();
    EXPECT_FALSE(player.IsOpen());
    EXPECT_EQ(mixer.voiceCount(), 0u);
}

} // namespace
