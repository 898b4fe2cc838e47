/*
 * Pause and resume for session-based recorders, done under the lock shared with the input's sample
 * callback.
 */
#include "sound/RecordUnit.h"

#include "platform/audio/RecordingInputs.h"

TSessionRecord::TSessionRecord(omm::audio::RecordingInputs& Inputs) : TRecord(Inputs) {}

TSessionRecord::~TSessionRecord() = default;

void TSessionRecord::Pause() {
    std::lock_guard Lock(Mutex_);
    // The Paused_ flag makes a repeated pause or resume do nothing.
    if (Session_ && !Paused_) {
        Session_->Pause();
        Paused_ = true;
    }
}

void TSessionRecord::Resume() {
    std::lock_guard Lock(Mutex_);
    if (Session_ && Paused_) {
        Session_->Resume();
        Paused_ = false;
    }
}
