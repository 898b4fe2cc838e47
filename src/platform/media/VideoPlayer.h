#pragma once
// Our video player on FFmpeg. One worker thread per open file demuxes and decodes; each
// video frame is converted to 32-bit RGB and swapped into the VideoPicture at its time,
// under the picture's lock, and the sound goes into the program's mixer as a fed voice,
// so the "Stereo Mix" input records it like every other sound the program plays.
//
// The player is driven from the thread that owns it (the GUI thread). Every command is
// handed to the worker and waited for, so when a call returns the worker has done it:
// after Open, Rewind, Stop or Seek the picture shows the frame asked for. The signals
// come on the owner's thread: frameShown (coalesced, for repainting) and ended, once,
// after the last frame of a file played to its end.

#include "platform/media/VideoPicture.h"

#include <QObject>
#include <QSize>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

namespace omm::audio {
class AudioMixer;
class StreamVoice;
} // namespace omm::audio

namespace omm::media {

class VideoPlayer : public QObject {
    Q_OBJECT
public:
    enum class State { Closed, Stopped, Playing, Paused };

    // The mixer must outlive the player.
    explicit VideoPlayer(audio::AudioMixer& mixer, QObject* parent = nullptr);
    ~VideoPlayer() override;
    VideoPlayer(const VideoPlayer&) = delete;
    VideoPlayer& operator=(const VideoPlayer&) = delete;

    // Opens a file and shows its first frame, stopped. False (player closed, LastError
    // naming the file and the reason) when the file has no video FFmpeg can decode.
    bool Open(const std::string& path);
    void Close();
    bool IsOpen() const { return state_ != State::Closed; }

    // Back to the first frame, shown, stopped.
    bool Rewind();
    // Plays from the current position (from the start again after the end was reached).
    bool Play();
    bool Pause();
    bool Resume();
    // Stops playing and shows the first frame, so the next Play starts from the start.
    bool Stop();
    // Shows the frame at `ms` (clamped to the file); playing goes on if it was playing.
    bool Seek(int64_t ms);

    State GetState() const { return state_; }
    // Time of the frame shown, from the start of the file.
    int64_t PositionMs() const { return position_.load(); }
    int64_t DurationMs() const { return durationMs_; }
    QSize FrameSize() const { return frameSize_; }
    double FrameRate() const { return frameRate_; }
    bool HasSound() const { return hasSound_; }
    const std::string& FileName() const { return fileName_; }
    const std::string& LastError() const { return lastError_; }

    VideoPicture& Picture() { return picture_; }
    const VideoPicture& Picture() const { return picture_; }

Q_SIGNALS:
    void frameShown();
    void ended();

private:
    struct Decoder;
    enum class Command { None, Show, Run, Halt, Quit };
    using Clock = std::chrono::steady_clock;

    bool Send(Command command, int64_t argument = 0);
    void WorkerLoop();
    void Execute(Command command, int64_t argument);
    void ShowAt(int64_t ms);
    void StartSound();
    void StopSound();
    void ShowFrame(int64_t ms);
    void ReachedEnd();
    void PostFrameShown();

    audio::AudioMixer& mixer_;
    uint64_t owner_;
    VideoPicture picture_;
    std::unique_ptr<Decoder> decoder_;

    // Owner's view.
    State state_ = State::Closed;
    std::string fileName_;
    std::string lastError_;
    int64_t durationMs_ = 0;
    QSize frameSize_;
    double frameRate_ = 0;
    bool hasSound_ = false;

    // Shared with the worker.
    std::thread worker_;
    std::mutex mutex_;
    std::condition_variable wake_;
    std::condition_variable done_;
    Command command_ = Command::None;
    int64_t argument_ = 0;
    uint64_t sent_ = 0, completed_ = 0;
    bool running_ = false;
    Clock::time_point clockBase_;
    std::atomic<int64_t> position_{0};
    std::atomic<bool> framePosted_{false};

    // Worker only.
    std::shared_ptr<audio::StreamVoice> voice_;
    QImage back_;
    bool pending_ = false; // a decoded frame waits in the decoder for its time
    int64_t pendingMs_ = 0;
    bool atEnd_ = false;
};

} // namespace omm::media
