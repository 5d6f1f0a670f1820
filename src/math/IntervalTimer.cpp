#include "math/IntervalTimer.h"

#include "math/CounterSource.h"

IntervalTimer::IntervalTimer()
    : frequency(currentCounter().frequency()),
      secondsPerCount(static_cast<float>(1.0 / static_cast<double>(frequency))) {}

void IntervalTimer::start() {
    lastCount = currentCounter().read();
}

float IntervalTimer::elapsedSeconds() {
    currentCount = currentCounter().read();
    // The difference is taken in integers first, so an interval is as precise late in a run as
    // early, and a 64-bit difference holds hours of counts without overflow.
    const std::int64_t counts = currentCount - lastCount;
    const float seconds =
        static_cast<float>(static_cast<double>(counts) * static_cast<double>(secondsPerCount));
    lastCount = currentCount;
    return seconds;
}
