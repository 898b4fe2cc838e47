// A video played to its end through the playback controller and the FFmpeg player: the
// player stands stopped on its first frame, and only a running conversion is told to go
// on with its batch.

#include "PlaybackFakes.h"

#include "acquire/AviFixtures.h"
#include "platform/audio/AudioMixer.h"
#include "platform/media/VideoPlayer.h"
#include "settings/LMSetVideoInfoUnit.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QThread>

#include <gtest/gtest.h>

#include <optional>

using namespace omm::test;

namespace {

// Checks the predicate before the timeout, so a condition that is already true succeeds even with
// a zero timeout. Between checks it runs Qt events for up to 10 ms and sleeps 2 ms, which lets the
// player's queued signals arrive on this thread. Passing a predicate that is always false turns it
// into a fixed pump of timeoutMs.
bool waitFor(const std::function<bool()>& done, int timeoutMs) {
    QElapsedTimer timer;
    timer.start();
    while (!done()) {
        if (timer.elapsed() > timeoutMs)
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        QThread::msleep(2);
    }
    return true;
}

// Records everything the real player tells its view. A maximum or position of -1 means SetBar was
// never called.
struct RecordingView : TMediaPlayerView {
    TPictureBounds bounds;
    std::vector<std::string> times;
    int maximum = -1, position = -1, repaints = 0, panelWidth = 0;
    bool trackBar = false;
    void SetPictureBounds(const TPictureBounds& b) override { bounds = b; }
    void PictureChanged() override { ++repaints; }
    void ShowTimeText(const std::string& t) override { times.push_back(t); }
    void SetTimePanelWidth(int w) override { panelWidth = w; }
    void SetBar(int m, int p) override {
        maximum = m;
        position = p;
    }
    void SetTrackBarVisible(bool v) override { trackBar = v; }
};

// Builds a real FFmpeg-backed TMediaPlayer on each PrepareVideo, calling wiring() at that moment,
// so wiring must be set before the controller opens a file.
class RealVideoHost : public TVideoPlayerHost {
public:
    RealVideoHost(omm::audio::AudioMixer& mixer, RecordingView& view)
        : mixer_(mixer), view_(view) {}
    std::function<TMediaPlayer::TWiring()> wiring;
    std::unique_ptr<TMediaPlayer> player;
    TVideoPlayerBase* Player() override { return player.get(); }
    TVideoPlayerBase* PrepareVideo(const std::string& name) override {
        // Destroys the previous player before the new one is made, so at most one player is
        // attached to the shared mixer and view at a time.
        player.reset();
        player = std::make_unique<TMediaPlayer>(mixer_, &view_, wiring());
        player->FileName = name;
        player->Attach();
        return player.get();
    }
    void ReleaseObjects() override { player.reset(); }

private:
    omm::audio::AudioMixer& mixer_;
    RecordingView& view_;
};

class MediaEnd : public ::testing::Test {
protected:
    // Writes the short 160x120 AVI with MP3 sound once and shares it across every test in the
    // suite; a failed write stops the suite setup.
    static void SetUpTestSuite() {
        dir_ = new TempDir;
        ASSERT_TRUE(makeAvi(*dir_ / "short.avi", "25", 0.6, AviSound::Mp3, "160x120"));
    }
    static void TearDownTestSuite() {
        delete dir_;
        dir_ = nullptr;
    }

    void Open(bool converting) {
        // PlaybackEnded forwards to control, which is only emplaced further down. This is fine
        // because the wiring lambda runs inside PrepareVideo, during OpenMedia, after control
        // exists.
        host.wiring = [this, converting] {
            TMediaPlayer::TWiring w;
            w.PreviewArea = [] { return TPictureBounds{0, 0, 480, 240}; };
            w.ConversionRunning = [converting] { return converting; };
            w.MediaFinished = [this](bool v) { finished.push_back(v); };
            w.PlaybackEnded = [this](bool v) { control->MediaEnded(v); };
            w.PostMediaEnded = [this] { ++posted; };
            return w;
        };
        TMediaPlayerControl::TWiring cw;
        cw.Window = &window;
        cw.Video = &host;
        cw.Profile = [this] { return &profile; };
        control.emplace(cw);
        profile.FileList = {TMediaFileItem{(*dir_ / "short.avi").string(), false, true}};
        profile.FileIndex = 0;
        control->OpenMedia();
    }

    // The mixer, view and host are declared in this order because the host keeps references to the
    // first two. control is declared later, so it is destroyed before the host, window and profile
    // it points at.
    omm::audio::AudioMixer mixer{{omm::audio::AudioMixer::Clock::RealTime, false}};
    RecordingView view;
    RealVideoHost host{mixer, view};
    FakeWindow window;
    TLMSetVideoInfo profile;
    std::optional<TMediaPlayerControl> control;
    std::vector<bool> finished;
    int posted = 0;
    static TempDir* dir_;
};
TempDir* MediaEnd::dir_ = nullptr;

TEST_F(MediaEnd, OpeningShowsTheFirstFrameStoppedAndPlaced) {
    Open(false);
    ASSERT_TRUE(host.player);
    auto& player = host.player->Player();
    EXPECT_TRUE(player.IsOpen());
    EXPECT_EQ(player.GetState(), omm::media::VideoPlayer::State::Stopped);
    EXPECT_EQ(player.PositionMs(), 0);
    EXPECT_EQ(control->PlayState, TPlayState::Stopped);
    // The 160x120 frame fits inside the 480x240 preview area, so it keeps its size and is centred:
    // (480-160)/2 = 160 and (240-120)/2 = 60.
    EXPECT_EQ(view.bounds, (TPictureBounds{160, 60, 160, 120}));
    EXPECT_TRUE(view.trackBar);
    ASSERT_FALSE(view.times.empty());
    EXPECT_EQ(view.times.back(), "当前时间/总时间: 00:00/00:00");
}

TEST_F(MediaEnd, APreviewPlayedToItsEndStartsNothing) {
    Open(false);
    QImage first = host.player->Picture().Copy();
    control->PlayCommand();
    ASSERT_EQ(control->PlayState, TPlayState::Playing);
    ASSERT_TRUE(waitFor([&] { return control->PlayState == TPlayState::Stopped; }, 5000));
    // Keeps pumping events for another 100 ms after the stop, so that a late PostMediaEnded would
    // be counted before posted is checked.
    waitFor([] { return false; }, 100);
    EXPECT_EQ(posted, 0) << "no conversion was running: the batch must not go on";
    EXPECT_TRUE(finished.empty());
    EXPECT_EQ(host.player->Player().GetState(), omm::media::VideoPlayer::State::Stopped);
    EXPECT_EQ(host.player->Player().PositionMs(), 0);
    // After the end the player has been rewound, so the picture shown is again the frame captured
    // at opening.
    EXPECT_EQ(host.player->Picture().Copy(), first);
    EXPECT_EQ(window.buttons.back(), TPlayButtonKind::Play);
    EXPECT_FALSE(window.enabled[TPlayAction::Stop]);
}

TEST_F(MediaEnd, TheEndOfAConvertedSourceIsReportedOnce) {
    Open(true);
    control->PlayCommand();
    ASSERT_TRUE(waitFor([&] { return posted > 0; }, 5000));
    // The extra 100 ms gives a second end report time to arrive, which the count of exactly one
    // would then catch.
    waitFor([] { return false; }, 100);
    EXPECT_EQ(posted, 1);
    EXPECT_EQ(finished, std::vector<bool>{true});
    EXPECT_EQ(control->PlayState, TPlayState::Stopped);
}

TEST_F(MediaEnd, AFileThatCannotBePlayedLeavesTheControllerStopped) {
    auto bad = *dir_ / "bad.avi";
    writeText(bad, "garbage");
    std::vector<std::string> errors;
    // Only ShowError is wired; every other player callback is left at its default for this
    // unplayable file.
    host.wiring = [&] {
        TMediaPlayer::TWiring w;
        w.ShowError = [&](const std::string& e) { errors.push_back(e); };
        return w;
    };
    TMediaPlayerControl::TWiring cw;
    cw.Window = &window;
    cw.Video = &host;
    cw.Profile = [this] { return &profile; };
    control.emplace(cw);
    profile.FileList = {TMediaFileItem{bad.string(), false, false}};
    profile.FileIndex = 0;
    control->OpenMedia();
    EXPECT_EQ(control->PlayState, TPlayState::Stopped);
    ASSERT_FALSE(errors.empty());
    // The error message must name the file that failed.
    EXPECT_NE(errors.front().find("bad.avi"), std::string::npos);
    control->PlayCommand();
    EXPECT_EQ(control->PlayState, TPlayState::Stopped);
}

} // namespace
