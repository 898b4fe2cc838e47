#pragma once
// Holds one recorder of each kind and sends every call to the one the current model
// needs: MP3 for most models, WAV for LM17, LM23 and LM24. The choice is made afresh at
// every call from the sound-format flag of the script settings.

#include "sound/Record_MP3PlayerUnit.h"
#include "sound/Record_MediaPlayerUnit.h"

#include <functional>

class TRecordControl {
public:
    // SoundAsMP3 answers the script settings' sound-format flag at the time of the call.
    TRecordControl(omm::audio::RecordingInputs& Inputs, std::function<bool()> SoundAsMP3);

    std::string FileName;
    TRecord_MP3Player MP3Recorder;
    TRecord_MediaPlayer WaveRecorder;

    bool Start();
    bool Stop();
    void Pause();
    void Resume();
    TRecord& Chosen();
    // Whether the next call goes to the MP3 recorder.
    bool UsesMP3() const { return !SoundAsMP3_ || SoundAsMP3_(); }
    const std::string& LastError() { return Chosen().LastError(); }

private:
    std::function<bool()> SoundAsMP3_;
};
