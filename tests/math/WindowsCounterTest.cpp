// The interval timer on Windows' own counter, QueryPerformanceCounter.

#include "math/CounterSource.h"
#include "math/IntervalTimer.h"

#include <gtest/gtest.h>
#include <windows.h>

namespace {

std::int64_t performanceFrequency() {
    LARGE_INTEGER value;
    QueryPerformanceFrequency(&value);
    return value.QuadPart;
}

std::int64_t performanceCount() {
    LARGE_INTEGER value;
    QueryPerformanceCounter(&value);
    return value.QuadPart;
}

TEST(WindowsCounter, FrequencyIsQueryPerformanceFrequency) {
    EXPECT_EQ(platformCounter().frequency(), performanceFrequency());
    const IntervalTimer timer;
    EXPECT_EQ(timer.frequency, performanceFrequency());
    EXPECT_EQ(timer.secondsPerCount,
              static_cast<float>(1.0 / static_cast<double>(performanceFrequency())));
}

TEST(WindowsCounter, ReadingsComeFromQueryPerformanceCounterAndRebase) {
    IntervalTimer timer;
    const std::int64_t beforeStart = performanceCount();
    timer.start();
    const std::int64_t afterStart = performanceCount();
    EXPECT_GE(timer.lastCount, beforeStart);
    EXPECT_LE(timer.lastCount, afterStart);

    // Milliseconds: long enough for a reading that cannot be mistaken for zero, and far longer
    // than the moment between the two readings below, even on a busy machine.
    Sleep(200);
    const std::int64_t beforeReading = performanceCount();
    const float first = timer.elapsedSeconds();
    const std::int64_t afterReading = performanceCount();
    EXPECT_GE(timer.currentCount, beforeReading);
    EXPECT_LE(timer.currentCount, afterReading);
    EXPECT_EQ(timer.lastCount, timer.currentCount);
    EXPECT_GT(first, 0.01f);

    // Re-based: the next reading measures only from the first one.
    const float second = timer.elapsedSeconds();
    EXPECT_GE(second, 0.0f);
    EXPECT_LT(second, first);
}

} // namespace
