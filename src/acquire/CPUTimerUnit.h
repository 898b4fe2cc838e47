#pragma once
// A stopwatch of active time on the steady clock: the time between Pause (or Stop) and
// Resume does not count. Live capture stamps its pictures with this time, so it must
// never run backwards and never jump with the wall clock.

#include <chrono>
#include <cstdint>
#include <functional>

class TCPUTimer {
public:
    using TimePoint = std::chrono::steady_clock::time_point;
    // The clock is injectable so tests can step time by hand.
    using ClockFn = std::function<TimePoint()>;

    explicit TCPUTimer(ClockFn Clock = [] { return std::chrono::steady_clock::now(); });

    // Starts from zero.
    void Start();
    // Stops counting; the active time so far is kept.
    void Pause();
    void Stop() { Pause(); }
    // Counts again from where Pause left off. Resuming a running stopwatch does nothing:
    // restarting its lap would drop the time of the current lap and make the next
    // reading smaller than the last one.
    void Resume();

    // Active milliseconds since Start.
    int64_t ElapsedMs() const;
    // Milliseconds since Start, paused time included.
    int64_t TotalMs() const;
    bool Running() const { return Running_; }

private:
    static int64_t Ms(TimePoint::duration D) {
        return std::chrono::duration_cast<std::chrono::milliseconds>(D).count();
    }

    ClockFn Clock_;
    TimePoint StartCount_{};
    TimePoint LapStart_{};
    TimePoint::duration Accumulated_{};
    bool Running_ = false;
    bool Started_ = false;
};
