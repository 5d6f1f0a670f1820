#pragma once

#include <cstdint>

// Seconds since the previous reading of the high-resolution counter; every reading re-bases it.
class IntervalTimer {
  public:
    std::int64_t frequency;
    std::int64_t lastCount = 0;
    std::int64_t currentCount = 0;
    float secondsPerCount;

    // Queries the counter's frequency; the counter itself is first read by start().
    IntervalTimer();

    // Makes this moment the beginning of the next interval, discarding the one in progress.
    void start();

    // The seconds since the last start() or reading, after which this moment begins the next one.
    float elapsedSeconds();
};
