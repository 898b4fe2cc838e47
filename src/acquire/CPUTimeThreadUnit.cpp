/*
 * Implements the tick thread declared in the header. A worker thread sleeps on Shared_->Wake until
 * the next multiple of the interval of active time is due, posts a queued call to Receiver_, and
 * waits until that call has run Handler or been dropped. Everything both threads touch lives in
 * TShared under its mutex. The posted lambda holds TShared only through a weak_ptr, and
 * TickPending ties each posted tick to the worker waiting for it. StartTicking copies OnTick into
 * Handler, so later changes to OnTick are not seen until the next StartTicking.
 */
#include "acquire/CPUTimeThreadUnit.h"

#include <QCoreApplication>
#include <QMetaObject>

// What the thread and the ticks it posts share. A posted tick holds it only weakly, so
// a tick that reaches the main thread after the owner is gone does nothing.
struct TCPUTimeThread::TShared {
    explicit TShared(TCPUTimer::ClockFn Clock) : Timer(std::move(Clock)) {}

    mutable std::mutex Lock;
    std::condition_variable Wake;
    TCPUTimer Timer;
    // Never below 1 once set through SetInterval, so Due keeps growing with TickIndex.
    int IntervalMs = 100;
    // Number of the next tick; it is due at TickIndex * IntervalMs of active time, e.g. 100, 200,
    // 300 with the default interval.
    int64_t TickIndex = 1;
    bool Ticking = false;
    bool Quit = false;
    // True from posting a tick until the main thread has run it or skipped it; the worker waits on
    // it between ticks.
    bool TickPending = false;
    // A copy of OnTick taken by StartTicking and cleared by the destructor.
    std::function<void(int64_t)> Handler;
};

TCPUTimeThread::TCPUTimeThread(TCPUTimer::ClockFn Clock, QObject* Receiver)
    : Shared_(std::make_shared<TShared>(std::move(Clock))),
      Receiver_(Receiver ? Receiver : QCoreApplication::instance()) {
    // Started last: Run reads Shared_ and Receiver_, which the member order initialises before
    // Thread_.
    Thread_ = std::thread([this] { Run(); });
}

TCPUTimeThread::~TCPUTimeThread() {
    {
        std::lock_guard Guard(Shared_->Lock);
        Shared_->Quit = true;
        // With Quit set and Handler cleared, a tick still queued on the main thread returns
        // without calling anything, and Run's waits end.
        Shared_->Handler = nullptr;
    }
    Shared_->Wake.notify_all();
    if (Thread_.joinable())
        Thread_.join();
}

void TCPUTimeThread::SetInterval(int IntervalMs) {
    std::lock_guard Guard(Shared_->Lock);
    // Changing the interval mid-run rescales the whole schedule: at TickIndex 5, going from 100 to
    // 50 ms moves the next due time from 500 to 250, which may already have passed.
    Shared_->IntervalMs = IntervalMs > 0 ? IntervalMs : 1;
}

int TCPUTimeThread::IntervalMs() const {
    std::lock_guard Guard(Shared_->Lock);
    return Shared_->IntervalMs;
}

void TCPUTimeThread::StartTicking() {
    {
        std::lock_guard Guard(Shared_->Lock);
        // Restarts the schedule at the first interval on a zeroed stopwatch.
        Shared_->TickIndex = 1;
        Shared_->Timer.Start();
        Shared_->Ticking = true;
        Shared_->Handler = OnTick;
    }
    // Wakes a worker idling in the wait for Ticking.
    Shared_->Wake.notify_all();
}

void TCPUTimeThread::PauseTicking() {
    std::lock_guard Guard(Shared_->Lock);
    Shared_->Timer.Pause();
    Shared_->Ticking = false;
}

void TCPUTimeThread::ResumeTicking() {
    {
        std::lock_guard Guard(Shared_->Lock);
        Shared_->Timer.Resume();
        // Resuming a stopwatch that was never started leaves it stopped, so ticking stays off.
        Shared_->Ticking = Shared_->Timer.Running();
    }
    Shared_->Wake.notify_all();
}

void TCPUTimeThread::StopTicking() {
    std::lock_guard Guard(Shared_->Lock);
    Shared_->Timer.Stop();
    // Keeps the elapsed time; only StartTicking zeroes it.
    Shared_->Ticking = false;
}

bool TCPUTimeThread::Ticking() const {
    std::lock_guard Guard(Shared_->Lock);
    return Shared_->Ticking;
}

int64_t TCPUTimeThread::ElapsedMs() const {
    std::lock_guard Guard(Shared_->Lock);
    return Shared_->Timer.ElapsedMs();
}

void TCPUTimeThread::Run() {
    TShared& S = *Shared_;
    std::unique_lock Guard(S.Lock);
    while (!S.Quit) {
        if (!S.Ticking) {
            S.Wake.wait(Guard, [&] { return S.Quit || S.Ticking; });
            continue;
        }
        // Derived from the tick number, not from the last tick, so lateness does not add up: with
        // 100 ms, tick 3 handled at 340 still leaves tick 4 due at 400. When Now is several
        // intervals past, the missed ticks fire back to back, each still waiting for the main
        // thread.
        const int64_t Due = S.TickIndex * S.IntervalMs;
        const int64_t Now = S.Timer.ElapsedMs();
        if (Now < Due) {
            // Active time runs at the steady clock's pace while ticking, so the wait is
            // Due - Now of it; a pause or quit wakes the thread early.
            S.Wake.wait_until(Guard, std::chrono::steady_clock::now() +
                                         std::chrono::milliseconds(Due - Now));
            continue;
        }
        S.TickPending = true;
        // Only a weak reference goes into the posted call, so a queued tick does not keep TShared
        // alive after the owner is gone.
        std::weak_ptr<TShared> Weak = Shared_;
        // The lock is released while posting because the posted call locks it on the main thread.
        Guard.unlock();
        // Not posted when there is no receiver or invokeMethod refuses; TickPending is then
        // cleared at once so the wait below does not block.
        const bool Posted = Receiver_ && QMetaObject::invokeMethod(
                                             Receiver_,
                                             [Weak, Due] {
                                                 auto Shared = Weak.lock();
                                                 if (!Shared)
                                                     return;
                                                 std::function<void(int64_t)> Handler;
                                                 {
                                                     std::lock_guard G(Shared->Lock);
                                                     // A tick that arrives after the destructor has set
                                                     // Quit is dropped here.
                                                     if (Shared->Quit || !Shared->TickPending)
                                                         return;
                                                     Handler = Shared->Handler;
                                                 }
                                                 // Handler runs without the lock held, so it may call
                                                 // PauseTicking, ElapsedMs or the destructor, all of
                                                 // which lock.
                                                 if (Handler)
                                                     Handler(Due);
                                                 {
                                                     std::lock_guard G(Shared->Lock);
                                                     Shared->TickPending = false;
                                                 }
                                                 // Wakes the worker waiting for TickPending to clear.
                                                 Shared->Wake.notify_all();
                                             },
                                             Qt::QueuedConnection);
        Guard.lock();
        if (!Posted)
            S.TickPending = false;
        // Waiting for the main thread: a tick that is still running when the owner is
        // destroyed must not keep the destructor waiting, so Quit ends the wait too.
        S.Wake.wait(Guard, [&] { return S.Quit || !S.TickPending; });
        // The schedule moves on only after the tick has finished or has been given up.
        ++S.TickIndex;
    }
}
