/*
 * Checks the forces one spring puts on its two masses, as a table of cases run through a single
 * parameterised test. Each case gives the spring's constants and both ends' positions and
 * velocities, and the test compares the resulting force on A, and its negation on B, exactly.
 * Nothing is advanced, so the masses stay where the case puts them.
 */
#include "physics/SpringLink.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>

namespace {

constexpr float sceneStiffness = 10000.0f;
constexpr float sceneRestLength = 0.05f;
constexpr float sceneDamping = 0.2f;

struct SpringCase {
    // Becomes the suffix of the test's name, so it must be unique in the table and hold only
    // letters, digits and underscores.
    std::string name;
    float stiffness;
    float restLength;
    float damping;
    SimVector positionA;
    SimVector positionB;
    SimVector velocityA;
    SimVector velocityB;
    SimVector forceOnA; // and its opposite on B
};

// GoogleTest finds this by argument-dependent lookup; without it a failure would show the
// parameter as raw bytes.
void PrintTo(const SpringCase& c, std::ostream* out) {
    *out << c.name;
}

class SpringForce : public ::testing::TestWithParam<SpringCase> {};

TEST_P(SpringForce, AddsEqualAndOppositeForces) {
    const SpringCase& c = GetParam();
    PointMass a(1.0f);
    PointMass b(1.0f);
    a.position = c.positionA;
    b.position = c.positionB;
    a.velocity = c.velocityA;
    b.velocity = c.velocityB;
    // Forces already on the masses stay: the spring adds to them.
    a.addForce(SimVector(0, 0, 0));
    b.addForce(SimVector(0, 0, 0));
    SpringLink spring(&a, &b, c.stiffness, c.restLength, c.damping);
    spring.exertForces();
    EXPECT_EQ(a.force.x, c.forceOnA.x);
    EXPECT_EQ(a.force.y, c.forceOnA.y);
    EXPECT_EQ(a.force.z, c.forceOnA.z);
    EXPECT_EQ(b.force.x, -c.forceOnA.x);
    EXPECT_EQ(b.force.y, -c.forceOnA.y);
    EXPECT_EQ(b.force.z, -c.forceOnA.z);
}

// Compression to 0.025 gives 10000 * (0.025 - 0.05) = -250, away from B. At zero length A moves at
// (1, -0.5, 0) relative to B, and damping 0.2 opposes that with (-0.2, 0.1, 0). The diagonal
// spring pulls with 2 * 2 = 4 along (0.6, 0.8), giving 2.4 and 3.2, while the relative z velocity
// of 2 at damping 0.5 gives -1.
INSTANTIATE_TEST_SUITE_P(
    Cases, SpringForce,
    ::testing::Values(
        // Stretched by 0.05: 10000 * 0.05 pulls A toward B.
        SpringCase{"StretchedPullsTogether",
                   sceneStiffness,
                   sceneRestLength,
                   sceneDamping,
                   {0, 0, 0},
                   {0.1f, 0, 0},
                   {0, 0, 0},
                   {0, 0, 0},
                   {500, 0, 0}},
        SpringCase{"CompressedPushesApart",
                   sceneStiffness,
                   sceneRestLength,
                   sceneDamping,
                   {0, 0, 0},
                   {0.025f, 0, 0},
                   {0, 0, 0},
                   {0, 0, 0},
                   {-250, 0, 0}},
        SpringCase{"AtRestLengthAndAtRestNoForce",
                   sceneStiffness,
                   sceneRestLength,
                   sceneDamping,
                   {0, 0, 0},
                   {0.05f, 0, 0},
                   {0, 0, 0},
                   {0, 0, 0},
                   {0, 0, 0}},
        // Two ends at one point: nothing is divided, only the damping acts.
        SpringCase{"ZeroLengthOnlyDamps",
                   sceneStiffness,
                   sceneRestLength,
                   sceneDamping,
                   {1, 1, 1},
                   {1, 1, 1},
                   {1, 0, 0},
                   {0, 0.5f, 0},
                   {-0.2f, 0.1f, 0}},
        // Length 5, direction (-0.6, -0.8) from B to A, stretch 2, plus damping along z.
        SpringCase{"DiagonalStretchWithDamping",
                   2.0f,
                   3.0f,
                   0.5f,
                   {0, 0, 0},
                   {3, 4, 0},
                   {0, 0, 1},
                   {0, 0, -1},
                   {2.4f, 3.2f, -1}}),
    [](const ::testing::TestParamInfo<SpringCase>& info) { return info.param.name; });

} // namespace
