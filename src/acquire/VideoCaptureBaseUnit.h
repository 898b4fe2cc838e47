#pragma once
// Live capture: pictures of the playing source taken at a fixed rate on the active-time
// clock of a tick thread. The base class keeps the state and the rate; TVideoCapture
// grabs and stores the pictures.

#include "acquire/CPUTimeThreadUnit.h"

#include <memory>
#include <string>

enum class TCaptureState {
    Idle = 0,
    Capturing = 1,
    Paused = 2,
    CapturingAgain = 3, // capturing after a pause
    Stopped = 4,
};

class TVideoCaptureBase {
public:
    explicit TVideoCaptureBase(TCPUTimer::ClockFn Clock = [] {
        return std::chrono::steady_clock::now();
    });
    virtual ~TVideoCaptureBase();
    TVideoCaptureBase(const TVideoCaptureBase&) = delete;
    TVideoCaptureBase& operator=(const TVideoCaptureBase&) = delete;

    // 10 pictures per second; 9 for "LM52" at compression grade exactly 80 (its codec
    // needs the longer interval at that grade).
    static int ChooseRate(const std::string& ModelName, int CompressGrade);
    // Sets the rate and the tick interval (1000 div rate: 100 or 111 ms).
    void SetupRate(const std::string& ModelName, int CompressGrade);

    virtual bool Start();
    virtual bool Pause();
    virtual bool Continue();
    virtual bool Stop();
    // Active milliseconds since Start.
    int64_t ElapsedMs() const;

    int CaptureRate = 10;
    TCaptureState State = TCaptureState::Idle;

protected:
    virtual void CaptureFrame(int64_t /*DueMs*/) {}
    TCPUTimeThread& TickThread() { return *TickThread_; }

private:
    std::unique_ptr<TCPUTimeThread> TickThread_;
};
