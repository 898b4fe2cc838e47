/*
 * Forwards recording calls to the MP3 or the WAV recorder, asking Chosen on every call; Start
 * first copies FileName to whichever recorder is chosen.
 */
#include "sound/RecordControlUnit.h"

TRecordControl::TRecordControl(omm::audio::RecordingInputs& Inputs,
                               std::function<bool()> SoundAsMP3)
    : MP3Recorder(Inputs), WaveRecorder(Inputs), SoundAsMP3_(std::move(SoundAsMP3)) {}

TRecord& TRecordControl::Chosen() {
    // With no flag function given, MP3 is used.
    if (UsesMP3())
        return MP3Recorder;
    return WaveRecorder;
}

bool TRecordControl::Start() {
    TRecord& Recorder = Chosen();
    Recorder.FileName = FileName;
    return Recorder.Start();
}

bool TRecordControl::Stop() {
    return Chosen().Stop();
}

void TRecordControl::Pause() {
    Chosen().Pause();
}

void TRecordControl::Resume() {
    Chosen().Resume();
}
