#pragma once

#include <cstdio>

// Watches the per-frame flushes of the stream that carries the intervals, and says once, on
// another stream, that intervals were lost and why.
class TraceLoss {
  public:
    // Flushes stream. At the first flush that fails, or that finds the stream's error flag set by
    // a write within the frame, writes one line on report that names the cause.
    void flush(std::FILE* stream, std::FILE* report);

    // Whether any interval has been lost so far.
    bool happened() const { return lost; }

  private:
    bool lost = false;
};
