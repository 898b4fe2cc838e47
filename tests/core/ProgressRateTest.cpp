// Counted progress: done/total in units, with one rate and time left for every display.

#include "base/ProgressSink.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using namespace std::chrono_literals;

TEST(ProgressRate, RateAndTimeLeftFollowTheCount) {
    const auto t0 = TProgressRate::Clock::time_point{} + 100s;
    struct {
        long done, total;
        std::chrono::milliseconds after;
        int percent;
        double perSecond, secondsLeft;
    } cases[] = {
        {0, 100, 0ms, 0, 0, -1},         // nothing yet: no rate, no estimate
        {0, 100, 2000ms, 0, 0, -1},      // a stall says so instead of guessing
        {25, 100, 5000ms, 25, 5, 15},    // 5 frames/s, 75 left
        {100, 100, 10000ms, 100, 10, 0}, // done
        {150, 100, 10000ms, 100, 10, 0}, // a count past the total is capped
        {10, 0, 1000ms, 0, 10, -1},      // an unknown total gives a rate only
    };
    for (const auto& c : cases) {
        TProgressRate rate;
        rate.Start(t0);
        rate.Update(c.done, c.total, t0 + c.after);
        EXPECT_EQ(rate.Percent(), c.percent) << c.done << "/" << c.total;
        EXPECT_DOUBLE_EQ(rate.PerSecond(), c.perSecond) << c.done << "/" << c.total;
        EXPECT_DOUBLE_EQ(rate.SecondsLeft(), c.secondsLeft) << c.done << "/" << c.total;
    }
}

// A sink that shows no figures still sees the counted stage as a percentage.
TEST(ProgressSink, CountsReachPlainSinksAsPercentages) {
    struct TPlain : TNullProgressSink {
        std::vector<int> Positions;
        void SetProgress(int Position, const std::string&) override {
            Positions.push_back(Position);
        }
    } sink;
    TProgressSink& any = sink;
    any.SetCount(0, 40, "frames");
    any.SetCount(10, 40, "frames");
    any.SetCount(40, 40, "frames");
    any.SetCount(5, 0, "frames"); // no total: nothing to show
    EXPECT_EQ(sink.Positions, (std::vector<int>{0, 25, 100}));
}

} // namespace
