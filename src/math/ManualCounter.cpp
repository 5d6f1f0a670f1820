/*
 * Makes itself the timers' source while it lives, then reinstates the source it replaced.
 */
#include "math/ManualCounter.h"

ManualCounter::ManualCounter(std::int64_t frequency)
    : countsPerSecond(frequency), previous(&currentCounter()) {
    setCurrentCounter(this);
}

ManualCounter::~ManualCounter() {
    setCurrentCounter(previous == &platformCounter() ? nullptr : previous);
}
