/*
 * Flies projectiles against a hand-driven counter, so the length of each interval is known
 * exactly. A flight takes setTarget, then launch, then repeated updates; each update of an active
 * projectile measures its interval, prints it, moves the ball and adds a trail point, and a near
 * enough target makes it bounce. The tests read the public fields after these steps and compare
 * printed output as text. Colours come from the C library's global generator, which constructing a
 * Projectile reseeds, so tests that predict colours must control the seed themselves.
 */
#include "ballistics/Projectile.h"
#include "ballistics/LaunchSolver.h"
#include "support/ManualCounter.h"
#include "support/StdoutCapture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <ctime>
#include <ostream>
#include <string>
#include <vector>

namespace {

const Vector3 origin(0, 0, 0);
const Vector3 plusX(5, 0, 0);

void expectVector(const Vector3& actual, const Vector3& expected) {
    EXPECT_EQ(actual.x, expected.x);
    EXPECT_EQ(actual.y, expected.y);
    EXPECT_EQ(actual.z, expected.z);
}

bool withinHitDistance(const TrailPoint& p, const Vector3& target) {
    // The float distance is widened and compared with the double 0.1, the same limit that
    // ProjectileBounce checks at its edge.
    return static_cast<double>(distance(Vector3(p.x, p.y, p.z), target)) < 0.1;
}

// The next n colour components the C generator gives after seeding it with seed.
std::vector<float> coloursAfterSeed(unsigned int seed, int n) {
    // Leaves the global generator n draws further on, so a caller that wants the same values from
    // a projectile must seed again.
    std::srand(seed);
    std::vector<float> values;
    for (int i = 0; i < n; ++i) {
        // The remainder runs from 0 to 32767, so both 0 and 1 can occur. A draw of 40000 leaves
        // 7232, which gives about 0.221.
        values.push_back(static_cast<float>((std::rand() % 32768) / 32767.0));
    }
    return values;
}

// Steps the counter by one count before each update, so every interval is one count long;
// returns what the updates printed.
std::string fly(ManualCounter& counter, Projectile& p, int updates) {
    return printedBy([&] {
        for (int i = 0; i < updates; ++i) {
            // The counter must move before the update; the other way round, the first interval
            // after a launch would be 0.
            counter.advance(1);
            p.update();
        }
    });
}

TEST(ProjectileUnlaunched, WaitsInactiveAtTheOriginAndDoesNothingOnUpdate) {
    ManualCounter counter(60);
    Projectile p;
    EXPECT_FALSE(p.active);
    EXPECT_FALSE(p.bounced);
    expectVector(p.velocity, origin);
    expectVector(p.position, origin);
    expectVector(p.startPoint, origin);
    expectVector(p.acceleration, Vector3(0, -9.8f, 0));
    EXPECT_EQ(p.launchAngle, 45.0f);
    EXPECT_EQ(p.frameSeconds, 0.0f);
    for (float c : p.color) {
        EXPECT_GE(c, 0.0f);
        EXPECT_LE(c, 1.0f);
    }

    p.setTarget(plusX);
    // Setting a target only stores it while the projectile waits; the velocity is computed by
    // launch.
    expectVector(p.velocity, origin);
    EXPECT_EQ(fly(counter, p, 5), "");
    EXPECT_TRUE(p.trail.empty());
    expectVector(p.position, origin);
    EXPECT_EQ(p.clock.currentCount, 0) << "an unlaunched projectile read its clock";

    // The first launch is an ordinary one.
    p.launch(origin);
    EXPECT_TRUE(p.active);
    expectVector(p.velocity, launchVelocity(origin, plusX, 45));
    // Five counts passed before the launch, yet the interval is one count, 1/60 second, so timing
    // starts at the launch and not at construction.
    EXPECT_EQ(fly(counter, p, 1), "0.016667\t");
    ASSERT_EQ(p.trail.size(), 1u);
}

struct FlightCase {
    std::string name;
    std::int64_t updatesPerSecond;
    int updates;
    int bounceAt;                // 1-based update that bounces, 0 for none
    std::vector<int> nearPoints; // 1-based trail points within 0.1 of the target
    std::string interval;        // as printed
};

void PrintTo(const FlightCase& c, std::ostream* os) {
    *os << c.name;
}

class ProjectileFlight : public ::testing::TestWithParam<FlightCase> {};

// Updates one at a time, so that the update which bounces can be told from the next one. At 60 per
// second update 61 is still within the tenth, and its vertical velocity must change by only -9.8 /
// 60, about -0.163, instead of being turned round again.
TEST_P(ProjectileFlight, BouncesOnlyWhereAnUpdateComesWithinATenth) {
    const FlightCase& c = GetParam();
    ManualCounter counter(c.updatesPerSecond);
    Projectile p;
    p.setTarget(plusX);
    p.launch(origin);

    // Divided in double and rounded once to float, since frameSeconds is compared exactly.
    const float dt = static_cast<float>(1.0 / static_cast<double>(c.updatesPerSecond));
    int bounceAt = 0;
    float verticalAfterBounce = 0;
    std::string printed;
    for (int k = 1; k <= c.updates; ++k) {
        printed += fly(counter, p, 1);
        EXPECT_EQ(p.frameSeconds, dt);
        // bounced stays set after the hit, so bounceAt == 0 is what limits this branch to the
        // first update that shows it.
        if (p.bounced && bounceAt == 0) {
            bounceAt = k;
            // It reached the target falling, and now rises.
            EXPECT_GT(p.velocity.y, 0.0f);
            verticalAfterBounce = p.velocity.y;
        } else if (bounceAt != 0 && k == bounceAt + 1) {
            // Still within the tenth, but the velocity only gains gravity's step.
            EXPECT_EQ(p.velocity.y, verticalAfterBounce + (-9.8f * dt));
        }
    }
    EXPECT_EQ(bounceAt, c.bounceAt);

    // One point per update, so index i belongs to update i + 1, which is why the indices collected
    // below are shifted by one.
    ASSERT_EQ(p.trail.size(), static_cast<std::size_t>(c.updates));
    std::vector<int> near;
    for (std::size_t i = 0; i < p.trail.size(); ++i) {
        if (withinHitDistance(p.trail[i], plusX)) {
            near.push_back(static_cast<int>(i) + 1);
        }
    }
    EXPECT_EQ(near, c.nearPoints);
    // The newest point equals the current position, so an update records its point after moving.
    const TrailPoint& last = p.trail.back();
    EXPECT_EQ(last.x, p.position.x);
    EXPECT_EQ(last.y, p.position.y);
    EXPECT_EQ(last.z, p.position.z);

    std::string expected;
    for (int k = 0; k < c.updates; ++k) {
        expected += c.interval;
    }
    EXPECT_EQ(printed, expected);
}

// The ball needs 5 / 4.95, about 1.01 seconds, to reach the target, which is between updates 60
// and 61 at 60 per second. It arrives at a speed near 7, covering about 0.12 per update there but
// 0.23 at 30 per second, more than the 0.2 width of the hit zone, so it can step over it.
INSTANTIATE_TEST_SUITE_P(
    SteadyIntervals, ProjectileFlight,
    ::testing::Values(FlightCase{"SixtyPerSecond", 60, 90, 60, {60, 61}, "0.016667\t"},
                      // The 30th update is the nearest, about 0.12 away.
                      FlightCase{"ThirtyPerSecond", 30, 60, 0, {}, "0.033333\t"}),
    [](const ::testing::TestParamInfo<FlightCase>& info) { return info.param.name; });

TEST(ProjectileStopped, ReadsNoClockPrintsNothingAndKeepsItsTrail) {
    ManualCounter counter(60);
    Projectile p;
    p.setTarget(plusX);
    p.launch(origin);
    EXPECT_FALSE(fly(counter, p, 10).empty());

    p.active = false;
    const Vector3 position = p.position;
    const Vector3 velocity = p.velocity;
    const std::int64_t lastReading = p.clock.currentCount;
    // The counter still advances 100 counts here, which gives the relaunch below a long gap to
    // ignore.
    EXPECT_EQ(fly(counter, p, 100), "");
    EXPECT_EQ(p.trail.size(), 10u);
    expectVector(p.position, position);
    expectVector(p.velocity, velocity);
    EXPECT_EQ(p.clock.currentCount, lastReading);

    // A new flight measures its first interval from the launch, not from the stop.
    p.launch(origin);
    fly(counter, p, 1);
    // Measured from the stop, this interval would be 101 counts, about 1.68 seconds.
    EXPECT_EQ(p.frameSeconds, static_cast<float>(1.0 / 60));
    EXPECT_EQ(p.trail.size(), 1u);
}

TEST(ProjectileLaunch, StartsAFreshFlightWithTheNextColours) {
    ManualCounter counter(60);
    Projectile p;
    p.setTarget(plusX);
    p.launch(origin);
    // The bounce comes at update 60, so 70 updates leave both a set flag and a filled trail for
    // the next launch to clear.
    fly(counter, p, 70);
    ASSERT_TRUE(p.bounced);

    const std::vector<float> colours = coloursAfterSeed(4242, 6);
    // Seeded again because computing the expected colours used up the sequence, and only after p
    // exists because its constructor seeds too.
    std::srand(4242);
    const Vector3 from(1, 0.5f, -1);
    p.launch(from);
    EXPECT_TRUE(p.active);
    EXPECT_FALSE(p.bounced);
    EXPECT_TRUE(p.trail.empty());
    EXPECT_EQ(p.frameSeconds, 0.0f);
    expectVector(p.startPoint, from);
    expectVector(p.position, from);
    expectVector(p.acceleration, Vector3(0, -9.8f, 0));
    expectVector(p.velocity, launchVelocity(from, plusX, 45));
    EXPECT_EQ(p.color[0], colours[0]);
    EXPECT_EQ(p.color[1], colours[1]);
    EXPECT_EQ(p.color[2], colours[2]);

    // Launching does not seed again: the next launch takes the next three values.
    p.launch(from);
    EXPECT_EQ(p.color[0], colours[3]);
    EXPECT_EQ(p.color[1], colours[4]);
    EXPECT_EQ(p.color[2], colours[5]);
}

TEST(ProjectileConstruction, DrawsItsColourBeforeSeedingWithTheTime) {
    std::time_t seededAt = 0;
    std::vector<float> colour;
    int nextDraw = 0;
    // Retried if the clock's second changes under the construction.
    for (int attempt = 0; attempt < 3; ++attempt) {
        seededAt = std::time(nullptr);
        std::srand(777);
        Projectile p;
        // The first draw after construction shows which seed the constructor left behind.
        nextDraw = std::rand();
        // An unchanged second means the constructor saw the same time as seededAt. Otherwise
        // colour stays empty, and after three failed attempts the size check stops the test.
        if (std::time(nullptr) == seededAt) {
            colour.assign(p.color, p.color + 3);
            break;
        }
    }
    ASSERT_EQ(colour.size(), 3u) << "the second never held still";
    EXPECT_EQ(colour, coloursAfterSeed(777, 3));
    std::srand(static_cast<unsigned int>(seededAt));
    // Replays the first draw for that time. A match shows that no draw followed the seeding.
    EXPECT_EQ(nextDraw, std::rand());
}

TEST(ProjectileBounce, NeedsADistanceBelowTheDoubleTenth) {
    struct Case {
        float offset;
        bool bounces;
    };
    // The float nearest to 0.1 lies just above 0.1; the float below it is the largest that hits.
    for (const Case& c : {Case{0.1f, false}, Case{std::nextafter(0.1f, 0.0f), true}}) {
        ManualCounter counter(60);
        Projectile p;
        p.setTarget(Vector3(c.offset, 0, 0));
        // The launch has to come before the fields are zeroed, because it sets both velocity and
        // acceleration itself.
        p.launch(origin);
        // Held still at the origin, so the distance is exactly the offset.
        p.velocity = origin;
        p.acceleration = origin;
        fly(counter, p, 1);
        EXPECT_EQ(p.bounced, c.bounces) << "offset " << c.offset;
    }
}

// With the target at the start, the launch speed is 0 / 0, so x and y of the velocity are NaN and
// z is 0. A distance that is NaN is never below the limit, so no bounce follows, while intervals
// and trail points continue as usual.
TEST(ProjectileDegenerateTarget, FliesOnWithNaNPointsAndNeverBounces) {
    ManualCounter counter(60);
    Projectile p;
    p.setTarget(origin);
    p.launch(origin);
    EXPECT_EQ(fly(counter, p, 3), "0.016667\t0.016667\t0.016667\t");
    EXPECT_TRUE(p.active);
    EXPECT_FALSE(p.bounced);
    ASSERT_EQ(p.trail.size(), 3u);
    for (const TrailPoint& point : p.trail) {
        EXPECT_TRUE(std::isnan(point.x));
        EXPECT_TRUE(std::isnan(point.y));
        EXPECT_EQ(point.z, 0.0f);
    }
}

} // namespace
