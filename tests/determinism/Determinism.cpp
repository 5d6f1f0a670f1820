// Runs the scene's arithmetic with no window and no real clock, and prints every resulting float
// as its bit pattern in hex: the 14 launch velocities, the flights through a fixed sequence of
// counter readings (with the intervals they print themselves) and the rope through a fixed
// sequence of idle gaps. Built for Linux and for Windows, the two outputs must be identical.

#include "app/Callbacks.h"
#include "app/Fleet.h"
#include "app/RopeScene.h"
#include "support/ManualCounter.h"

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <initializer_list>
#include <iterator>

namespace {

constexpr std::int64_t countsPerSecond = 10'000'000; // what QueryPerformanceFrequency gives

// Counts between two frames, cycled through: steady 60 and 30 Hz frames, stalls, one count,
// and 78125 counts, an interval of exactly 2^-7 s whose "%f" ends in a tie that glibc rounds to
// even and the Microsoft C runtime rounds up.
constexpr std::int64_t frameGaps[] = {166667, 166666, 333333,  78125,  1,      150000,
                                      200001, 83333,  1000000, 234375, 166667, 4999999};
constexpr int frameCount = 240;

// Real counts between two idle calls: short gaps that step the rope once, and stalls of
// seconds that it catches up in several sub-steps.
constexpr std::int64_t idleGaps[] = {40000,     20'000'000, 166667,     50'000'000,
                                     3'333'333, 1,          123'456'789};
constexpr int idleCount = 70;

std::uint32_t bitsOf(float value) {
    std::uint32_t bits;
    std::memcpy(&bits, &value, sizeof bits);
    return bits;
}

void printFloats(const char* label, int index, std::initializer_list<float> values) {
    std::printf("%s %d", label, index);
    for (const float value : values) {
        std::printf(" %08x", static_cast<unsigned>(bitsOf(value)));
    }
    std::printf("\n");
}

void flyFleet(ManualCounter& counter) {
    // The scene's timers were made before main with the platform's counter; made again, they
    // read the manual one at its fixed frequency on every platform.
    for (Projectile& projectile : projectiles) {
        projectile.clock = IntervalTimer();
    }
    assignTargets();
    launchFleet();
    for (int i = 0; i < projectileCount; ++i) {
        const Vector3 v = projectiles[i].velocity;
        printFloats("launch", i, {v.x, v.y, v.z});
    }
    for (int frame = 0; frame < frameCount; ++frame) {
        counter.advance(frameGaps[frame % std::size(frameGaps)]);
        for (Projectile& projectile : projectiles) {
            projectile.update();
        }
        std::printf("\n");
        for (int i = 0; i < projectileCount; ++i) {
            const Projectile& p = projectiles[i];
            printFloats(p.bounced ? "bounced" : "flying", i,
                        {p.frameSeconds, p.position.x, p.position.y, p.position.z, p.velocity.x,
                         p.velocity.y, p.velocity.z});
        }
    }
}

void stepRope(ManualCounter& counter) {
    ropeTimer = IntervalTimer();
    kickRope();
    ropeTimer.start();
    for (int idle = 0; idle < idleCount; ++idle) {
        counter.advance(idleGaps[idle % std::size(idleGaps)]);
        onIdle();
        std::printf("idle %d\n", idle);
        for (int k = 0; k < rope->massCount; ++k) {
            const PointMass& m = *rope->massAt(k);
            printFloats("mass", k,
                        {m.position.x, m.position.y, m.position.z, m.velocity.x, m.velocity.y,
                         m.velocity.z});
        }
    }
}

} // namespace

int main() {
    ManualCounter counter(countsPerSecond);
    flyFleet(counter);
    stepRope(counter);
    return 0;
}
