#pragma once

#include "math/CounterSource.h"

#include <cstdint>

// A counter that only moves when told to; it is the timers' source for as long as it exists.
class ManualCounter final : public CounterSource {
  public:
    // Installs this counter, at count 0, as the source of every timer constructed or read from now.
    explicit ManualCounter(std::int64_t frequency)
        : countsPerSecond(frequency), previous(&currentCounter()) {
        setCurrentCounter(this);
    }
    // Restores the source that was current before.
    ~ManualCounter() override {
        setCurrentCounter(previous == &platformCounter() ? nullptr : previous);
    }
    ManualCounter(const ManualCounter&) = delete;
    ManualCounter& operator=(const ManualCounter&) = delete;

    std::int64_t frequency() const override { return countsPerSecond; }
    std::int64_t read() override { return count; }

    // Moves the counter forward by counts.
    void advance(std::int64_t counts) { count += counts; }

  private:
    std::int64_t countsPerSecond;
    std::int64_t count = 0;
    CounterSource* previous;
};
