#pragma once
// The sound of a live capture: one MP3 recording of what the program plays ("Stereo
// Mix"), started, paused and stopped with the pictures. Sources of the batch bring their
// own sound and record nothing.

#include "sound/Record_MP3PlayerUnit.h"

#include <memory>
#include <string>

class TMP3SoundControl {
public:
    explicit TMP3SoundControl(omm::audio::RecordingInputs& Inputs) : Inputs_(Inputs) {}
    ~TMP3SoundControl() { Release(); }
    TMP3SoundControl(const TMP3SoundControl&) = delete;
    TMP3SoundControl& operator=(const TMP3SoundControl&) = delete;

    // Whether the current source is captured live (not an entry of the batch).
    bool NeedsRecording = true;
    int Volume = 80; // the OAVIVolume setting

    // Selects "Stereo Mix" at Volume.
    void SelectInput();
    // Makes a fresh recorder.
    void Prepare();
    // Records into File. False with LastError when the sound device cannot start.
    bool Start(const std::string& File);
    void Pause();
    void Resume();
    // Completes the MP3 file. False with LastError when it could not be saved.
    bool Stop();
    // Stops a running recording and frees the recorder.
    void Release();

    std::string FileName;
    std::string LastError;

private:
    omm::audio::RecordingInputs& Inputs_;
    std::unique_ptr<TRecord_MP3Player> Recorder_;
};
