/*
 * Drives playback of the current batch source, either a Flash movie through TFlashComponent or a
 * video through the TVideoPlayerHost player, and mirrors the play state into the window's actions
 * and play button. Play, Continue, Pause and Stop all go through Perform, which commits the new
 * PlayState only if the medium's operation succeeds. OpenMedia first stops the old source, then
 * reads the file from the profile, classifies it, tells the conversion controller, and switches
 * the play area to the matching player before starting and rewinding it. OpenNextMedia repeats the
 * starting part for the next file of a batch without stopping, refilling the media types or
 * notifying. Every wired collaborator is optional and checked before use.
 */
#include "playback/MediaPlayerControlUnit.h"

#include "oflash/FlashComponentUnit.h"
#include "playback/MediaPlayerUnit.h"
#include "playback/RateControlUnit.h"
#include "settings/LMSetVideoInfoUnit.h"
#include "settings/SamplingParameterUnit.h"

#include <algorithm>
#include <cctype>
#include <filesystem>

// The media types are filled before any file is opened; since MediaKind starts as Flash, both
// types are offered.
TMediaPlayerControl::TMediaPlayerControl(TWiring Wiring) : w_(std::move(Wiring)) {
    FillMediaTypes();
    UpdateActions();
}

// A "swf" extension in any case gives Flash, any other non-blank extension gives Video, and no
// extension gives None; for example, "a.SWF" gives Flash, "clip.avi" gives Video and "readme"
// gives None.
TMediaKind TMediaPlayerControl::GetMediaKind(const std::string& FileName) {
    std::string ext = std::filesystem::path(FileName).extension().string();
    if (!ext.empty() && ext.front() == '.')
        ext.erase(0, 1);
    std::string lower = ext;
    std::transform(lower.begin(), lower.end(), lower.begin(),
                   [](unsigned char c) { return char(std::tolower(c)); });
    if (lower == "swf")
        return TMediaKind::Flash;
    if (ext.find_first_not_of(" \t") != std::string::npos)
        return TMediaKind::Video;
    return TMediaKind::None;
}

std::string TMediaPlayerControl::CurrentFile() {
    // The profile is fetched on every call rather than kept, so a replaced model set is never read
    // through a stale pointer.
    TLMSetVideoInfo* profile = w_.Profile ? w_.Profile() : nullptr;
    return profile ? profile->GetCurrentFile() : std::string();
}

template <typename Operation>
bool TMediaPlayerControl::Perform(TPlayState NewState, TPlayButtonKind Button, Operation Op) {
    // The new state is set before the operation runs and is restored if it fails; with MediaKind
    // None, the operation never runs and the call fails.
    const TPlayState old = PlayState;
    PlayState = NewState;
    bool ok = MediaKind != TMediaKind::None && Op();
    if (ok)
        SetPlayButton(Button);
    else
        PlayState = old;
    UpdateActions();
    return ok;
}

// A Flash movie plays when the player loaded it; a file that merely exists is not
// enough, and the player's reason reaches the user.
bool TMediaPlayerControl::FlashPlay() {
    if (!w_.Flash)
        return false;
    // A movie that is already loaded is not loaded again, so playing resumes that movie instead of
    // reloading it.
    bool loaded = w_.Flash->GetMovie() == FileName || w_.Flash->SetMovie(FileName);
    if (!loaded) {
        std::string reason;
        // Only the SWF player control reports a reason; for any other control, or an empty reason,
        // the generic message below is shown.
        if (auto* swf = dynamic_cast<TSwfPlayerControl*>(w_.Flash->Flash))
            reason = swf->LastError();
        if (reason.empty())
            reason = FileName + ": the Flash movie cannot be loaded";
        if (w_.Window)
            w_.Window->ShowText(reason);
        return false;
    }
    w_.Flash->Play();
    return true;
}

bool TMediaPlayerControl::VideoPlay() {
    TVideoPlayerBase* player = w_.Video ? w_.Video->Player() : nullptr;
    if (!player)
        return false;
    // For TMediaPlayer, the first Play on a file only opens it and still returns true, and
    // FitPicture then sizes the picture from the opened file.
    bool ok = player->Play();
    if (ok)
        player->FitPicture();
    return ok;
}

bool TMediaPlayerControl::Play() {
    return Perform(TPlayState::Playing, TPlayButtonKind::Pause,
                   [this] { return MediaKind == TMediaKind::Flash ? FlashPlay() : VideoPlay(); });
}

bool TMediaPlayerControl::Continue() {
    return Perform(TPlayState::PlayingAgain, TPlayButtonKind::Pause, [this] {
        if (MediaKind == TMediaKind::Flash) {
            if (w_.Flash)
                w_.Flash->Play();
            // For Flash, success means only that a component is wired.
            return w_.Flash != nullptr;
        }
        TVideoPlayerBase* player = w_.Video ? w_.Video->Player() : nullptr;
        return player && player->Resume();
    });
}

bool TMediaPlayerControl::Pause() {
    return Perform(TPlayState::Paused, TPlayButtonKind::Continue, [this] {
        if (MediaKind == TMediaKind::Flash) {
            if (w_.Flash)
                w_.Flash->Pause();
            return w_.Flash != nullptr;
        }
        TVideoPlayerBase* player = w_.Video ? w_.Video->Player() : nullptr;
        return player && player->Pause();
    });
}

bool TMediaPlayerControl::Stop() {
    // Stopping when already stopped, or in state 0, succeeds without touching the player or the
    // window's actions.
    if (PlayState == TPlayState::Stopped || int(PlayState) == 0)
        return true;
    return Perform(TPlayState::Stopped, TPlayButtonKind::Play, [this] {
        if (MediaKind == TMediaKind::Flash) {
            if (w_.Flash) {
                // A Flash movie stops by rewinding and pausing, and the step counts as done
                // whenever the profile names a file.
                w_.Flash->Rewind();
                w_.Flash->Pause();
            }
            return !CurrentFile().empty();
        }
        TVideoPlayerBase* player = w_.Video ? w_.Video->Player() : nullptr;
        return player && player->Stop();
    });
}

bool TMediaPlayerControl::Rewind() {
    // Unlike the Perform commands, the state becomes Stopped even when the rewind fails or no
    // medium is open; the play button is reset only for a video.
    PlayState = TPlayState::Stopped;
    bool ok = false;
    if (MediaKind == TMediaKind::Video) {
        TVideoPlayerBase* player = w_.Video ? w_.Video->Player() : nullptr;
        ok = player && player->Rewind();
        SetPlayButton(TPlayButtonKind::Play);
    } else if (MediaKind == TMediaKind::Flash) {
        if (w_.Flash)
            w_.Flash->Rewind();
        ok = true;
    }
    UpdateActions();
    return ok;
}

void TMediaPlayerControl::PlayCommand() {
    switch (PlayState) {
    case TPlayState::Stopped:
        Play();
        break;
    case TPlayState::Playing:
    case TPlayState::PlayingAgain:
        Pause();
        break;
    case TPlayState::Paused:
        Continue();
        break;
    // With no medium, the command does nothing.
    case TPlayState::None:
        break;
    default:
        Play(); // a state of 0 counts as stopped
        break;
    }
}

void TMediaPlayerControl::MediaEnded(bool Value) {
    // A false report is ignored.
    if (!Value)
        return;
    PlayState = TPlayState::Stopped;
    UpdateActions();
    SetPlayButton(TPlayButtonKind::Play);
}

void TMediaPlayerControl::UpdateActions() {
    if (!w_.Window)
        return;
    // Play, Pause and Continue are enabled in every state except None; Stop is enabled only while
    // playing, playing again or paused.
    const bool play = PlayState != TPlayState::None;
    w_.Window->EnableAction(TPlayAction::Play, play);
    w_.Window->EnableAction(TPlayAction::Pause, play);
    w_.Window->EnableAction(TPlayAction::Continue, play);
    w_.Window->EnableAction(TPlayAction::Stop, PlayState == TPlayState::Playing ||
                                                   PlayState == TPlayState::Paused ||
                                                   PlayState == TPlayState::PlayingAgain);
}

// Nothing is filled while no window is wired or the media kind is None.
void TMediaPlayerControl::FillMediaTypes() {
    if (!w_.Window || MediaKind == TMediaKind::None)
        return;
    // A movie can go either way: the kind the author chose stays (OAVI when none was).
    if (MediaKind == TMediaKind::Flash)
        w_.Window->FillMediaTypes({MediaTypeOFlash, MediaTypeOAVI},
                                  w_.Window->CurrentMediaType() == MediaTypeOFlash ? 0 : 1);
    else
        w_.Window->FillMediaTypes({MediaTypeOAVI}, 0);
}

void TMediaPlayerControl::SetPlayButton(TPlayButtonKind Kind) {
    if (w_.Window)
        w_.Window->SetPlayButton(Kind);
}

void TMediaPlayerControl::ShowVideoArea() {
    if (!w_.Sampling || !w_.Sampling->TakeVideoArea() || !w_.Window)
        return;
    const TAreaRect& a = w_.Sampling->OAVISimplingArea;
    // The area is stored as a width and height but shown as right and bottom edges; Left 10 with
    // Width 100 shows a right edge of 110.
    w_.Window->ShowSamplingArea(a.Left, a.Top, a.Left + a.Width, a.Top + a.Height);
}

void TMediaPlayerControl::OpenMedia() {
    // The previous source is stopped before FileName changes, so Stop acts on the old medium.
    Stop();
    FileName = CurrentFile();
    if (w_.Window)
        w_.Window->SwitchRectToolOff();
    MediaKind = GetMediaKind(FileName);
    FillMediaTypes();
    if (w_.MediaOpened)
        w_.MediaOpened(MediaKind);

    if (MediaKind == TMediaKind::Flash) {
        // Opening a movie frees the video player and its capture objects.
        if (w_.Video)
            w_.Video->ReleaseObjects();
        if (w_.Window)
            w_.Window->ShowFlashHost(true);
        if (w_.Rate) {
            w_.Rate->SetEnabled(true);
            w_.Rate->SetVisible(true);
        }
        if (w_.Window)
            w_.Window->InitSamplingRect();
        if (w_.SetMediaFileName)
            w_.SetMediaFileName(FileName);
        Play();
        if (w_.Window)
            w_.Window->InitSamplingRect();
        if (w_.Rate)
            w_.Rate->LoadMovie(FileName);
    } else if (MediaKind == TMediaKind::Video) {
        if (w_.Video && w_.Video->Player())
            w_.Video->Player()->ClearPicture();
        if (w_.Rate) {
            w_.Rate->SetEnabled(false);
            w_.Rate->SetVisible(false);
        }
        // The Flash player is stopped and emptied so that the video alone uses the play area.
        if (w_.Flash) {
            if (w_.Flash->Flash)
                w_.Flash->Flash->StopPlay();
            w_.Flash->SetMovie("");
        }
        if (w_.Window)
            w_.Window->ShowFlashHost(false);
        TVideoPlayerBase* player = w_.Video ? w_.Video->PrepareVideo(FileName) : nullptr;
        if (player)
            player->SetShowTrackBar(true);
        // Play opens the new file, and after the short wait Rewind leaves it stopped at its first
        // frame, with the Play button showing.
        Play();
        if (w_.Wait)
            w_.Wait(10);
        Rewind();
        if (w_.Window)
            w_.Window->InitSamplingRect();
        ShowVideoArea();
    }
}

// Unlike OpenMedia, this neither stops the previous source nor refills the media types nor tells
// the conversion controller.
void TMediaPlayerControl::OpenNextMedia() {
    FileName = CurrentFile();
    MediaKind = GetMediaKind(FileName);
    if (MediaKind == TMediaKind::Video) {
        // The existing player is cleared (its file closed) and reused; a new one is prepared only
        // when none exists.
        TVideoPlayerBase* player = w_.Video ? w_.Video->Player() : nullptr;
        if (player)
            player->ClearPicture();
        if (w_.Flash && w_.Flash->Flash)
            w_.Flash->Flash->StopPlay();
        if (!player && w_.Video)
            player = w_.Video->PrepareVideo(FileName);
        if (player)
            player->FileName = FileName; // the previous file's player is reused
        Play();
        if (w_.Wait)
            w_.Wait(10);
        Rewind();
        if (w_.Window)
            w_.Window->InitSamplingRect();
        ShowVideoArea();
    } else if (MediaKind == TMediaKind::Flash) {
        if (w_.Window)
            w_.Window->InitSamplingRect();
        if (w_.SetMediaFileName)
            w_.SetMediaFileName(FileName);
        Play();
        if (w_.Window)
            w_.Window->InitSamplingRect();
        if (w_.Rate)
            w_.Rate->LoadMovie(FileName);
    }
}
