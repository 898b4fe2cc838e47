/*
 * Drives the recorder and a repeating SoundCut timer on the run clock. Start opens a clip or the
 * whole file, starts the movie and arms the timer. Each tick either rotates the clip while the
 * movie is halted (clip mode) or only marks a cut (continuous mode). Stop, Pause and Resume go
 * through AfterCut, so they wait for a running cut. A failure sets Failed_, stops the timer and
 * calls OnFailure.
 */
#include "oflash/SoundSamplingControlUnit.h"

#include "oflash/FlashComponentUnit.h"

TSoundSamplingControl::TSoundSamplingControl(TRunClock& Clock, TFlashComponent& Flash,
                                             omm::audio::RecordingInputs& Inputs,
                                             std::function<bool()> SoundAsMP3)
    : Recorder(Inputs, std::move(SoundAsMP3)), Clock_(Clock), Flash_(Flash) {}

TSoundSamplingControl::~TSoundSamplingControl() {
    TimerOff();
}

void TSoundSamplingControl::TimerOn() {
    TimerOff();
    // Continuous is read at each tick, not when the timer is armed.
    Timer_ = Clock_.StartTimer(Interval, TClockOrder::SoundCut,
                               [this] { Continuous ? MarkTick() : RotateTick(); });
}

void TSoundSamplingControl::TimerOff() {
    // 0 stands for no timer; the clocks hand out ids from 1.
    if (Timer_ != 0)
        Clock_.StopTimer(Timer_);
    Timer_ = 0;
}

void TSoundSamplingControl::SetTimerHandler() {
    Continuous = AlwaysSoundSimpling && AlwaysSoundSimpling();
}

std::string TSoundSamplingControl::GetClipFileName() const {
    const bool Mp3 = Recorder.UsesMP3();
    // For example, folder "/s", segment 4 and WAV give "/s/4_0.Wav".
    return SoundFolder + "/" + std::to_string(SegmentIndex) + "_0" + (Mp3 ? ".Mp3" : ".Wav");
}

std::string TSoundSamplingControl::GetWholeFileName() const {
    const bool Mp3 = Recorder.UsesMP3();
    return SoundFolder + "/" + (Mp3 ? "Sound.mp3" : "Sound.Wav");
}

void TSoundSamplingControl::Fail(const std::string& Why) {
    Failed_ = true;
    TimerOff();
    if (OnFailure)
        OnFailure(Why);
}

bool TSoundSamplingControl::StartClip() {
    Recorder.FileName = GetClipFileName();
    if (!Recorder.Start()) {
        Fail(Recorder.LastError());
        return false;
    }
    return true;
}

bool TSoundSamplingControl::StartWhole() {
    Recorder.FileName = GetWholeFileName();
    if (!Recorder.Start()) {
        Fail(Recorder.LastError());
        return false;
    }
    return true;
}

bool TSoundSamplingControl::StopRecorder() {
    TRecord& Chosen = Recorder.Chosen();
    // Read before Stop, which ends the recording.
    const bool WasRecording = Chosen.Recording();
    if (!Recorder.Stop()) {
        Fail(Recorder.LastError());
        return false;
    }
    if (WasRecording && Chosen.SampleRate() > 0) {
        // For example, 88200 frames at 44100 Hz give 2000 ms.
        LastClipMs_ = Chosen.FramesRecorded() * 1000 / Chosen.SampleRate();
        TotalMs_ += LastClipMs_;
    }
    return true;
}

void TSoundSamplingControl::ReportSegment() {
    ReturnPath.SoundPath = GetClipFileName();
    ReturnPath.SegmentIndex = SegmentIndex;
    if (WM_SOUNDSAMPLED)
        WM_SOUNDSAMPLED(ReturnPath);
}

bool TSoundSamplingControl::Start() {
    Failed_ = false;
    Paused_ = false;
    Deferred_.clear();
    LastClipMs_ = TotalMs_ = 0;
    if (!(Continuous ? StartWhole() : StartClip()))
        return false;
    Running_ = true;
    // The movie starts from its first frame together with the recording (stepping it one
    // frame first would shift the whole timeline by one frame and lose its first picture).
    Flash_.Play();
    TimerOn();
    return true;
}

void TSoundSamplingControl::AfterCut(std::function<void()> Command) {
    if (InCut_)
        Deferred_.push_back(std::move(Command));
    else
        Command();
}

void TSoundSamplingControl::RotateTick() {
    if (!Running_ || Failed_)
        return;
    InCut_ = true;
    // The timer is re-armed only after the new clip opens, so the next cut is a full interval
    // after it.
    TimerOff();
    ResumeMovie = Flash_.IsPlaying();
    if (ResumeMovie && Flash_.Flash)
        Flash_.Flash->StopPlay();
    if (StopRecorder()) {
        ReportSegment();
        ++SegmentIndex;
        // If the next clip fails, Fail has already stopped the timer and the movie stays halted.
        if (StartClip()) {
            if (ResumeMovie)
                Flash_.Play();
            TimerOn();
        }
    }
    // Deferred commands run only after InCut_ is cleared, so they act at once instead of queuing
    // again.
    InCut_ = false;
    auto Commands = std::move(Deferred_);
    Deferred_.clear();
    for (auto& Command : Commands)
        Command();
}

void TSoundSamplingControl::MarkTick() {
    if (!Running_ || Failed_)
        return;
    InCut_ = true;
    // Continuous mode leaves the recording running and only reports the segment.
    ReportSegment();
    ++SegmentIndex;
    InCut_ = false;
    auto Commands = std::move(Deferred_);
    Deferred_.clear();
    for (auto& Command : Commands)
        Command();
}

void TSoundSamplingControl::Stop() {
    AfterCut([this] {
        if (!Running_)
            return;
        Running_ = false;
        TimerOff();
        const bool WasPaused = Paused_;
        Paused_ = false;
        // A failed recorder has already ended the run; its segment has no clip to report.
        if (!StopRecorder() || Failed_)
            return;
        // A pause already reported its segment; in continuous mode the stop closes the
        // paused recording, whose file would otherwise never be completed.
        if (!WasPaused)
            ReportSegment();
    });
}

void TSoundSamplingControl::Pause() {
    AfterCut([this] {
        if (!Running_ || Paused_ || Failed_)
            return;
        Paused_ = true;
        TimerOff();
        // Continuous mode keeps its one file open; clip mode closes the current clip.
        if (Continuous) {
            Recorder.Pause();
        } else if (!StopRecorder()) {
            return;
        }
        ReportSegment();
        // The index moves on at the pause, so Resume opens the next clip.
        ++SegmentIndex;
    });
}

void TSoundSamplingControl::Resume() {
    AfterCut([this] {
        if (!Running_ || !Paused_ || Failed_)
            return;
        Paused_ = false;
        if (Continuous)
            Recorder.Resume();
        else if (!StartClip())
            return;
        TimerOn();
    });
}
