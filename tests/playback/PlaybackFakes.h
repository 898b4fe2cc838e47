/*
 * Fakes that stand in for the playback window, the Flash player, the video player and its host,
 * and the rate view, each keeping in public fields what it was told so tests can check it
 * afterwards. The controller under test is wired to a FakeWindow, a FakeVideoHost and a
 * TRateControl attached to a FakeRateView. The host's PrepareVideo creates a FakePlayer that logs
 * each command by name and returns the host's chosen result. FakeFlash holds the frame and playing
 * state that its commands change, so tests can set them directly and watch the controller and the
 * rate control react.
 */
#pragma once
// Stand-ins for the window, the Flash player and the video player around the playback
// controller, recording what they are told.

#include "oflash/FlashComponentUnit.h"
#include "playback/MediaPlayerControlUnit.h"
#include "playback/MediaPlayerUnit.h"
#include "playback/RateControlUnit.h"

#include <map>
#include <memory>
#include <string>
#include <vector>

// Stores the last enabled flag for each action. actionUpdates counts only changes to the Stop
// action, which lets a test prove that a command touched nothing.
struct FakeWindow : TPlaybackWindowPort {
    std::map<TPlayAction, bool> enabled;
    int actionUpdates = 0;
    std::vector<TPlayButtonKind> buttons;
    std::vector<std::string> texts;
    std::vector<std::string> types;
    int selectedType = -1;
    int rectToolOff = 0, rectInit = 0;
    std::vector<bool> flashHost;
    std::vector<int> area;

    void EnableAction(TPlayAction a, bool e) override {
        enabled[a] = e;
        if (a == TPlayAction::Stop)
            ++actionUpdates;
    }
    void SetPlayButton(TPlayButtonKind k) override { buttons.push_back(k); }
    void ShowText(const std::string& t) override { texts.push_back(t); }
    void FillMediaTypes(const std::vector<std::string>& items, int selected) override {
        types = items;
        selectedType = selected;
    }
    // An index of -1, the default, or one past the end of the list gives an empty string rather
    // than reading outside the list.
    std::string CurrentMediaType() const override {
        return selectedType >= 0 && selectedType < int(types.size()) ? types[size_t(selectedType)]
                                                                     : std::string();
    }
    void SwitchRectToolOff() override { ++rectToolOff; }
    void ShowFlashHost(bool flash) override { flashHost.push_back(flash); }
    void InitSamplingRect() override { ++rectInit; }
    void ShowSamplingArea(int l, int t, int r, int b) override { area = {l, t, r, b}; }
};

// Frame, total and playing are plain fields that tests set to drive the code under test; only
// Play, StopPlay and Rewind are logged in calls.
struct FakeFlash : TFlashControl {
    std::string movie;
    bool loads = true;
    int frame = 0, total = 0;
    bool playing = false;
    std::vector<std::string> calls;

    std::string Movie() const override { return movie; }
    // A failed load (loads false) or an empty path both clear the movie and the total. Only the
    // empty path reports success, so clearing counts as done while a file that will not load
    // returns false.
    bool SetMovie(const std::string& path) override {
        calls.push_back("SetMovie " + path);
        if (!loads || path.empty()) {
            movie.clear();
            total = 0;
            return path.empty();
        }
        movie = path;
        return true;
    }
    int FrameNum() const override { return frame; }
    void SetFrameNum(int f) override { frame = f; }
    int TotalFrames() const override { return total; }
    bool Playing() const override { return playing; }
    void SetLoop(bool) override {}
    void Play() override {
        calls.push_back("Play");
        playing = true;
    }
    void StopPlay() override {
        calls.push_back("StopPlay");
        playing = false;
    }
    void Rewind() override {
        calls.push_back("Rewind");
        frame = 0;
    }
    void Forward() override { ++frame; }
    bool IsPlaying() const override { return playing; }
    void Zoom(int) override {}
};

struct FakePlayer : TVideoPlayerBase {
    bool result = true;
    std::vector<std::string> calls;
    // The base Play runs before the call is logged, so whatever it does to the base state also
    // happens here.
    bool Play() override {
        TVideoPlayerBase::Play();
        calls.push_back("Play");
        return result;
    }
    bool Pause() override {
        calls.push_back("Pause");
        return result;
    }
    bool Resume() override {
        calls.push_back("Resume");
        return result;
    }
    bool Stop() override {
        calls.push_back("Stop");
        return result;
    }
    bool Rewind() override {
        calls.push_back("Rewind");
        return result;
    }
    void FitPicture() override { calls.push_back("FitPicture"); }
    void ClearPicture() override { calls.push_back("ClearPicture"); }
    void SetShowTrackBar(bool v) override { calls.push_back(v ? "TrackBar on" : "TrackBar off"); }
};

// Each PrepareVideo replaces the player with a fresh one whose calls log is empty and whose result
// is copied from nextResult. After ReleaseObjects, Player() returns null until the next
// PrepareVideo.
struct FakeVideoHost : TVideoPlayerHost {
    std::unique_ptr<FakePlayer> player;
    int prepared = 0, released = 0;
    bool nextResult = true;
    TVideoPlayerBase* Player() override { return player.get(); }
    TVideoPlayerBase* PrepareVideo(const std::string& name) override {
        player = std::make_unique<FakePlayer>();
        player->FileName = name;
        player->result = nextResult;
        ++prepared;
        return player.get();
    }
    void ReleaseObjects() override {
        player.reset();
        ++released;
    }
};

struct FakeRateView : TRateView {
    bool visible = false;
    // Defaults to true, so a test must clear it to see how the rate control behaves when its host
    // is hidden.
    bool hostVisible = true;
    std::string text;
    int maximum = 0, position = 0;
    void SetVisible(bool v) override { visible = v; }
    bool Visible() const override { return visible; }
    bool HostVisible() const override { return hostVisible; }
    void ShowText(const std::string& t) override { text = t; }
    void SetBar(int m, int p) override {
        maximum = m;
        position = p;
    }
};
