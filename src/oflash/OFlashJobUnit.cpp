/*
 * Builds one standalone conversion environment: a mixer whose clock follows the chosen kind,
 * recording inputs on that mixer, a SWF player, a control joining player and mixer, the Flash host
 * pointed at that control, and a movie or real-time run clock. Context hands out references to all
 * of these, so they live as long as the job.
 */
#include "oflash/OFlashJobUnit.h"

TOFlashJob::TOFlashJob(TOFlashClockKind Kind) : Kind_(Kind) {
    using omm::audio::AudioMixer;
    AudioMixer::Options Options;
    // The movie clock drives the mixer itself, so the mixer gets a manual clock. The real-time
    // kind lets the mixer run on its own clock.
    Options.clock =
        Kind == TOFlashClockKind::Movie ? AudioMixer::Clock::Manual : AudioMixer::Clock::RealTime;
    Mixer_ = std::make_unique<AudioMixer>(Options);
    Inputs_ = std::make_unique<omm::audio::RecordingInputs>(*Mixer_, false);
    Player_ = std::make_unique<omm::swf::SwfPlayer>();
    Control_ = std::make_unique<TSwfPlayerControl>(*Player_, *Mixer_);
    Flash_.Flash = Control_.get();
    if (Kind == TOFlashClockKind::Movie)
        Clock_ = std::make_unique<TMovieClock>(*Player_, *Mixer_);
    else
        Clock_ = std::make_unique<TRealTimeClock>(*Player_);
}

// Tears down in reverse order of construction: the clock first, then the host's pointer is cleared
// before the control it points to goes.
TOFlashJob::~TOFlashJob() {
    // The sound of the movie stops before the mixer goes.
    Clock_.reset();
    Flash_.Flash = nullptr;
    Control_.reset();
    Player_.reset();
    Inputs_.reset();
    Mixer_.reset();
}

long long TOFlashJob::FramesEntered() const {
    // Only the movie clock counts entered frames.
    if (auto* Movie = dynamic_cast<const TMovieClock*>(Clock_.get()))
        return Movie->FramesEntered();
    return 0;
}

TOFlashRunContext TOFlashJob::Context(TSystemParameter& System) {
    return TOFlashRunContext{*Clock_, *Player_, Flash_, *Inputs_, System, Resources_};
}
