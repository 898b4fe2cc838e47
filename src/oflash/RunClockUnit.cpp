/*
 * Implements the two run clocks. The real-time clock wraps each timer in a QTimer kept in a map
 * under a growing id. After every tick it queues a look at Done on a private context object,
 * backed by a 50 ms poll, and calls Finished once from the event loop. The movie clock keeps
 * virtual microseconds: Run repeatedly picks the earliest timer by due time then order and weighs
 * it against the next frame at order 3. It mixes the sound up to that moment, sets the time, then
 * either advances the player one frame or fires the timer. Repeating timers move on by their
 * interval; one-shot timers are erased before their handler runs.
 */
#include "oflash/RunClockUnit.h"

#include "platform/audio/AudioMixer.h"
#include "platform/audio/PcmFormat.h"
#include "platform/swf/SwfPlayer.h"

#include <QTimer>

#include <chrono>
#include <cmath>
#include <limits>
#include <tuple>

namespace {

// The steady clock's epoch is arbitrary, so only differences of this value mean anything, as in
// NowMs.
int64_t SteadyMs() {
    return std::chrono::duration_cast<std::chrono::milliseconds>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

// How often a waiting real-time clock looks at an interruption nobody woke it for.
constexpr int InterruptPollMs = 50;
// The movie's next frame comes after everything else due at its moment.
constexpr int FrameOrder = 3;

} // namespace

// ---------------------------------------------------------------------------------------

TRealTimeClock::TRealTimeClock(omm::swf::SwfPlayer& Player)
    : Player_(Player), StartedMs_(SteadyMs()) {}

TRealTimeClock::~TRealTimeClock() = default;

int64_t TRealTimeClock::NowMs() const {
    return SteadyMs() - StartedMs_;
}

TRunClock::TimerId TRealTimeClock::Add(int IntervalMs, bool Single, std::function<void()> Tick) {
    // Ids start at 1 and only grow, so 0 never names a timer and a stopped id is never reused.
    const TimerId Id = Next_++;
    auto Timer = std::make_unique<QTimer>();
    Timer->setTimerType(Qt::PreciseTimer);
    Timer->setSingleShot(Single);
    // An interval of 0 or less becomes 1 ms.
    Timer->setInterval(std::max(1, IntervalMs));
    // A single-shot timer leaves the map before Tick runs, so the handler may start new timers
    // freely. Wake afterwards makes Done be asked after every tick.
    QObject::connect(Timer.get(), &QTimer::timeout, [this, Id, Single, Tick = std::move(Tick)] {
        if (Single)
            StopTimer(Id);
        Tick();
        Wake();
    });
    Timer->start();
    Timers_.emplace(Id, std::move(Timer));
    return Id;
}

// The order is ignored here; same-moment timers fire as the event loop delivers them.
TRunClock::TimerId TRealTimeClock::StartTimer(int IntervalMs, TClockOrder,
                                              std::function<void()> Tick) {
    return Add(IntervalMs, false, std::move(Tick));
}

TRunClock::TimerId TRealTimeClock::AfterCurrentFrame(std::function<void()> Tick) {
    // One frame period from now, rounded to whole milliseconds: at 24 fps, 1000 / 24 = 41.67 gives
    // 42 ms.
    return Add(static_cast<int>(std::lround(1000.0 / Player_.FrameRate())), true, std::move(Tick));
}

void TRealTimeClock::StopTimer(TimerId Id) {
    auto It = Timers_.find(Id);
    if (It == Timers_.end())
        return;
    It->second->stop();
    // The timer may be the one whose handler is running: free it once control is back
    // in the event loop.
    It->second.release()->deleteLater();
    Timers_.erase(It);
}

void TRealTimeClock::Run(std::function<bool()> Done, std::function<void()> Finished) {
    Done_ = std::move(Done);
    Finished_ = std::move(Finished);
    // Replacing the context object drops any calls still queued for an earlier stretch.
    Context_ = std::make_unique<QObject>();
    Poll_ = std::make_unique<QTimer>();
    QObject::connect(Poll_.get(), &QTimer::timeout, Context_.get(), [this] { Check(); });
    Poll_->start(InterruptPollMs);
    // Asks at once, so a Done that already holds finishes on the loop's next turn.
    Wake();
}

void TRealTimeClock::Wake() {
    // Before Run, or after Finished or Abandon, waking does nothing.
    if (!Finished_ || !Context_)
        return;
    // Looked at once the event that woke the clock has unwound.
    QMetaObject::invokeMethod(
        Context_.get(), [this] { Check(); }, Qt::QueuedConnection);
}

void TRealTimeClock::Abandon() {
    Poll_.reset();
    Done_ = nullptr;
    Finished_ = nullptr;
}

void TRealTimeClock::Check() {
    if (!Finished_ || !(Interrupted || (Done_ && Done_())))
        return;
    Poll_.reset();
    Done_ = nullptr;
    // Finished is taken out before it is called, so a Finished that starts a new Run keeps its new
    // callbacks and no stretch finishes twice.
    std::function<void()> Finished = std::move(Finished_);
    Finished_ = nullptr;
    Finished();
}

// ---------------------------------------------------------------------------------------

TMovieClock::TMovieClock(omm::swf::SwfPlayer& Player, omm::audio::AudioMixer& Mixer)
    : Player_(Player), Mixer_(Mixer) {
    // The mixer's frame 0 is this clock's moment 0.
    MixUpTo(0);
}

// Frame 3 at 24 fps is due at 3 * 1e6 / 24 = 125000 µs.
int64_t TMovieClock::FrameTimeUs(int64_t Frame) const {
    return static_cast<int64_t>(
        std::llround(static_cast<double>(Frame) * 1e6 / Player_.FrameRate()));
}

void TMovieClock::MixUpTo(int64_t Us) {
    // For example, 1500000 µs at a 44100 Hz mix rate gives 66150 mixer frames. The mixer only
    // moves forward; a target at or behind its position changes nothing.
    const int64_t Target = Us * omm::audio::MixFormat.sampleRate / 1000000;
    const int64_t Have = Mixer_.position();
    if (Target > Have)
        Mixer_.advance(static_cast<size_t>(Target - Have));
}

TRunClock::TimerId TMovieClock::StartTimer(int IntervalMs, TClockOrder Order,
                                           std::function<void()> Tick) {
    const TimerId Id = Next_++;
    const int64_t Interval = std::max<int64_t>(1, IntervalMs) * 1000;
    Timers_.emplace(Id, Timer{NowUs_ + Interval, Interval, int(Order), std::move(Tick)});
    return Id;
}

TRunClock::TimerId TMovieClock::AfterCurrentFrame(std::function<void()> Tick) {
    const TimerId Id = Next_++;
    // Never due in the past. MovieEnd order puts it before sound cuts and before the frame due at
    // the same moment.
    const int64_t Due = FrameOriginUs_ + FrameTimeUs(FrameTicks_ + 1);
    Timers_.emplace(Id,
                    Timer{std::max(Due, NowUs_), 0, int(TClockOrder::MovieEnd), std::move(Tick)});
    return Id;
}

void TMovieClock::StopTimer(TimerId Id) {
    Timers_.erase(Id);
}

void TMovieClock::Run(std::function<bool()> Done, std::function<void()> Finished) {
    while (!Done() && !Interrupted) {
        // The earliest of the timers and the movie's next frame; ties go by order, then
        // by the timer's age.
        const int64_t FrameDue = FrameOriginUs_ + FrameTimeUs(FrameTicks_ + 1);
        // The strict comparison, with the map walked in id order, lets the older timer win a tie.
        auto Best = Timers_.end();
        for (auto It = Timers_.begin(); It != Timers_.end(); ++It) {
            if (Best == Timers_.end() || std::tie(It->second.DueUs, It->second.Order) <
                                             std::tie(Best->second.DueUs, Best->second.Order))
                Best = It;
        }
        // Frame order 3 is above every TClockOrder, so a timer due at the same moment as the frame
        // fires first.
        const bool TimerFirst =
            Best != Timers_.end() &&
            std::tie(Best->second.DueUs, Best->second.Order) < std::tie(FrameDue, FrameOrder);
        if (!TimerFirst) {
            MixUpTo(FrameDue);
            NowUs_ = FrameDue;
            ++FrameTicks_;
            Player_.AdvanceFrame();
            if (OnFrame)
                OnFrame();
            continue;
        }
        MixUpTo(Best->second.DueUs);
        NowUs_ = Best->second.DueUs;
        // Tick is copied first because erasing a one-shot timer destroys the stored handler. A
        // repeating timer is rescheduled before it runs, so a handler that stops it really removes
        // it.
        std::function<void()> Tick = Best->second.Tick;
        if (Best->second.IntervalUs > 0)
            Best->second.DueUs += Best->second.IntervalUs;
        else
            Timers_.erase(Best);
        Tick();
    }
    // Finished is called even when the run was interrupted.
    if (Finished)
        Finished();
}
