#pragma once
// The abstract sound-card recorder: a file name and Start/Stop. The recorders record the
// selected input of RecordingInputs (the program's mixer through "Stereo Mix", or a
// capture device) and write their file under a temporary name beside the target, renamed
// over it when Stop completes it.

#include <QtGlobal>
#include <memory>
#include <mutex>
#include <string>

namespace omm::audio {
class RecordingInputs;
class RecordingSession;
} // namespace omm::audio

// The texts shown when a recorder fails; the first ends in a full-width "！", the second
// in an ASCII "!".
inline constexpr const char* RecordStartFailedText =
    QT_TRANSLATE_NOOP("Sound", "声音设备初始化失败！");
inline constexpr const char* RecordSaveFailedText = QT_TRANSLATE_NOOP("Sound", "保存声音文件出错!");

class TRecord {
public:
    explicit TRecord(omm::audio::RecordingInputs& Inputs) : Inputs_(Inputs) {}
    virtual ~TRecord() = default;
    TRecord(const TRecord&) = delete;
    TRecord& operator=(const TRecord&) = delete;

    // Path of the file the next Start records into.
    std::string FileName;

    // False when recording could not start; LastError then holds the start failure text
    // followed by the file and the reason. Nothing is recorded then.
    virtual bool Start() { return true; }
    // Completes and closes the file. False when it could not be saved (LastError holds
    // the save failure text, the file and the reason). Does nothing when not recording.
    virtual bool Stop() { return true; }
    virtual void Pause() {}
    virtual void Resume() {}
    virtual bool Recording() const { return false; }
    // Sample frames handed to the file by the current or last recording.
    virtual long long FramesRecorded() const { return 0; }
    virtual int SampleRate() const { return 0; }

    const std::string& LastError() const { return LastError_; }

protected:
    omm::audio::RecordingInputs& Inputs_;
    std::string LastError_;
};

// A recorder that records through a session of the selected input. The input's thread
// hands the samples over while the owner pauses, resumes or asks, hence the lock.
class TSessionRecord : public TRecord {
public:
    explicit TSessionRecord(omm::audio::RecordingInputs& Inputs);
    ~TSessionRecord() override;

    void Pause() override;
    void Resume() override;
    bool Recording() const override { return Session_ != nullptr; }

protected:
    std::unique_ptr<omm::audio::RecordingSession> Session_;
    mutable std::mutex Mutex_;
    bool Paused_ = false;
};
