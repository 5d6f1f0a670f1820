#pragma once

#include "app/Fleet.h"
#include "math/IntervalTimer.h"
#include "support/ManualCounter.h"
#include "support/StdoutCapture.h"

#include <cstdint>
#include <memory>

// Puts every projectile of the scene's fleet on a counter that moves only when told, for as
// long as it lives; afterwards the fleet is unlaunched again, on the platform's clock.
class SteadyFleetClock {
  public:
    // With the default 60 counts per second, every advance(1) is a frame of exactly the float
    // nearest 1/60 s.
    explicit SteadyFleetClock(std::int64_t countsPerSecond = 60)
        : counter(std::make_unique<ManualCounter>(countsPerSecond)) {
        for (Projectile& p : projectiles) {
            p.clock = IntervalTimer();
        }
    }

    ~SteadyFleetClock() {
        // The counter goes first, so the fresh projectiles' clocks take the platform's.
        counter.reset();
        for (Projectile& p : projectiles) {
            p = Projectile();
        }
        assignTargets();
    }

    SteadyFleetClock(const SteadyFleetClock&) = delete;
    SteadyFleetClock& operator=(const SteadyFleetClock&) = delete;

    // Moves the fleet's clocks on by counts.
    void advance(std::int64_t counts = 1) { counter->advance(counts); }

    // Updates every projectile by so many frames of one advance each.
    void fly(long updates) {
        for (long k = 0; k < updates; ++k) {
            advance();
            for (Projectile& p : projectiles) {
                p.update();
            }
        }
    }

    // Launches the fleet, flies it by updates frames, with the intervals they print kept out of
    // the output, and stops it: frames then draw its trails without growing them.
    void flyAndStop(long updates) {
        launchFleet();
        printedBy([&] { fly(updates); });
        stopFleet();
    }

  private:
    std::unique_ptr<ManualCounter> counter;
};
