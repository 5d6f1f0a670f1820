#include "app/Fleet.h"
#include "support/RingCentres.h"
#include "support/StdoutCapture.h"
#include "support/SteadyFleetClock.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

namespace {

// The fleet's logic without a window: targets, Space and Enter, and flights stepped in the
// fleet's order at a steady 1/60 s.
class FleetLogic : public ::testing::Test {
  protected:
    SteadyFleetClock clock;

    void SetUp() override { assignTargets(); }

    // Steps every projectile n times in index order; returns what they printed.
    std::string frames(int n) {
        return printedBy([&] {
            for (int k = 0; k < n; ++k) {
                clock.advance();
                for (Projectile& p : projectiles) {
                    p.update();
                }
            }
        });
    }
};

TEST_F(FleetLogic, EveryFlightFromTheOriginPassesWithinATenthOfItsRing) {
    launchFleet();
    // The farthest and lowest rings are reached in about 75 frames.
    frames(120);
    for (int i = 0; i < projectileCount; ++i) {
        const Projectile& p = projectiles[i];
        const Vector3 target = p.getTarget();
        EXPECT_EQ(target.x, ringCentres[i][0]) << "projectile " << i;
        EXPECT_EQ(target.y, ringCentres[i][1]) << "projectile " << i;
        EXPECT_EQ(target.z, ringCentres[i][2]) << "projectile " << i;
        EXPECT_TRUE(p.bounced) << "projectile " << i << " missed its ring";
        EXPECT_EQ(p.trail.size(), 120u);
    }
}

TEST_F(FleetLogic, EnterFreezesEveryProjectileAndSpaceRelaunchesFromTheOrigin) {
    launchFleet();
    frames(10);
    stopFleet();
    EXPECT_EQ(frames(5), "") << "a stopped projectile printed";
    for (const Projectile& p : projectiles) {
        EXPECT_FALSE(p.active);
        EXPECT_EQ(p.trail.size(), 10u);
    }

    // Space draws 42 consecutive colour components, three per projectile in index order.
    std::srand(31);
    std::vector<float> colours;
    for (int k = 0; k < 3 * projectileCount; ++k) {
        colours.push_back(static_cast<float>((std::rand() % 32768) / 32767.0));
    }
    std::srand(31);
    launchFleet();
    for (int i = 0; i < projectileCount; ++i) {
        const Projectile& p = projectiles[i];
        EXPECT_TRUE(p.active);
        EXPECT_FALSE(p.bounced);
        EXPECT_TRUE(p.trail.empty());
        EXPECT_EQ(p.position.x, 0.0f);
        EXPECT_EQ(p.position.y, 0.0f);
        EXPECT_EQ(p.position.z, 0.0f);
        for (int c = 0; c < 3; ++c) {
            EXPECT_EQ(p.color[c], colours[static_cast<std::size_t>(3 * i + c)])
                << "projectile " << i << " component " << c;
        }
    }
}

} // namespace
