#pragma once
// Before a recording run: selects the recording input that hears what the program plays
// ("Stereo Mix", or "立体声混音" as a Chinese system names it) and sets the recording
// volume. The selection stays in force in the inputs until changed.

#include <string>

namespace omm::audio {
class RecordingInputs;
}

class TSoundCardRecordControl {
public:
    explicit TSoundCardRecordControl(omm::audio::RecordingInputs& Inputs) : Inputs_(Inputs) {}

    int Volume = 80;

    // Selects the first input named exactly "Stereo Mix" or "立体声混音" (an input of
    // neither name keeps the current selection), then sets the volume either way.
    // Returns whether such an input was found.
    bool SelectStereoMix();

private:
    omm::audio::RecordingInputs& Inputs_;
};
