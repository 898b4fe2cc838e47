#pragma once
// Everything one OFlash conversion runs on when no window provides it: a player, a mixer
// with its "Stereo Mix" input, the Flash host over the player, the resource list and the
// run's clock. The command line, the tests and the benchmarks use it; the window wires
// its own player and mixer into a TOFlashRunContext instead.

#include "oflash/FlashComponentUnit.h"
#include "oflash/FlashResManagerUnit.h"
#include "oflash/RunClockUnit.h"
#include "oflash/TakeoutResControlUnit.h"
#include "platform/audio/AudioMixer.h"
#include "platform/audio/RecordingInputs.h"
#include "platform/swf/SwfPlayer.h"

#include <memory>

enum class TOFlashClockKind : uint8_t {
    // The player's own clock: frames and sound as fast as the machine allows.
    Movie,
    // Real time, as the window plays the movie (sound to the output device if any).
    RealTime,
};

class TOFlashJob {
public:
    explicit TOFlashJob(TOFlashClockKind Kind);
    ~TOFlashJob();
    TOFlashJob(const TOFlashJob&) = delete;
    TOFlashJob& operator=(const TOFlashJob&) = delete;

    TOFlashClockKind Kind() const { return Kind_; }
    omm::swf::SwfPlayer& Player() { return *Player_; }
    omm::audio::AudioMixer& Mixer() { return *Mixer_; }
    omm::audio::RecordingInputs& Inputs() { return *Inputs_; }
    TFlashComponent& Flash() { return Flash_; }
    TFlashResManager& Resources() { return Resources_; }
    TRunClock& Clock() { return *Clock_; }
    // Frames the movie clock has entered (0 on the real-time clock).
    long long FramesEntered() const;

    TOFlashRunContext Context(TSystemParameter& System);

private:
    TOFlashClockKind Kind_;
    std::unique_ptr<omm::audio::AudioMixer> Mixer_;
    std::unique_ptr<omm::audio::RecordingInputs> Inputs_;
    std::unique_ptr<omm::swf::SwfPlayer> Player_;
    std::unique_ptr<TSwfPlayerControl> Control_;
    TFlashComponent Flash_;
    TFlashResManager Resources_;
    std::unique_ptr<TRunClock> Clock_;
};
