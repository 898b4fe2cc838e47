/*
 * Adapts the project's SWF player to the TFlashControl interface, with the movie's event sounds
 * played through an audio mixer. It also wraps any such control in TFlashComponent, which turns
 * every call into a no-op or a false or empty answer while no control is set, and which keeps a
 * zoom level in percent. EnlargeStep resets the player to natural size before each zoom, so a
 * level always maps to the same view. SetZoomLevel below 100 zooms relative to whatever the player
 * shows.
 */
#include "oflash/FlashComponentUnit.h"

#include "platform/audio/AudioMixer.h"
#include "platform/audio/SwfSoundPlayback.h"
#include "platform/swf/SwfPlayer.h"

namespace {
// ZoomLevel is capped here. The player is asked for MaxZoomLevel - ZoomLevel, so a higher level
// gives a smaller argument and a stronger enlargement.
constexpr int32_t MaxZoomLevel = 100;
// This is the smallest positive zoom argument, used once the level reaches the cap. Zoom(0) would
// restore the natural size instead.
constexpr int StrongestZoom = 1;
} // namespace

// ---------------------------------------------------------------------------------------

TSwfPlayerControl::TSwfPlayerControl(omm::swf::SwfPlayer& player, omm::audio::AudioMixer& mixer)
    : player_(player), sound_(std::make_unique<omm::audio::SwfSoundPlayback>(player, mixer)) {}

// Plays the movie's sound through the process-wide mixer instance.
TSwfPlayerControl::TSwfPlayerControl(omm::swf::SwfPlayer& player)
    : TSwfPlayerControl(player, omm::audio::AudioMixer::instance()) {}

TSwfPlayerControl::~TSwfPlayerControl() = default;

std::string TSwfPlayerControl::LastError() const {
    return player_.LastError().toStdString();
}
std::string TSwfPlayerControl::Movie() const {
    return player_.Movie().toStdString();
}
bool TSwfPlayerControl::SetMovie(const std::string& path) {
    return player_.SetMovieFile(path);
}
int64_t TSwfPlayerControl::SoundMsLeft() const {
    // Answers 0 when there is no sound playback object.
    return sound_ ? sound_->EventSoundMsLeft() : 0;
}
int TSwfPlayerControl::FrameNum() const {
    return player_.FrameNum();
}
void TSwfPlayerControl::SetFrameNum(int frame) {
    player_.SetFrameNum(frame);
}
int TSwfPlayerControl::TotalFrames() const {
    return player_.TotalFrames();
}
bool TSwfPlayerControl::Playing() const {
    return player_.Playing();
}
void TSwfPlayerControl::SetLoop(bool loop) {
    player_.SetLoop(loop);
}
void TSwfPlayerControl::Play() {
    player_.Play();
}
void TSwfPlayerControl::StopPlay() {
    player_.StopPlay();
}
void TSwfPlayerControl::Rewind() {
    player_.Rewind();
}
void TSwfPlayerControl::Forward() {
    player_.Forward();
}
bool TSwfPlayerControl::IsPlaying() const {
    return player_.IsPlaying();
}
void TSwfPlayerControl::Zoom(int percent) {
    player_.Zoom(percent);
}

// ---------------------------------------------------------------------------------------

bool TFlashComponent::SetMovie(const std::string& Path) {
    return Flash != nullptr && Flash->SetMovie(Path);
}

std::string TFlashComponent::GetMovie() const {
    return Flash ? Flash->Movie() : std::string();
}

void TFlashComponent::Play() {
    if (Flash)
        Flash->Play();
}

void TFlashComponent::Pause() {
    if (Flash && Flash->IsPlaying())
        Flash->StopPlay();
}

void TFlashComponent::Rewind() {
    if (Flash)
        Flash->Rewind();
}

void TFlashComponent::StepForward() {
    if (Flash)
        Flash->Forward();
}

bool TFlashComponent::IsPlaying() const {
    return Flash != nullptr && Flash->Playing();
}

bool TFlashComponent::AtLastFrame() const {
    // FrameNum counts from 0, so a movie of 10 frames stands on its last frame when FrameNum is 9.
    return Flash != nullptr && Flash->TotalFrames() == Flash->FrameNum() + 1;
}

void TFlashComponent::SetLoop(bool Flag) {
    if (Flash)
        Flash->SetLoop(Flag);
}

bool TFlashComponent::HasMovie() const {
    // A loaded control with an empty movie path counts as having no movie.
    return Flash != nullptr && !Flash->Movie().empty();
}

void TFlashComponent::ResetZoom() {
    if (!HasMovie())
        return;
    Flash->Zoom(0);
    ZoomLevel = 0;
}

void TFlashComponent::EnlargeStep() {
    if (!HasMovie())
        return;
    // With the default step of 5, the first call gives level 5 and Zoom(95), and the second gives
    // level 10 and Zoom(90).
    ZoomLevel += ZoomStep;
    if (ZoomLevel < MaxZoomLevel) {
        // Absolute from the natural size, so steps do not compound.
        Flash->Zoom(0);
        Flash->Zoom(MaxZoomLevel - ZoomLevel);
    } else {
        // At 100 or more the level is held at 100 and the strongest zoom is applied on top of the
        // natural size.
        ZoomLevel = MaxZoomLevel;
        Flash->Zoom(0);
        Flash->Zoom(StrongestZoom);
    }
}

void TFlashComponent::SetZoomLevel(int32_t Percent) {
    if (!HasMovie())
        return;
    // For example, 30 gives Zoom(70) over the current view and records 30. Anything from 100 up
    // restores the natural size and records level 0.
    ZoomLevel = Percent;
    if (Percent >= MaxZoomLevel) {
        Flash->Zoom(0);
        ZoomLevel = 0;
    } else {
        // Relative to the current view: callers wanting an absolute size reset first.
        Flash->Zoom(MaxZoomLevel - Percent);
    }
}
