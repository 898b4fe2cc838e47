#pragma once
// The tick source of live capture: a thread that fires at 1, 2, 3 ... times the
// interval of active time after StartTicking and runs OnTick on the main (GUI) thread,
// waiting for it to finish. Ticks follow a fixed schedule, so one late tick does not
// shift the later ones, and paused time is not counted.
//
// The thread sleeps on a condition variable until the next tick is due instead of
// polling the clock: polling kept a whole core busy for the length of a capture, and a
// wake-up within a millisecond is far finer than the 100 ms between pictures.

#include "acquire/CPUTimerUnit.h"

#include <condition_variable>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>

class QObject;

class TCPUTimeThread {
public:
    // Ticks are delivered on the thread of Receiver (default: the application object,
    // i.e. the main thread), whose event loop must run for ticks to happen.
    explicit TCPUTimeThread(
        TCPUTimer::ClockFn Clock = [] { return std::chrono::steady_clock::now(); },
        QObject* Receiver = nullptr);
    // Ends the thread. Safe from inside OnTick and while a tick is waiting for the main
    // thread: a tick that has not run yet never runs.
    ~TCPUTimeThread();
    TCPUTimeThread(const TCPUTimeThread&) = delete;
    TCPUTimeThread& operator=(const TCPUTimeThread&) = delete;

    void SetInterval(int IntervalMs);
    int IntervalMs() const;

    // Starts the stopwatch from zero and ticks from the first interval on.
    void StartTicking();
    // No ticks while paused; the paused time does not count.
    void PauseTicking();
    void ResumeTicking();
    void StopTicking();
    bool Ticking() const;
    // Active milliseconds since StartTicking.
    int64_t ElapsedMs() const;

    // Runs on the main thread with the active time at which the tick was due.
    std::function<void(int64_t DueMs)> OnTick;

private:
    struct TShared;
    void Run();

    std::shared_ptr<TShared> Shared_;
    QObject* Receiver_;
    std::thread Thread_;
};
