/*
 * Checks interval timing against a counter that the tests advance by hand at ten million counts
 * per second, so each expected interval follows from the counts added. start() sets the base, and
 * each elapsedSeconds() measures from that base and then moves it to the new reading.
 */
#include "math/IntervalTimer.h"
#include "support/ManualCounter.h"

#include <gtest/gtest.h>

namespace {

constexpr std::int64_t tenMegahertz = 10'000'000; // counts per second

class IntervalTimerTest : public ::testing::Test {
  protected:
    // Declared before the timer because members are built in order and the timer takes its
    // frequency on construction.
    ManualCounter counter{tenMegahertz};
    IntervalTimer timer;
};

TEST_F(IntervalTimerTest, ConstructionQueriesFrequencyOnly) {
    EXPECT_EQ(timer.frequency, tenMegahertz);
    EXPECT_EQ(timer.secondsPerCount, static_cast<float>(1.0 / 1e7));
}

TEST_F(IntervalTimerTest, WholeSecondsAndHoursAreExact) {
    timer.start();
    counter.advance(tenMegahertz);
    EXPECT_EQ(timer.elapsedSeconds(), 1.0f);
    counter.advance(3600 * tenMegahertz);
    // 3600 and not 3601, because the reading above moved the base.
    EXPECT_EQ(timer.elapsedSeconds(), 3600.0f);
}

TEST_F(IntervalTimerTest, OneCountGivesSecondsPerCount) {
    timer.start();
    counter.advance(1);
    EXPECT_EQ(timer.elapsedSeconds(), timer.secondsPerCount);
}

TEST_F(IntervalTimerTest, EveryReadingRebases) {
    timer.start();
    counter.advance(5 * tenMegahertz);
    EXPECT_EQ(timer.elapsedSeconds(), 5.0f);
    EXPECT_EQ(timer.elapsedSeconds(), 0.0f);
    counter.advance(tenMegahertz / 2);
    EXPECT_EQ(timer.elapsedSeconds(), 0.5f);
    EXPECT_EQ(timer.lastCount, timer.currentCount);
}

TEST_F(IntervalTimerTest, StartDiscardsTheIntervalInProgress) {
    timer.start();
    counter.advance(7 * tenMegahertz);
    timer.start();
    counter.advance(2 * tenMegahertz);
    EXPECT_EQ(timer.elapsedSeconds(), 2.0f);
}

TEST_F(IntervalTimerTest, LateInALongRunIntervalsKeepTheirPrecision) {
    // A double near 2^62 steps by 1024, so the 3 counts survive only if the readings are
    // subtracted as integers.
    counter.advance(std::int64_t{1} << 62);
    timer.start();
    counter.advance(3);
    EXPECT_EQ(timer.elapsedSeconds(), static_cast<float>(3.0 * timer.secondsPerCount));
}

TEST(IntervalTimerPlatform, ReadingsAreNeverNegative) {
    IntervalTimer timer;
    EXPECT_GT(timer.frequency, 0);
    timer.start();
    for (int i = 0; i < 1000; ++i) {
        EXPECT_GE(timer.elapsedSeconds(), 0.0f);
    }
}

} // namespace
