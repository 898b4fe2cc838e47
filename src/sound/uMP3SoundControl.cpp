/*
 * Wraps one TRecord_MP3Player for a live capture: Prepare replaces any recorder with a fresh one,
 * and Start, Pause, Resume and Stop forward to it. With NeedsRecording false, every call does
 * nothing, and Start and Stop report success.
 */
#include "sound/uMP3SoundControl.h"

#include "sound/SoundCardRecordControlUnit.h"

void TMP3SoundControl::SelectInput() {
    if (!NeedsRecording)
        return;
    TSoundCardRecordControl Card(Inputs_);
    Card.Volume = Volume;
    Card.SelectStereoMix();
}

void TMP3SoundControl::Prepare() {
    if (!NeedsRecording)
        return;
    Release();
    Recorder_ = std::make_unique<TRecord_MP3Player>(Inputs_);
}

bool TMP3SoundControl::Start(const std::string& File) {
    // Without a prior Prepare there is no recorder, so Start reports success without recording
    // anything.
    if (!NeedsRecording || !Recorder_)
        return true;
    FileName = File;
    Recorder_->FileName = File;
    if (!Recorder_->Start()) {
        LastError = Recorder_->LastError();
        return false;
    }
    return true;
}

void TMP3SoundControl::Pause() {
    if (NeedsRecording && Recorder_)
        Recorder_->Pause();
}

void TMP3SoundControl::Resume() {
    if (NeedsRecording && Recorder_)
        Recorder_->Resume();
}

bool TMP3SoundControl::Stop() {
    if (!NeedsRecording || !Recorder_)
        return true;
    if (!Recorder_->Stop()) {
        LastError = Recorder_->LastError();
        return false;
    }
    return true;
}

void TMP3SoundControl::Release() {
    Recorder_.reset(); // a running recording is stopped and its file completed
}
