/*
 * Checks launchVelocity, which turns a start, a target and an elevation in degrees into a
 * velocity, and the two angle conversions. Ordinary targets are compared with closedForm, a
 * separate computation in double, and with rounded table values, so a mistake common to the solver
 * and closedForm would still show. Targets for which the formula gives zero, infinity or NaN have
 * a table of their own that pins each component. The tests share only constants, so they can run
 * in any order.
 */
#include "ballistics/LaunchSolver.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <ostream>
#include <string>

namespace {

constexpr double pi = 3.141592653589793;
constexpr float ulpsAllowed = 4; // float steps of the launch speed a component may be off by

const float nan = std::numeric_limits<float>::quiet_NaN();
const float inf = std::numeric_limits<float>::infinity();

struct Exact {
    double x;
    double y;
    double z;
    double speed;
};

// The launch velocity from the closed form, in double throughout: the speed from the ballistic
// equation, its horizontal part turned straight along (dx, dz).
Exact closedForm(const Vector3& start, const Vector3& target, float angleDegrees) {
    const double dx = static_cast<double>(target.x) - start.x;
    const double dy = static_cast<double>(target.y) - start.y;
    const double dz = static_cast<double>(target.z) - start.z;
    // This is a divisor in the return below, so closedForm needs a target that is not straight
    // above or below the start.
    const double d = std::hypot(dx, dz);
    const double a = angleDegrees * pi / 180.0;
    // Widening the float 9.8f, rather than writing the double 9.8, keeps the float's rounding of
    // gravity in the reference value.
    const double g = static_cast<double>(9.8f);
    // For (5, 0, 0) at 45 degrees, d is 5 and dy is 0: 25 * 9.8 / (2 * 0.5 * 5) is 49, so the
    // speed is 7 and both parts are about 4.95.
    const double speed =
        std::sqrt(d * d * g / (2.0 * std::cos(a) * std::cos(a) * (d * std::tan(a) - dy)));
    const double horizontal = std::cos(a) * speed;
    return {horizontal * dx / d, std::sin(a) * speed, horizontal * dz / d, speed};
}

struct SolverCase {
    // Becomes part of the test's name, so it must be unique in its table and made of letters and
    // digits.
    std::string name;
    Vector3 start;
    Vector3 target;
    float angle;
    Vector3 rounded; // the expected velocity to three significant digits
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the same namespace as
// SolverCase.
void PrintTo(const SolverCase& c, std::ostream* os) {
    *os << c.name;
}

class LaunchVelocity : public ::testing::TestWithParam<SolverCase> {};

TEST_P(LaunchVelocity, MatchesTheClosedFormToAFewUlps) {
    const SolverCase& c = GetParam();
    const Vector3 v = launchVelocity(c.start, c.target, c.angle);
    const Exact e = closedForm(c.start, c.target, c.angle);
    // Scaled by the whole speed, not by the component, because a component near 0 would leave no
    // room for rounding. At speed 7 this is 4 * 1.19e-7 * 7, about 3.3e-6.
    const double tolerance = ulpsAllowed * std::numeric_limits<float>::epsilon() * e.speed;
    EXPECT_NEAR(v.x, e.x, tolerance);
    EXPECT_NEAR(v.y, e.y, tolerance);
    EXPECT_NEAR(v.z, e.z, tolerance);
    // The closed form itself, against the values worked out by hand.
    EXPECT_NEAR(v.x, c.rounded.x, 0.01);
    EXPECT_NEAR(v.y, c.rounded.y, 0.01);
    EXPECT_NEAR(v.z, c.rounded.z, 0.01);
}

const Vector3 origin(0, 0, 0);

INSTANTIATE_TEST_SUITE_P(
    Targets, LaunchVelocity,
    ::testing::Values(
        SolverCase{"AlongPlusX", origin, {5, 0, 0}, 45, {4.95f, 4.95f, 0}},
        SolverCase{"AlongMinusX", origin, {-5, 0, 0}, 45, {-4.95f, 4.95f, 0}},
        SolverCase{"HigherTowardPlusXPlusZ", origin, {5, 1, 2}, 45, {5.29f, 5.69f, 2.11f}},
        SolverCase{"LowerTowardMinusXPlusZ", origin, {-5, -1, 2}, 45, {-4.38f, 4.72f, 1.75f}},
        SolverCase{"LevelTowardPlusXMinusZ", origin, {3, 0, -4}, 45, {2.97f, 4.95f, -3.96f}},
        SolverCase{"LevelTowardMinusXMinusZ", origin, {-3, 0, -4}, 45, {-2.97f, 4.95f, -3.96f}},
        SolverCase{"AlongPlusZ", origin, {0, 0, 3}, 45, {0, 3.83f, 3.83f}},
        SolverCase{"AlongMinusZ", origin, {0, 0, -3}, 45, {0, 3.83f, -3.83f}},
        SolverCase{"FromAnOffsetStart", {1, 0.5f, -1}, {4, 0.5f, 3}, 45, {2.97f, 4.95f, 3.96f}},
        SolverCase{"SteeperElevation", origin, {5, 0, 0}, 60, {3.76f, 6.51f, 0}}),
    [](const ::testing::TestParamInfo<SolverCase>& info) { return info.param.name; });

// A plain TEST does not use the LaunchVelocity fixture, and the table's suite is registered as
// Targets/LaunchVelocity, so the two do not clash.
TEST(LaunchVelocity, LevelShotAlongXHasEqualHorizontalAndVerticalParts) {
    const Vector3 v = launchVelocity(origin, Vector3(5, 0, 0), 45);
    EXPECT_EQ(v.x, v.y);
    EXPECT_EQ(v.z, 0.0f);
    const Vector3 back = launchVelocity(origin, Vector3(-5, 0, 0), 45);
    EXPECT_EQ(back.x, -v.x);
    EXPECT_EQ(back.y, v.y);
}

TEST(LaunchVelocity, ShotAlongZKeepsATinyNegativeX) {
    // The cosine of the float nearest to -pi/2 or pi/2 is a tiny negative number, not 0.
    for (float z : {3.0f, -3.0f}) {
        const Vector3 v = launchVelocity(origin, Vector3(0, 0, z), 45);
        EXPECT_LT(v.x, 0.0f) << "z = " << z;
        // The cosine is about -4.4e-8 and the horizontal speed for a distance of 3 about 3.83, so
        // x comes to about -1.7e-7.
        EXPECT_GT(v.x, -1e-6f) << "z = " << z;
        EXPECT_EQ(std::abs(v.z), v.y) << "z = " << z;
    }
}

struct DegenerateCase {
    std::string name;
    Vector3 target;
    float angle;
    Vector3 expected; // NaN where the component is NaN
};

void PrintTo(const DegenerateCase& c, std::ostream* os) {
    *os << c.name;
}

class LaunchVelocityDegenerate : public ::testing::TestWithParam<DegenerateCase> {};

// NaN is unequal even to itself, so it needs its own check. Infinities compare equal by sign, and
// 0 equals -0, so the sign of a zero is not tested.
void expectSameFloat(float actual, float expected, const char* component) {
    if (std::isnan(expected)) {
        EXPECT_TRUE(std::isnan(actual)) << component << " = " << actual;
    } else {
        EXPECT_EQ(actual, expected) << component;
    }
}

TEST_P(LaunchVelocityDegenerate, GivesTheFormulasIeeeResult) {
    const DegenerateCase& c = GetParam();
    const Vector3 v = launchVelocity(origin, c.target, c.angle);
    expectSameFloat(v.x, c.expected.x, "x");
    expectSameFloat(v.y, c.expected.y, "y");
    expectSameFloat(v.z, c.expected.z, "z");
}

// At 45 degrees the launch line climbs one unit per unit of distance, so the formula divides by d
// - dy: 1 - 2 is negative for (1, 2, 0), and 1 - 1 is 0 for (1, 1, 0). Where the target has z = 0,
// the expected z is 0 even if x and y are NaN.
INSTANTIATE_TEST_SUITE_P(
    Targets, LaunchVelocityDegenerate,
    ::testing::Values(
        // 0 / 0 for the squared speed.
        DegenerateCase{"AtTheStart", {0, 0, 0}, 45, {nan, nan, 0}},
        DegenerateCase{"AtTheStartFlat", {0, 0, 0}, 0, {nan, nan, 0}},
        // 0 over a non-zero number: the ball just falls from the start.
        DegenerateCase{"StraightAbove", {0, 3, 0}, 45, {0, 0, 0}},
        DegenerateCase{"StraightBelow", {0, -3, 0}, 45, {0, 0, 0}},
        // A negative squared speed.
        DegenerateCase{"AboveTheLaunchLine", {1, 2, 0}, 45, {nan, nan, 0}},
        DegenerateCase{"AboveTheLaunchLineOffAxis", {1, 5, 1}, 45, {nan, nan, nan}},
        // A division by an exact zero.
        DegenerateCase{"OnTheLaunchLine", {1, 1, 0}, 45, {inf, inf, 0}}),
    [](const ::testing::TestParamInfo<DegenerateCase>& info) { return info.param.name; });

// The comparisons are exact, so a conversion that also rounded an intermediate value to float
// could miss by one step.
TEST(AngleConversion, RoundsTheDoubleResultOnce) {
    EXPECT_EQ(degToRad(45), static_cast<float>(pi / 4));
    EXPECT_EQ(degToRad(-90), static_cast<float>(-pi / 2));
    EXPECT_EQ(radToDeg(static_cast<float>(pi / 2)), 90.0f);
    EXPECT_EQ(radToDeg(static_cast<float>(pi)), 180.0f);
}

} // namespace
