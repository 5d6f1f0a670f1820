#include "math/CounterSource.h"

#ifdef _WIN32
#include <windows.h>
#else
#include <chrono>
#endif

namespace {

#ifdef _WIN32
class PlatformCounter final : public CounterSource {
  public:
    std::int64_t frequency() const override {
        LARGE_INTEGER value;
        QueryPerformanceFrequency(&value);
        return value.QuadPart;
    }
    std::int64_t read() override {
        LARGE_INTEGER value;
        QueryPerformanceCounter(&value);
        return value.QuadPart;
    }
};
#else
// steady_clock is monotonic and ticks in nanoseconds here; high_resolution_clock is not steady
// on every library, so it is not used.
class PlatformCounter final : public CounterSource {
    using Clock = std::chrono::steady_clock;

  public:
    std::int64_t frequency() const override {
        return static_cast<std::int64_t>(Clock::period::den / Clock::period::num);
    }
    std::int64_t read() override {
        return static_cast<std::int64_t>(Clock::now().time_since_epoch().count());
    }
};
#endif

// Constant-initialised, so timers constructed during static initialisation can already use it.
CounterSource* installedCounter = nullptr;

} // namespace

CounterSource& platformCounter() {
    static PlatformCounter counter;
    return counter;
}

CounterSource& currentCounter() {
    return installedCounter != nullptr ? *installedCounter : platformCounter();
}

void setCurrentCounter(CounterSource* source) {
    installedCounter = source;
}
