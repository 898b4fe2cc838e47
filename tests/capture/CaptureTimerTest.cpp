#include "acquire/CPUTimeThreadUnit.h"
#include "acquire/CPUTimerUnit.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

using namespace std::chrono_literals;

namespace {

// A clock the test moves by hand.
struct FakeClock {
    std::chrono::steady_clock::time_point Now{};
    TCPUTimer::ClockFn Fn() {
        return [this] { return Now; };
    }
};

void RunEventsFor(int Ms) {
    QElapsedTimer T;
    T.start();
    while (T.elapsed() < Ms)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
}

} // namespace

TEST(CPUTimer, CountsActiveTimeOnly) {
    FakeClock Clock;
    TCPUTimer Timer(Clock.Fn());
    EXPECT_EQ(Timer.ElapsedMs(), 0);
    Timer.Start();
    Clock.Now += 250ms;
    EXPECT_EQ(Timer.ElapsedMs(), 250);
    Timer.Pause();
    Clock.Now += 3000ms;
    EXPECT_EQ(Timer.ElapsedMs(), 250);
    EXPECT_EQ(Timer.TotalMs(), 3250);
    Timer.Resume();
    Clock.Now += 100ms;
    EXPECT_EQ(Timer.ElapsedMs(), 350);
    Timer.Stop();
    Clock.Now += 100ms;
    EXPECT_EQ(Timer.ElapsedMs(), 350);
    Timer.Start();
    EXPECT_EQ(Timer.ElapsedMs(), 0);
}

TEST(CPUTimer, ResumingWhileRunningNeverMovesTimeBack) {
    FakeClock Clock;
    TCPUTimer Timer(Clock.Fn());
    Timer.Start();
    Clock.Now += 400ms;
    Timer.Resume(); // a second "continue" while running
    Clock.Now += 100ms;
    EXPECT_EQ(Timer.ElapsedMs(), 500);
    Timer.Pause();
    Timer.Pause(); // a second pause counts nothing twice
    EXPECT_EQ(Timer.ElapsedMs(), 500);
}

TEST(CPUTimeThread, TicksOnAFixedScheduleAndSkipsPausedTime) {
    TCPUTimeThread Ticks;
    Ticks.SetInterval(20);
    std::vector<int64_t> Due;
    Ticks.OnTick = [&](int64_t Ms) { Due.push_back(Ms); };
    QElapsedTimer Active;
    Active.start();
    Ticks.StartTicking();
    RunEventsFor(110);
    Ticks.PauseTicking();
    qint64 ActiveMs = Active.elapsed();
    const size_t AtPause = Due.size();
    const int64_t ElapsedAtPause = Ticks.ElapsedMs();
    RunEventsFor(150);
    EXPECT_LE(Due.size(), AtPause + 1); // at most the tick already on its way
    EXPECT_LE(Ticks.ElapsedMs() - ElapsedAtPause, 1);
    Active.restart();
    Ticks.ResumeTicking();
    RunEventsFor(110);
    Ticks.StopTicking();
    ActiveMs += Active.elapsed();
    RunEventsFor(20);
    ASSERT_GE(Due.size(), 6u);
    for (size_t i = 0; i < Due.size(); ++i)
        EXPECT_EQ(Due[i], int64_t(i + 1) * 20) << "tick " << i;
    EXPECT_NEAR(Ticks.ElapsedMs(), ActiveMs, 10); // the paused 150 ms are not counted
}

TEST(CPUTimeThread, LateTicksDoNotShiftTheSchedule) {
    TCPUTimeThread Ticks;
    Ticks.SetInterval(10);
    std::vector<int64_t> Due;
    Ticks.OnTick = [&](int64_t Ms) {
        Due.push_back(Ms);
        if (Due.size() == 2)
            std::this_thread::sleep_for(45ms); // the main thread is busy for a while
    };
    Ticks.StartTicking();
    RunEventsFor(150);
    Ticks.StopTicking();
    ASSERT_GE(Due.size(), 8u);
    for (size_t i = 0; i < Due.size(); ++i)
        EXPECT_EQ(Due[i], int64_t(i + 1) * 10);
}

TEST(CPUTimeThread, DestroyedFromItsOwnTick) {
    auto* Ticks = new TCPUTimeThread;
    Ticks->SetInterval(5);
    int Calls = 0;
    Ticks->OnTick = [&](int64_t) {
        ++Calls;
        delete Ticks; // the capture is freed by the tick's own handler
        Ticks = nullptr;
    };
    Ticks->StartTicking();
    RunEventsFor(60);
    EXPECT_EQ(Calls, 1);
    EXPECT_EQ(Ticks, nullptr);
}

TEST(CPUTimeThread, DestroyedWhileATickWaitsForTheMainThread) {
    std::atomic<int> Calls = 0;
    {
        TCPUTimeThread Ticks;
        Ticks.SetInterval(5);
        Ticks.OnTick = [&](int64_t) { ++Calls; };
        Ticks.StartTicking();
        // The main thread does not run its loop: the first tick is posted and waits.
        std::this_thread::sleep_for(40ms);
    } // must not wait for the tick
    RunEventsFor(20);
    EXPECT_EQ(Calls, 0);
}
