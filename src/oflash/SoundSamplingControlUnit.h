#pragma once
// The sound sampler: records the movie's sound through the recorder of the model and
// cuts it into segments of a fixed length on the run's clock. Clip mode closes each
// segment's clip "<n>_0.Mp3" (".Wav" for the WAV models) and opens the next at every cut
// while the movie stands still; continuous mode records one "Sound.mp3" ("Sound.Wav")
// and only marks the cuts. Every finished segment is reported with WM_SOUNDSAMPLED.
//
// A cut runs to its end before anything else touches the sampler: a stop or pause that
// arrives while it runs (from the report's receiver, say) is carried out after it, so a
// segment is never reported twice and no clip is opened after the run has ended.

#include "oflash/RunClockUnit.h"
#include "oflash/SoundReturnPathUnit.h"
#include "sound/RecordControlUnit.h"

#include <functional>
#include <string>
#include <vector>

class TFlashComponent;

class TSoundSamplingControl {
public:
    TSoundSamplingControl(TRunClock& Clock, TFlashComponent& Flash,
                          omm::audio::RecordingInputs& Inputs, std::function<bool()> SoundAsMP3);
    ~TSoundSamplingControl();

    int Interval = 0;
    int SegmentIndex = 0;
    std::string SoundFolder;
    bool Continuous = false; // bound by SetTimerHandler
    TRecordControl Recorder;
    TSoundReturnPath ReturnPath;
    bool ResumeMovie = true;

    std::function<void(const TSoundReturnPath&)> WM_SOUNDSAMPLED;
    // Told when the recorder cannot start or save; the sampler stands still after it.
    std::function<void(const std::string&)> OnFailure;
    // Answers the continuous-mode setting at the time SetTimerHandler is called.
    std::function<bool()> AlwaysSoundSimpling;

    void SetTimerHandler();
    bool Start();
    void Stop();
    void Pause();
    void Resume();
    void RotateTick();
    void MarkTick();
    bool StartClip();
    bool StartWhole();
    void ReportSegment();

    std::string GetClipFileName() const;
    std::string GetWholeFileName() const;
    bool Running() const { return Running_; }
    // Runs Command now, or once the cut in progress is done.
    void AfterCut(std::function<void()> Command);
    bool InCut() const { return InCut_; }
    // Milliseconds of sound the last finished clip (or the continuous file) holds.
    long long LastClipMs() const { return LastClipMs_; }
    long long TotalRecordedMs() const { return TotalMs_; }

private:
    void TimerOn();
    void TimerOff();
    bool StopRecorder();
    void Fail(const std::string& Why);

    TRunClock& Clock_;
    TFlashComponent& Flash_;
    TRunClock::TimerId Timer_ = 0;
    bool Running_ = false;
    bool Paused_ = false;
    bool InCut_ = false;
    bool Failed_ = false;
    std::vector<std::function<void()>> Deferred_;
    long long LastClipMs_ = 0;
    long long TotalMs_ = 0;
};
