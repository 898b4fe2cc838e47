#pragma once
// The one clock of an OFlash run. The samplers' timers, the recorder, the movie and the
// end of the movie all run on it, so the pictures, the clips and the movie share one
// timeline whichever clock the caller picks:
//
// - TRealTimeClock: the window's clock. The player moves on its own timer, the mixer on
//   the steady clock, timers are QTimers of the caller's event loop, and a run returns
//   at once and ends from that loop, so the author sees and hears the movie and the
//   window's pause and stop reach the run while it goes on.
// - TMovieClock: the player's own clock, as fast as the machine allows. Time is virtual:
//   the clock enters the movie's frames at their times (frame n at n / rate seconds),
//   mixes the sound up to each moment before anything happens at it, and fires the
//   timers at their due times. Nothing depends on the wall clock, so two runs give the
//   same files. Events due at the same moment fire in a fixed order: pictures, then the
//   end of the movie, then sound cuts, then the next frame of the movie; a picture
//   therefore shows what was on screen up to its moment, the report of a segment cut at
//   a moment comes after the picture taken at it, and a movie that ends on a cut ends
//   with that segment rather than with an empty one.

#include <QObject>

#include <atomic>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>

namespace omm::swf {
class SwfPlayer;
}
namespace omm::audio {
class AudioMixer;
}
class QTimer;

// Who goes first among timers due at the same moment (see above).
enum class TClockOrder : uint8_t { Picture = 0, MovieEnd = 1, SoundCut = 2 };

class TRunClock {
public:
    using TimerId = int;
    virtual ~TRunClock() = default;

    // Milliseconds since the clock started (virtual on the movie clock).
    virtual int64_t NowMs() const = 0;
    // A repeating timer firing every IntervalMs from now, until stopped. The handler may
    // stop or start timers, its own included.
    virtual TimerId StartTimer(int IntervalMs, TClockOrder Order, std::function<void()> Tick) = 0;
    // Fires once when the movie leaves the frame it stands on now (one frame period
    // from the moment the frame was entered).
    virtual TimerId AfterCurrentFrame(std::function<void()> Tick) = 0;
    virtual void StopTimer(TimerId Id) = 0;
    // Runs the clock until Done answers true (asked after every event) or Interrupted
    // is set, then calls Finished once. The movie clock runs the whole stretch inside
    // this call; the real-time clock returns at once and lets the caller's event loop
    // run it (there is no loop of its own), calling Finished from that loop once Done
    // holds. Wake makes the real-time clock look at Done again soon.
    virtual void Run(std::function<bool()> Done, std::function<void()> Finished) = 0;
    virtual void Wake() {}
    // Forgets the stretch being run without finishing it (its owner is going away).
    virtual void Abandon() {}
    // True for the movie clock: the player must not move on its own timer.
    virtual bool DrivesPlayer() const = 0;

    // Set from a signal handler (Ctrl-C): RunUntil returns at the next event.
    std::atomic<bool> Interrupted{false};
};

class TRealTimeClock : public TRunClock {
public:
    explicit TRealTimeClock(omm::swf::SwfPlayer& Player);
    ~TRealTimeClock() override;

    int64_t NowMs() const override;
    TimerId StartTimer(int IntervalMs, TClockOrder Order, std::function<void()> Tick) override;
    TimerId AfterCurrentFrame(std::function<void()> Tick) override;
    void StopTimer(TimerId Id) override;
    void Run(std::function<bool()> Done, std::function<void()> Finished) override;
    void Wake() override;
    void Abandon() override;
    bool DrivesPlayer() const override { return false; }

private:
    TimerId Add(int IntervalMs, bool Single, std::function<void()> Tick);
    void Check();

    omm::swf::SwfPlayer& Player_;
    int64_t StartedMs_ = 0;
    std::map<TimerId, std::unique_ptr<QTimer>> Timers_;
    TimerId Next_ = 1;
    // The stretch being run: asked after every event and on a short poll (for an
    // interruption nobody woke the clock for); Finished is handed to the event loop.
    std::function<bool()> Done_;
    std::function<void()> Finished_;
    std::unique_ptr<QTimer> Poll_;
    std::unique_ptr<QObject> Context_; // queued calls die with the clock
};

class TMovieClock : public TRunClock {
public:
    // The mixer must run on its manual clock; the player's own timer is never served
    // while this clock runs (the run does not spin the event loop).
    TMovieClock(omm::swf::SwfPlayer& Player, omm::audio::AudioMixer& Mixer);

    int64_t NowMs() const override { return NowUs_ / 1000; }
    TimerId StartTimer(int IntervalMs, TClockOrder Order, std::function<void()> Tick) override;
    TimerId AfterCurrentFrame(std::function<void()> Tick) override;
    void StopTimer(TimerId Id) override;
    void Run(std::function<bool()> Done, std::function<void()> Finished) override;
    bool DrivesPlayer() const override { return true; }

    // Frames the clock has entered since it started.
    int64_t FramesEntered() const { return FrameTicks_; }
    // Called after every frame the clock enters (progress displays).
    std::function<void()> OnFrame;

private:
    struct Timer {
        int64_t DueUs = 0;
        int64_t IntervalUs = 0; // 0: fires once
        int Order = 0;
        std::function<void()> Tick;
    };
    int64_t FrameTimeUs(int64_t Frame) const;
    void MixUpTo(int64_t Us);

    omm::swf::SwfPlayer& Player_;
    omm::audio::AudioMixer& Mixer_;
    int64_t NowUs_ = 0;
    int64_t FrameTicks_ = 0;    // frames entered by the clock
    int64_t FrameOriginUs_ = 0; // when frame tick 0 was due
    std::map<TimerId, Timer> Timers_;
    TimerId Next_ = 1;
};
