/*
 * Implements the stopwatch by summing finished laps in Accumulated_ and adding the open lap from
 * LapStart_ while running; StartCount_ marks Start for TotalMs, which counts paused time too.
 */
#include "acquire/CPUTimerUnit.h"

TCPUTimer::TCPUTimer(ClockFn Clock) : Clock_(std::move(Clock)) {}

void TCPUTimer::Start() {
    StartCount_ = LapStart_ = Clock_();
    Accumulated_ = {};
    Running_ = true;
    Started_ = true;
}

void TCPUTimer::Pause() {
    if (!Running_)
        return;
    // Closes the current lap into the running total.
    Accumulated_ += Clock_() - LapStart_;
    Running_ = false;
}

void TCPUTimer::Resume() {
    // Refuses before Start, so Running stays false and ElapsedMs stays 0.
    if (Running_ || !Started_)
        return;
    LapStart_ = Clock_();
    Running_ = true;
}

int64_t TCPUTimer::ElapsedMs() const {
    if (!Started_)
        return 0;
    auto Active = Accumulated_;
    if (Running_)
        Active += Clock_() - LapStart_;
    return Ms(Active);
}

int64_t TCPUTimer::TotalMs() const {
    return Started_ ? Ms(Clock_() - StartCount_) : 0;
}
