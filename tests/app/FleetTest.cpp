#include "app/Fleet.h"
#include "app/Callbacks.h"
#include "app/Frame.h"
#include "support/BackBuffer.h"
#include "support/ConsoleOutput.h"
#include "support/FleetColours.h"
#include "support/KeyCodes.h"
#include "support/Palette.h"
#include "support/ScreenProjection.h"
#include "support/StdoutCapture.h"
#include "support/SteadyFleetClock.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>

namespace {

constexpr int ringReach = 70; // pixels around a target's projection that hold its whole ring

// Pixels of colour in the square of half-size radius around where (x, y, z) projects.
int countAround(const BackBuffer& frame, float x, float y, float z, int radius, Rgb colour) {
    const ScreenPoint p = projectToScreen(x, y, z);
    EXPECT_TRUE(p.inFront);
    return frame.countNear(static_cast<int>(std::lround(p.x)), static_cast<int>(std::lround(p.y)),
                           radius, colour);
}

// Width and height in pixels of the smallest box holding every pixel of colour in the square of
// half-size reach around where (x, y, z) projects.
struct Extent {
    int width;
    int height;
};

Extent extentAround(const BackBuffer& frame, float x, float y, float z, int reach, Rgb colour) {
    const ScreenPoint p = projectToScreen(x, y, z);
    const int cx = static_cast<int>(std::lround(p.x));
    const int cy = static_cast<int>(std::lround(p.y));
    int left = cx + reach, right = cx - reach, bottom = cy + reach, top = cy - reach;
    for (int py = cy - reach; py <= cy + reach; ++py) {
        for (int px = cx - reach; px <= cx + reach; ++px) {
            if (frame.at(px, py) == colour) {
                left = std::min(left, px);
                right = std::max(right, px);
                bottom = std::min(bottom, py);
                top = std::max(top, py);
            }
        }
    }
    return Extent{right - left + 1, top - bottom + 1};
}

class FleetDrawing : public ::testing::Test {
  protected:
    // Every projectile's clock on a counter that moves 1/60 s per frame; the unlaunched fleet
    // comes back afterwards.
    SteadyFleetClock clock;

    // Draws n frames 1/60 s apart; returns what they printed and flushed. The last frame stays
    // in the back buffer.
    std::string frames(int n) {
        return writtenBy([&] {
            for (int k = 0; k < n; ++k) {
                clock.advance();
                drawFrame();
            }
        });
    }
};

TEST_F(FleetDrawing, UnlaunchedFleetShowsEveryRingOnItsTargetAndOneBallAtTheOrigin) {
    paintFleet();
    EXPECT_EQ(frames(1), "");
    const BackBuffer frame = BackBuffer::capture();
    for (int i = 0; i < projectileCount; ++i) {
        const Vector3 t = projectiles[i].getTarget();
        const Rgb colour = distinctColour(i);
        const int ring = countAround(frame, t.x, t.y, t.z, ringReach, colour);
        EXPECT_GT(ring, 30) << "ring " << i;
        // Lying flat and seen from just above or below, a ring is much wider than high.
        const Extent extent = extentAround(frame, t.x, t.y, t.z, ringReach, colour);
        EXPECT_GT(extent.width, 2 * extent.height) << "ring " << i;
        // All 14 balls rest at the origin; the first drawn hides the rest at equal depth.
        const int ball = i == 0 ? countAround(frame, 0, 0, 0, 6, colour) : 0;
        EXPECT_EQ(frame.count(colour), ring + ball) << "colour of ring " << i << " out of place";
    }
    EXPECT_GT(countAround(frame, 0, 0, 0, 1, distinctColour(0)), 0) << "no ball at the origin";
}

TEST_F(FleetDrawing, SpaceLaunchesEveryProjectileAlongItsTrail) {
    onKeyboard(keySpace, 0, 0);
    paintFleet();
    frames(30);
    const BackBuffer frame = BackBuffer::capture();
    for (int i = 0; i < projectileCount; ++i) {
        const Projectile& p = projectiles[i];
        ASSERT_EQ(p.trail.size(), 30u);
        // Trails start together at the origin and cross each other on screen, so many points
        // hide behind other trails' spheres; every trail still shows a good stretch.
        int shown = 0;
        for (const TrailPoint& point : p.trail) {
            shown += countAround(frame, point.x, point.y, point.z, 2, distinctColour(i)) > 0;
        }
        EXPECT_GE(shown, 6) << "trail of " << i;
    }
}

TEST_F(FleetDrawing, HitTrailTurnsRedWhereItPassesTheRing) {
    onKeyboard(keySpace, 0, 0);
    // Only projectile 0 flies, so no other trail hides its pass through the ring.
    for (int i = 1; i < projectileCount; ++i) {
        projectiles[i].active = false;
    }
    paintFleet();
    // It passes its ring at points 60 and 61.
    frames(62);
    const BackBuffer frame = BackBuffer::capture();
    const Projectile& hit = projectiles[0];
    ASSERT_EQ(hit.trail.size(), 62u);
    for (std::size_t k = 55; k < hit.trail.size(); ++k) {
        const TrailPoint& point = hit.trail[k];
        const bool nearTarget = k == 59 || k == 60;
        EXPECT_EQ(countAround(frame, point.x, point.y, point.z, 2, red) > 0, nearTarget)
            << "point " << k + 1;
        if (!nearTarget) {
            EXPECT_GT(countAround(frame, point.x, point.y, point.z, 2, distinctColour(0)), 0)
                << "point " << k + 1;
        }
    }
}

// The frame's update adds the ball's own place to its trail, so the newest point, red once the
// ball comes within 0.1 of its target, lies exactly where the ball is, at the same depth. The
// ball is drawn first and keeps the pixels: it shows its own colour, not the point's red.
TEST_F(FleetDrawing, BallKeepsItsColourOverItsRedNewestPointAtTheRing) {
    onKeyboard(keySpace, 0, 0);
    for (int i = 1; i < projectileCount; ++i) {
        projectiles[i].active = false;
    }
    paintFleet();
    const Projectile& hit = projectiles[0];
    // Its points 60 and 61 are the two near its target.
    frames(59);
    for (std::size_t points : {60u, 61u}) {
        frames(1);
        ASSERT_EQ(hit.trail.size(), points);
        const TrailPoint& newest = hit.trail.back();
        ASSERT_LT(distance(Vector3(newest.x, newest.y, newest.z), hit.target), 0.1f);
        const Vector3& ball = hit.position;
        const BackBuffer frame = BackBuffer::capture();
        EXPECT_EQ(countAround(frame, ball.x, ball.y, ball.z, 1, red), 0) << "frame " << points;
        EXPECT_EQ(countAround(frame, ball.x, ball.y, ball.z, 1, distinctColour(0)), 9)
            << "frame " << points;
    }
}

TEST_F(FleetDrawing, PrintsOneIntervalPerActiveProjectilePerFrameUntilEnter) {
    onKeyboard(keySpace, 0, 0);
    paintFleet();
    // Read without flushing: the fleet itself must have flushed every frame.
    const std::string printed = frames(3);
    EXPECT_TRUE(isIntervalItems(printed)) << printed;
    std::string expected;
    for (int k = 0; k < 3 * projectileCount; ++k) {
        expected += "0.016667\t";
    }
    EXPECT_EQ(printed, expected);
    const BackBuffer inFlight = BackBuffer::capture();

    onKeyboard(keyEnter, 0, 0);
    EXPECT_EQ(frames(2), "");
    for (const Projectile& p : projectiles) {
        EXPECT_FALSE(p.active);
        EXPECT_EQ(p.trail.size(), 3u);
    }
    // Frozen where they stopped: balls, trails and rings stay exactly as they were.
    EXPECT_TRUE(BackBuffer::capture() == inFlight);
}

} // namespace
