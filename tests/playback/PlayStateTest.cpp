// The playback controller's play states, its commands' effects on the window, and the
// opening of a source.

#include "PlaybackFakes.h"

#include "settings/LMSetVideoInfoUnit.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <optional>

namespace {

class PlaybackControl : public ::testing::Test {
protected:
    // Connects the flash component to the fake player and attaches the rate control before any
    // controller exists, because Make passes &rate to each controller it builds.
    PlaybackControl() {
        flash.Flash = &swf;
        rate.Attach(&rateView, &flash);
    }

    // Each call emplaces a new controller over the old one, while the fakes, the profile and the
    // recorded vectors carry over between calls.
    TMediaPlayerControl& Make() {
        TMediaPlayerControl::TWiring w;
        w.Window = &window;
        w.Flash = &flash;
        w.Video = &video;
        w.Rate = &rate;
        w.Profile = [this] { return &profile; };
        w.MediaOpened = [this](TMediaKind k) { opened.push_back(k); };
        w.SetMediaFileName = [this](const std::string& n) { mediaFileName = n; };
        control.emplace(w);
        return *control;
    }

    void SetSource(const std::string& name) {
        profile.FileList = {TMediaFileItem{name, false, false}};
        profile.FileIndex = 0;
    }

    // The fakes are declared before control, so the controller is destroyed first while everything
    // it points at still exists.
    FakeWindow window;
    FakeFlash swf;
    TFlashComponent flash;
    FakeVideoHost video;
    FakeRateView rateView;
    TRateControl rate;
    TLMSetVideoInfo profile;
    std::vector<TMediaKind> opened;
    std::string mediaFileName;
    std::optional<TMediaPlayerControl> control;
    omm::test::TempDir dir;
};

// Opening a movie never changes the kind the author chose: OFlash stays OFlash.
TEST_F(PlaybackControl, AMovieKeepsTheKindTheAuthorChose) {
    // FillMediaTypes keeps whichever entry the window already had selected, here 0 and then 1,
    // rather than choosing one from the media kind.
    auto& c = Make();
    window.FillMediaTypes({"OFlash媒体", "OAVI媒体"}, 0);
    c.FillMediaTypes();
    EXPECT_EQ(window.selectedType, 0);
    window.FillMediaTypes({"OFlash媒体", "OAVI媒体"}, 1);
    c.FillMediaTypes();
    EXPECT_EQ(window.selectedType, 1);
}

TEST_F(PlaybackControl, CreatedWithNothingToPlay) {
    auto& c = Make();
    EXPECT_EQ(c.PlayState, TPlayState::None);
    EXPECT_EQ(c.MediaKind, TMediaKind::Flash);
    EXPECT_EQ(window.types, (std::vector<std::string>{"OFlash媒体", "OAVI媒体"}));
    // With nothing open, the window lists both kinds and selects index 1 even though MediaKind is
    // Flash.
    EXPECT_EQ(window.selectedType, 1);
    for (auto a : {TPlayAction::Play, TPlayAction::Pause, TPlayAction::Continue, TPlayAction::Stop})
        EXPECT_FALSE(window.enabled[a]);
}

// mediumSucceeds becomes the fake player's return value for every command. playerCalls is the
// exact sequence of player commands expected, in order.
struct StateCase {
    const char* name;
    TPlayState from;
    TMediaKind kind;
    bool mediumSucceeds;
    enum { PlayCmd, StopCmd, PauseCmd, ContinueCmd } command;
    TPlayState to;
    std::optional<TPlayButtonKind> button;
    std::vector<std::string> playerCalls;
};

TEST_F(PlaybackControl, PlayStateTableOfAVideo) {
    // PlayCommand acts on the current state. From Stopped or state 0 it plays, and then fits the
    // picture. From Playing or PlayingAgain it pauses, and from Paused it resumes. From None it
    // does nothing. When the fake player returns false, the state is kept and no button is set.
    // With kind None, no call reaches the player at all.
    const StateCase cases[] = {
        {"play when stopped",
         TPlayState::Stopped,
         TMediaKind::Video,
         true,
         StateCase::PlayCmd,
         TPlayState::Playing,
         TPlayButtonKind::Pause,
         {"Play", "FitPicture"}},
        {"play when state is 0",
         TPlayState(0),
         TMediaKind::Video,
         true,
         StateCase::PlayCmd,
         TPlayState::Playing,
         TPlayButtonKind::Pause,
         {"Play", "FitPicture"}},
        {"pause when playing",
         TPlayState::Playing,
         TMediaKind::Video,
         true,
         StateCase::PlayCmd,
         TPlayState::Paused,
         TPlayButtonKind::Continue,
         {"Pause"}},
        {"pause when continued",
         TPlayState::PlayingAgain,
         TMediaKind::Video,
         true,
         StateCase::PlayCmd,
         TPlayState::Paused,
         TPlayButtonKind::Continue,
         {"Pause"}},
        {"continue when paused",
         TPlayState::Paused,
         TMediaKind::Video,
         true,
         StateCase::PlayCmd,
         TPlayState::PlayingAgain,
         TPlayButtonKind::Pause,
         {"Resume"}},
        {"play command without medium",
         TPlayState::None,
         TMediaKind::Video,
         true,
         StateCase::PlayCmd,
         TPlayState::None,
         std::nullopt,
         {}},
        {"stop when playing",
         TPlayState::Playing,
         TMediaKind::Video,
         true,
         StateCase::StopCmd,
         TPlayState::Stopped,
         TPlayButtonKind::Play,
         {"Stop"}},
        {"stop when paused",
         TPlayState::Paused,
         TMediaKind::Video,
         true,
         StateCase::StopCmd,
         TPlayState::Stopped,
         TPlayButtonKind::Play,
         {"Stop"}},
        {"stop when stopped",
         TPlayState::Stopped,
         TMediaKind::Video,
         true,
         StateCase::StopCmd,
         TPlayState::Stopped,
         std::nullopt,
         {}},
        {"failed play keeps the state",
         TPlayState::Stopped,
         TMediaKind::Video,
         false,
         StateCase::PlayCmd,
         TPlayState::Stopped,
         std::nullopt,
         {"Play"}},
        {"failed pause keeps the state",
         TPlayState::Playing,
         TMediaKind::Video,
         false,
         StateCase::PauseCmd,
         TPlayState::Playing,
         std::nullopt,
         {"Pause"}},
        {"no usable medium",
         TPlayState::Playing,
         TMediaKind::None,
         true,
         StateCase::PauseCmd,
         TPlayState::Playing,
         std::nullopt,
         {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The window is reset for each case so that enabled flags and counters from the previous
        // row cannot satisfy this row's checks.
        window = FakeWindow{};
        auto& ctl = Make();
        video.PrepareVideo("clip.avi");
        // Set after PrepareVideo, because PrepareVideo overwrites result with nextResult.
        video.player->result = c.mediumSucceeds;
        ctl.MediaKind = c.kind;
        ctl.PlayState = c.from;
        // Building the controller may already set buttons, so they are cleared here and the update
        // count is sampled now. That way only the command's own effects are compared.
        window.buttons.clear();
        const int updatesBefore = window.actionUpdates;
        switch (c.command) {
        case StateCase::PlayCmd:
            ctl.PlayCommand();
            break;
        case StateCase::StopCmd:
            ctl.Stop();
            break;
        case StateCase::PauseCmd:
            ctl.Pause();
            break;
        case StateCase::ContinueCmd:
            ctl.Continue();
            break;
        }
        EXPECT_EQ(ctl.PlayState, c.to);
        if (c.button)
            EXPECT_EQ(window.buttons, std::vector<TPlayButtonKind>{*c.button});
        else
            EXPECT_TRUE(window.buttons.empty());
        EXPECT_EQ(video.player->calls, c.playerCalls);
        // Stopping an already stopped player must not touch the Stop action at all; actionUpdates
        // counts only Stop changes.
        if (c.from == TPlayState::Stopped && c.command == StateCase::StopCmd) {
            EXPECT_EQ(window.actionUpdates, updatesBefore) << "stopping twice changes nothing";
        } else if (c.from != TPlayState::None || c.command != StateCase::PlayCmd) {
            const bool running = c.to == TPlayState::Playing || c.to == TPlayState::Paused ||
                                 c.to == TPlayState::PlayingAgain;
            EXPECT_EQ(window.enabled[TPlayAction::Stop], running);
            EXPECT_EQ(window.enabled[TPlayAction::Play], c.to != TPlayState::None);
            EXPECT_EQ(window.enabled[TPlayAction::Pause], window.enabled[TPlayAction::Play]);
        }
    }
}

// A false end report leaves playback running; only a true one stops it and restores the Play
// button and the actions.
TEST_F(PlaybackControl, MediaEndedStopsOnlyWhenTold) {
    auto& c = Make();
    c.MediaKind = TMediaKind::Video;
    c.PlayState = TPlayState::Playing;
    c.MediaEnded(false);
    EXPECT_EQ(c.PlayState, TPlayState::Playing);
    c.MediaEnded(true);
    EXPECT_EQ(c.PlayState, TPlayState::Stopped);
    EXPECT_EQ(window.buttons.back(), TPlayButtonKind::Play);
    EXPECT_FALSE(window.enabled[TPlayAction::Stop]);
    EXPECT_TRUE(window.enabled[TPlayAction::Play]);
}

struct KindCase {
    const char* name;
    TMediaKind kind;
};

TEST(MediaKind, ByExtension) {
    // The kind comes from the extension of the last path part, regardless of letter case. So
    // "dir.swf/clip.avi" is a video, and a name with no extension, or an empty name, is None.
    const KindCase cases[] = {
        {"clip.SWF", TMediaKind::Flash},         {"a/b/movie.swf", TMediaKind::Flash},
        {"movie.avi", TMediaKind::Video},        {"clip.mpg", TMediaKind::Video},
        {"noextension", TMediaKind::None},       {"", TMediaKind::None},
        {"dir.swf/clip.avi", TMediaKind::Video},
    };
    for (const auto& c : cases)
        EXPECT_EQ(TMediaPlayerControl::GetMediaKind(c.name), c.kind) << c.name;
}

TEST_F(PlaybackControl, OpeningAVideoShowsItStoppedAtItsStart) {
    auto& c = Make();
    SetSource("/videos/clip.avi");
    c.OpenMedia();
    EXPECT_EQ(c.MediaKind, TMediaKind::Video);
    EXPECT_EQ(c.PlayState, TPlayState::Stopped);
    EXPECT_EQ(window.buttons.back(), TPlayButtonKind::Play);
    ASSERT_TRUE(video.player);
    EXPECT_EQ(video.player->FileName, "/videos/clip.avi");
    // Opening plays, fits and then rewinds, which leaves the first frame on screen in the Stopped
    // state.
    EXPECT_EQ(video.player->calls,
              (std::vector<std::string>{"TrackBar on", "Play", "FitPicture", "Rewind"}));
    // The type list is narrowed to the single entry for the opened kind.
    EXPECT_EQ(window.types, std::vector<std::string>{"OAVI媒体"});
    EXPECT_EQ(opened, std::vector<TMediaKind>{TMediaKind::Video});
    EXPECT_EQ(window.flashHost, std::vector<bool>{false});
    EXPECT_EQ(window.rectToolOff, 1);
    EXPECT_FALSE(rate.Enabled());
}

// A name without an extension still turns off the rect tool, but no video player is prepared and
// Play reports failure.
TEST_F(PlaybackControl, OpeningANameWithoutExtensionOnlyStopsThePrevious) {
    auto& c = Make();
    SetSource("/videos/clip");
    c.OpenMedia();
    EXPECT_EQ(c.MediaKind, TMediaKind::None);
    EXPECT_EQ(opened, std::vector<TMediaKind>{TMediaKind::None});
    EXPECT_EQ(window.rectToolOff, 1);
    EXPECT_EQ(video.prepared, 0);
    EXPECT_FALSE(c.Play());
}

// A Flash movie plays only when the player loaded it; the user learns why it did not.
TEST_F(PlaybackControl, AFlashMovieThatDoesNotLoadIsNotPlaying) {
    auto& c = Make();
    auto movie = dir / "broken.swf";
    omm::test::writeText(movie, "not a movie");
    SetSource(movie.string());
    // SetMovie returns false for this non-empty path, so opening fails and must report the file
    // name to the user.
    swf.loads = false;
    c.OpenMedia();
    EXPECT_EQ(c.MediaKind, TMediaKind::Flash);
    EXPECT_NE(c.PlayState, TPlayState::Playing);
    ASSERT_FALSE(window.texts.empty());
    EXPECT_NE(window.texts.back().find("broken.swf"), std::string::npos);
    EXPECT_FALSE(swf.playing);

    swf.loads = true;
    window.texts.clear();
    c.OpenMedia();
    EXPECT_EQ(c.PlayState, TPlayState::Playing);
    EXPECT_EQ(window.buttons.back(), TPlayButtonKind::Pause);
    EXPECT_TRUE(window.texts.empty());
    EXPECT_EQ(mediaFileName, movie.string());
    EXPECT_TRUE(rate.Enabled());
    // ReleaseObjects ran twice across the two openings.
    EXPECT_EQ(video.released, 2);
}

// Stop both halts the Flash movie and rewinds it to frame 0. A later PlayCommand from Stopped
// starts it again.
TEST_F(PlaybackControl, StoppingAFlashMovieRewindsIt) {
    auto& c = Make();
    auto movie = dir / "lesson.swf";
    omm::test::writeText(movie, "FWS");
    SetSource(movie.string());
    c.OpenMedia();
    ASSERT_EQ(c.PlayState, TPlayState::Playing);
    swf.frame = 40;
    EXPECT_TRUE(c.Stop());
    EXPECT_EQ(c.PlayState, TPlayState::Stopped);
    EXPECT_EQ(swf.frame, 0);
    EXPECT_FALSE(swf.playing);
    c.PlayCommand();
    EXPECT_EQ(c.PlayState, TPlayState::Playing);
    EXPECT_TRUE(swf.playing);
}

} // namespace
