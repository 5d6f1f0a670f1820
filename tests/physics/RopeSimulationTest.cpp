/*
 * Checks a rope of point masses joined by springs, from its construction to its motion and
 * release. The force tests place masses by hand and call resetForces() and then applyForces(), so
 * no motion blurs the result, while the anchor tests go through step() and watch mass 0 follow the
 * anchor. Expected values are compared exactly, which is why many inputs are fractions that binary
 * floats hold without rounding. Ropes are mostly built as the Disposed variant, so their masses
 * and springs are released when a test ends.
 */
#include "physics/RopeSimulation.h"
#include "Disposed.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <memory>
#include <new>
#include <ostream>
#include <string>
#include <vector>

namespace {

using Rope = Disposed<RopeSimulation>;

// The values the scene builds its rope with.
constexpr int sceneMassCount = 80;
constexpr float sceneMass = 0.05f;
constexpr float sceneStiffness = 10000.0f;
constexpr float sceneRestLength = 0.05f;
constexpr float sceneDamping = 0.2f;
const SimVector sceneGravity(0.0f, -9.81f, 0.0f);
constexpr float sceneAirFriction = 0.02f;
constexpr float sceneGroundRepulsion = 100.0f;
constexpr float sceneGroundFriction = 0.2f;
constexpr float sceneGroundAbsorption = 2.0f;
// Exact in binary, so a test can put a mass or the anchor precisely on the plane.
constexpr float sceneGroundHeight = -1.5f;

const float nan = std::numeric_limits<float>::quiet_NaN();

// Compares without tolerance. A zero of either sign matches an expected 0, while a NaN matches
// nothing and makes the check fail.
void expectVector(const SimVector& actual, const SimVector& expected, const std::string& what) {
    EXPECT_EQ(actual.x, expected.x) << what;
    EXPECT_EQ(actual.y, expected.y) << what;
    EXPECT_EQ(actual.z, expected.z) << what;
}

// A rope with the scene's values and the given number of masses.
Rope* sceneLikeRope(int massCount) {
    // The caller owns the rope. If the constructor throws, the new expression frees the rope's own
    // storage, so callers that expect a failure have nothing to delete.
    return new Rope(massCount, sceneMass, sceneStiffness, sceneRestLength, sceneDamping,
                    sceneGravity, sceneAirFriction, sceneGroundRepulsion, sceneGroundFriction,
                    sceneGroundAbsorption, sceneGroundHeight);
}

TEST(RopeSimulation, SceneValuesBuildAStraightRopeOf79Springs) {
    Rope rope(sceneMassCount, sceneMass, sceneStiffness, sceneRestLength, sceneDamping,
              sceneGravity, sceneAirFriction, sceneGroundRepulsion, sceneGroundFriction,
              sceneGroundAbsorption, sceneGroundHeight);
    ASSERT_EQ(rope.massCount, 80);
    for (int i = 0; i < 80; ++i) {
        const PointMass* m = rope.massAt(i);
        ASSERT_NE(m, nullptr);
        EXPECT_EQ(m->mass, sceneMass);
        // Neighbours lie one rest length apart, so the springs start unstretched. The expected x
        // is a single product; a running sum of 0.05 would gather rounding errors along the rope.
        expectVector(m->position, SimVector(static_cast<float>(i) * 0.05f, 0, 0),
                     "mass " + std::to_string(i));
        expectVector(m->velocity, SimVector(0, 0, 0), "mass " + std::to_string(i));
    }
    EXPECT_EQ(rope.massAt(79)->position.x, 3.95f);
    for (int i = 0; i < 79; ++i) {
        const SpringLink* s = rope.springs[i];
        ASSERT_NE(s, nullptr);
        // Spring i joins masses i and i + 1, so 80 masses need 79 springs.
        EXPECT_EQ(s->massA, rope.massAt(i)) << "spring " << i;
        EXPECT_EQ(s->massB, rope.massAt(i + 1)) << "spring " << i;
        EXPECT_EQ(s->stiffness, sceneStiffness);
        EXPECT_EQ(s->restLength, sceneRestLength);
        EXPECT_EQ(s->damping, sceneDamping);
    }
    expectVector(rope.gravity, sceneGravity, "gravity");
    expectVector(rope.anchorPosition, SimVector(0, 0, 0), "anchor position");
    expectVector(rope.anchorVelocity, SimVector(0, 0, 0), "anchor velocity");
    EXPECT_EQ(rope.airFriction, sceneAirFriction);
    EXPECT_EQ(rope.groundRepulsion, sceneGroundRepulsion);
    EXPECT_EQ(rope.groundFriction, sceneGroundFriction);
    EXPECT_EQ(rope.groundAbsorption, sceneGroundAbsorption);
    EXPECT_EQ(rope.groundHeight, sceneGroundHeight);
}

TEST(RopeSimulation, NoMassFailsWithTheAllocationFailure) {
    // The spring array would have -1 entries. Under the address sanitizer this also shows that
    // the masses built before the failure are not leaked.
    EXPECT_THROW(sceneLikeRope(0), std::bad_alloc);
    // A new[] with a negative count throws std::bad_array_new_length, which derives from
    // std::bad_alloc and so satisfies this check as well.
    EXPECT_THROW(sceneLikeRope(-3), std::bad_alloc);
}

TEST(RopeSimulation, SingleMassHasNoSpringsAndFollowsTheAnchor) {
    std::unique_ptr<Rope> rope(sceneLikeRope(1));
    ASSERT_NE(rope->springs, nullptr); // an empty array, not a missing one
    rope->setAnchorVelocity(SimVector(2, 0, 4));
    for (int i = 0; i < 3; ++i) {
        rope->step(0.125f);
    }
    // Three steps of 0.125 s at (2, 0, 4) give (0.75, 0, 1.5). The scene's gravity leaves no trace
    // in y, because mass 0 takes its position and velocity from the anchor.
    expectVector(rope->massAt(0)->position, SimVector(0.75f, 0, 1.5f), "mass 0");
    expectVector(rope->massAt(0)->velocity, SimVector(2, 0, 4), "mass 0");
}

TEST(RopeSimulation, DisposeReleasesMassesAndSprings) {
    // The plain class, not Rope, whose destructor would add a dispose() of its own to the two made
    // here.
    RopeSimulation rope(4, 1, 1, 1, 1, SimVector(), 0, 0, 0, 0, 0);
    rope.dispose();
    EXPECT_EQ(rope.masses, nullptr);
    EXPECT_EQ(rope.springs, nullptr);
    // The count outlives the masses, so a massCount above zero does not prove that there are
    // masses to read.
    EXPECT_EQ(rope.massCount, 4);
    rope.dispose(); // a second release finds nothing left to free
}

TEST(RopeSimulation, SpringForcesReachBothEndsOfEverySpring) {
    // Three masses each 0.1 apart: both springs are stretched by 0.05 and pull with 500.
    Rope rope(3, 0.25f, sceneStiffness, sceneRestLength, 0.0f, SimVector(0, -8, 0), 0, 0, 0, 0,
              sceneGroundHeight);
    for (int i = 0; i < 3; ++i) {
        // Doubling 0.1f is exact, so both springs have the same length and their pulls on the
        // middle mass cancel to exactly 0.
        rope.massAt(i)->position = SimVector(0.1f * static_cast<float>(i), 0, 0);
    }
    rope.resetForces();
    rope.applyForces();
    // The stretch of 0.05 times the stiffness 10000 gives 500, and the mass 0.25 times the gravity
    // -8 gives -2. Damping is 0 and the masses hang above the ground, so nothing else adds to
    // this.
    expectVector(rope.massAt(0)->force, SimVector(500, -2, 0), "mass 0");
    expectVector(rope.massAt(1)->force, SimVector(0, -2, 0), "the middle mass, pulled both ways");
    expectVector(rope.massAt(2)->force, SimVector(-500, -2, 0), "mass 2");
}

struct MassForceCase {
    std::string name;
    SimVector gravity;
    float airFriction;
    float mass;
    SimVector position;
    SimVector velocity;
    // The total expected after one resetForces() and applyForces().
    SimVector force;
};

// GoogleTest finds this overload by argument lookup and prints the case's name in place of its raw
// bytes.
void PrintTo(const MassForceCase& c, std::ostream* out) {
    *out << c.name;
}

// One mass alone, so no spring acts: gravity, air friction and the scene's ground.
class MassForces : public ::testing::TestWithParam<MassForceCase> {};

TEST_P(MassForces, AddUpOnTheMass) {
    const MassForceCase& c = GetParam();
    Rope rope(1, c.mass, sceneStiffness, sceneRestLength, sceneDamping, c.gravity, c.airFriction,
              sceneGroundRepulsion, sceneGroundFriction, sceneGroundAbsorption, sceneGroundHeight);
    PointMass* m = rope.massAt(0);
    m->position = c.position;
    m->velocity = c.velocity;
    // Any sum that includes a NaN is NaN, so the expected force can only appear if resetForces()
    // really clears the old one.
    m->force = SimVector(nan, nan, nan);
    rope.resetForces();
    rope.applyForces();
    expectVector(m->force, c.force, c.name);
}

const SimVector noGravity(0, 0, 0);
// The nearest float below the plane, -1.5 - 2^-23, and so the shallowest contact a mass can have.
const float justBelowGround = std::nextafter(sceneGroundHeight, -2.0f);

// Air friction is the factor times the velocity, whatever the mass: the first three cases give -2
// from gravity alone, +1 from friction alone and -1 together in y. Below the plane, repulsion is
// 100 times the depth, sliding friction takes 0.2 of the x and z velocity, and absorption adds
// twice the falling speed only while the mass moves down. At depth 1 and falling at 3, that is 100
// + 6 = 106. A NaN height compares false with the plane, so it makes no contact.
INSTANTIATE_TEST_SUITE_P(
    Cases, MassForces,
    ::testing::Values(
        MassForceCase{"GravityTimesMass", {0, -8, 0}, 0, 0.25f, {0, 0, 0}, {0, 0, 0}, {0, -2, 0}},
        MassForceCase{"AirFrictionAgainstVelocity",
                      noGravity,
                      0.5f,
                      1,
                      {0, 0, 0},
                      {1, -2, 3},
                      {-0.5f, 1, -1.5f}},
        MassForceCase{"GravityAndAirFrictionTogether",
                      {0, -8, 0},
                      0.5f,
                      0.25f,
                      {0, 0, 0},
                      {1, -2, 3},
                      {-0.5f, -1, -1.5f}},
        // Contact needs the mass strictly below the plane.
        MassForceCase{"ExactlyAtThePlaneNoContact",
                      noGravity,
                      0,
                      1,
                      {0, sceneGroundHeight, 0},
                      {1, -1, 1},
                      {0, 0, 0}},
        MassForceCase{"NaNHeightNoContact", noGravity, 0, 1, {0, nan, 0}, {1, -1, 1}, {0, 0, 0}},
        // Depth 2^-23 gives a repulsion of 100 * 2^-23; the sliding friction brakes x and z.
        MassForceCase{"JustBelowResting",
                      noGravity,
                      0,
                      1,
                      {0, justBelowGround, 0},
                      {1, 0, -2},
                      {-0.2f, 25 * 0x1p-21f, 0.4f}},
        MassForceCase{"BelowMovingUpIsNotAbsorbed",
                      noGravity,
                      0,
                      1,
                      {0, -1.75f, 0},
                      {2, 3, 0},
                      {-0.4f, 25, 0}},
        // Absorption 2 * 0.5 upward on top of the repulsion 100 * 0.25.
        MassForceCase{"BelowMovingDownIsAbsorbed",
                      noGravity,
                      0,
                      1,
                      {0, -1.75f, 0},
                      {1, -0.5f, 1},
                      {-0.2f, 26, -0.2f}},
        MassForceCase{"WellBelowFallingStraightDown",
                      noGravity,
                      0,
                      1,
                      {5, -2.5f, -5},
                      {0, -3, 0},
                      {0, 106, 0}},
        // Depth 0.1 as a float: a repulsion of about 10, on top of the scene's gravity.
        MassForceCase{"SceneMassRestingAtMinusOnePointSix",
                      sceneGravity,
                      sceneAirFriction,
                      sceneMass,
                      {0, -1.6f, 0},
                      {0, 0, 0},
                      {0, -9.81f * 0.05f + 100.0f * (-1.5f + 1.6f), 0}}),
    [](const ::testing::TestParamInfo<MassForceCase>& info) { return info.param.name; });

TEST(RopeAnchor, AdvancesByItsVelocityAndMassZeroCopiesItExactly) {
    std::unique_ptr<Rope> rope(sceneLikeRope(5));
    // Without this the masses behind the anchor would have no sideways motion of their own. Mass 0
    // must match the anchor even while the spring tugs at it.
    rope->massAt(4)->velocity = SimVector(0, 0, 10); // the rest of the rope moves on its own
    rope->setAnchorVelocity(SimVector(2, 0, 4));
    const float dt = 0x1p-10f; // keeps every anchor coordinate exact
    for (int k = 1; k <= 200; ++k) {
        rope->step(dt);
        // Each step adds 2 * 2^-10 = 2^-9 to x and 4 * 2^-10 = 2^-8 to z, so after step 200 the
        // anchor is at (0.390625, 0, 0.78125).
        const SimVector expected(static_cast<float>(k) * 0x1p-9f, 0,
                                 static_cast<float>(k) * 0x1p-8f);
        expectVector(rope->anchorPosition, expected, "anchor after step " + std::to_string(k));
        const PointMass* m = rope->massAt(0);
        expectVector(m->position, rope->anchorPosition, "mass 0 after step " + std::to_string(k));
        expectVector(m->velocity, rope->anchorVelocity, "mass 0 after step " + std::to_string(k));
        // Stops at the first bad step, since later ones would most likely repeat the same failure
        // up to 200 times.
        if (HasFailure()) {
            break;
        }
    }
    expectVector(rope->anchorVelocity, SimVector(2, 0, 4), "anchor velocity");
}

TEST(RopeAnchor, IsPutBackOnThePlaneWithNoVerticalVelocity) {
    std::unique_ptr<Rope> rope(sceneLikeRope(3));
    rope->setAnchorVelocity(SimVector(1, -4, 0));
    rope->step(0.25f);
    expectVector(rope->anchorPosition, SimVector(0.25f, -1, 0), "still above the plane");
    expectVector(rope->massAt(0)->velocity, SimVector(1, -4, 0), "mass 0 above the plane");
    rope->step(0.25f); // would reach -2
    // Only the height is corrected, from -2 to -1.5; x still advances by its full 0.25.
    expectVector(rope->anchorPosition, SimVector(0.5f, sceneGroundHeight, 0), "on the plane");
    expectVector(rope->anchorVelocity, SimVector(1, 0, 0), "vertical velocity dropped");
    // Mass 0 already holds the corrected values after the same step, so the anchor must be put
    // back on the plane before it is copied.
    expectVector(rope->massAt(0)->position, SimVector(0.5f, sceneGroundHeight, 0), "mass 0");
    expectVector(rope->massAt(0)->velocity, SimVector(1, 0, 0), "mass 0");
    rope->step(0.25f);
    expectVector(rope->anchorPosition, SimVector(0.75f, sceneGroundHeight, 0), "sliding");
    // A new velocity lifts it again.
    rope->setAnchorVelocity(SimVector(0, 3, 0));
    // Rises by 3 * 0.25 from -1.5 to -0.75. The new velocity replaces the old one whole, so x
    // stays at 0.75.
    rope->step(0.25f);
    expectVector(rope->anchorPosition, SimVector(0.75f, -0.75f, 0), "lifted");
}

TEST(RopeAnchor, LandingExactlyOnThePlaneKeepsItsVelocityOneMoreStep) {
    std::unique_ptr<Rope> rope(sceneLikeRope(2));
    rope->setAnchorVelocity(SimVector(0, -6, 0));
    rope->step(0.25f); // exactly at -1.5: not below, so no correction yet
    expectVector(rope->anchorPosition, SimVector(0, sceneGroundHeight, 0), "on the plane");
    expectVector(rope->anchorVelocity, SimVector(0, -6, 0), "still falling");
    // Would reach -3, which is strictly below the plane, so now the height is reset and the fall
    // stops.
    rope->step(0.25f);
    expectVector(rope->anchorPosition, SimVector(0, sceneGroundHeight, 0), "held on the plane");
    expectVector(rope->anchorVelocity, SimVector(0, 0, 0), "stopped");
}

TEST(RopeSimulation, TwoRopesSteppedAlikeStayBitIdentical) {
    std::unique_ptr<Rope> first(sceneLikeRope(sceneMassCount));
    std::unique_ptr<Rope> second(sceneLikeRope(sceneMassCount));
    for (Rope* rope : {first.get(), second.get()}) {
        // Throws the free end sideways, so the rope also swings in z while gravity pulls it down.
        rope->massAt(79)->velocity.z = 10.0f;
    }
    for (int k = 0; k < 5000; ++k) {
        // Stepping the two in turn, instead of one after the other, would also expose state shared
        // between ropes.
        for (Rope* rope : {first.get(), second.get()}) {
            rope->setAnchorVelocity(SimVector(2, 0, 4));
            // The step cycles through 0.001, 0.0015 and 0.002 s, about 7.5 s in all, so the match
            // does not rest on one fixed step.
            rope->step(0.001f + 0.0005f * static_cast<float>(k % 3));
        }
    }
    bool moved = false;
    for (int i = 0; i < sceneMassCount; ++i) {
        const SimVector& a = first->massAt(i)->position;
        const SimVector& b = second->massAt(i)->position;
        // Comparing bytes is stricter than comparing floats: 0 and -0 count as different, and a
        // NaN matches only the same bit pattern.
        EXPECT_EQ(std::memcmp(&a, &b, sizeof a), 0) << "mass " << i;
        const SimVector& va = first->massAt(i)->velocity;
        const SimVector& vb = second->massAt(i)->velocity;
        EXPECT_EQ(std::memcmp(&va, &vb, sizeof va), 0) << "mass " << i;
        // Every mass starts at y = 0, so any other height shows that the rope moved. Two ropes
        // that never moved would pass the comparisons above.
        moved = moved || a.y != 0.0f;
    }
    EXPECT_TRUE(moved) << "the ropes must actually have been simulated";
}

} // namespace
