#pragma once

#include <cstdint>

// A monotonic 64-bit counter with a fixed frequency, from which every interval timer reads time.
class CounterSource {
  public:
    virtual ~CounterSource() = default;
    // Counts per second; fixed for the life of the source.
    virtual std::int64_t frequency() const = 0;
    // The current count; never decreases.
    virtual std::int64_t read() = 0;
};

// The operating system's high-resolution monotonic counter.
CounterSource& platformCounter();

// The source that timers use now: the platform counter unless a test installed another.
CounterSource& currentCounter();

// Makes timers read from source; null restores the platform counter.
void setCurrentCounter(CounterSource* source);
