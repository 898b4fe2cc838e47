#pragma once
// The face of the sound sampler that the resource collector uses: the start values of a
// run, the choice of the recording input, and start, stop, pause and resume passed on to
// the control. It runs no thread of its own.

#include "oflash/SoundSamplingControlUnit.h"
#include "sound/SoundCardRecordControlUnit.h"

class TSoundSamplingThread {
public:
    TSoundSamplingThread(TRunClock& Clock, TFlashComponent& Flash,
                         omm::audio::RecordingInputs& Inputs, std::function<bool()> SoundAsMP3)
        : Control(Clock, Flash, Inputs, std::move(SoundAsMP3)), Inputs_(Inputs) {}

    int Interval = 0;
    int SegmentIndex = 0;
    int Volume = 80; // the Volume setting, handed to the input selection
    TSoundSamplingControl Control;

    // The recording input that hears the program's own sound, at the set volume.
    void SelectRecordingInput() {
        TSoundCardRecordControl Card(Inputs_);
        Card.Volume = Volume;
        Card.SelectStereoMix();
    }
    bool Start() {
        SelectRecordingInput();
        Control.SetTimerHandler();
        Control.Interval = Interval;
        Control.SegmentIndex = SegmentIndex;
        return Control.Start();
    }
    void Stop() { Control.Stop(); }
    void Pause() { Control.Pause(); }
    void Resume() { Control.Resume(); }

private:
    omm::audio::RecordingInputs& Inputs_;
};
