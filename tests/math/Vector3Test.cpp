#include "math/Vector3.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

namespace {

struct NormalizeCase {
    std::string name;
    Vector3 input;
    Vector3 expected;
};

class Vector3Normalize : public ::testing::TestWithParam<NormalizeCase> {};

TEST_P(Vector3Normalize, GivesExactComponents) {
    Vector3 v = GetParam().input;
    v.normalize();
    const Vector3& e = GetParam().expected;
    if (std::isnan(e.x)) {
        EXPECT_TRUE(std::isnan(v.x));
    } else {
        EXPECT_EQ(v.x, e.x);
    }
    EXPECT_EQ(v.y, e.y);
    EXPECT_EQ(v.z, e.z);
}

const float nan = std::numeric_limits<float>::quiet_NaN();

INSTANTIATE_TEST_SUITE_P(
    Cases, Vector3Normalize,
    ::testing::Values(
        // Squared length 25, length 5, reciprocal the float nearest 0.2, products rounded.
        NormalizeCase{"ThreeFourTriangle", {3, 0, 4}, {0.6f, 0.0f, 0.8f}},
        NormalizeCase{"ZeroVectorUnchanged", {0, 0, 0}, {0, 0, 0}},
        // The squared length rounds to the float 0, so nothing is divided.
        NormalizeCase{"TinyVectorUnchanged", {1e-23f, 0, 0}, {1e-23f, 0, 0}},
        NormalizeCase{"NaNComponentUnchanged", {nan, 1, 2}, {nan, 1, 2}},
        // The squared length overflows to infinity, the reciprocal is 0.
        NormalizeCase{"OverflowingSquareGivesZero", {2e19f, 0, 0}, {0, 0, 0}},
        NormalizeCase{"AxisVectorStaysUnit", {10, 0, 0}, {1, 0, 0}},
        // Length 7.07106781: multiplying by its rounded reciprocal gives z 0.989949524, where a
        // true division by the length would give 0.989949465.
        NormalizeCase{
            "ScalesByTheReciprocalNotByDivision", {1, 0, 7}, {0.141421363f, 0, 0.989949524f}}),
    [](const ::testing::TestParamInfo<NormalizeCase>& info) { return info.param.name; });

TEST(Vector3Measures, LengthAndDistanceAreExact) {
    EXPECT_EQ(length(Vector3(3, 4, 12)), 13.0f);
    EXPECT_EQ(length(Vector3(1e-23f, 0, 0)), 0.0f);
    EXPECT_EQ(distance(Vector3(1, 2, 3), Vector3(4, 6, 3)), 5.0f);
    const Vector3 a(0.1f, -7.25f, 1e10f);
    EXPECT_EQ(distance(a, a), 0.0f);
    EXPECT_EQ(length(Vector3(2e19f, 0, 0)), std::numeric_limits<float>::infinity());
}

TEST(Vector3Measures, DotSumsInDoubleAndRoundsOnce) {
    // In float, 1e8 + 1 - 1e8 loses the 1; in double it survives until the one rounding.
    EXPECT_EQ(Vector3(1e8f, 1, -1e8f).dot(Vector3(1, 1, 1)), 1.0f);
    EXPECT_EQ(Vector3(1, 2, 3).dot(Vector3(4, -5, 6)), 12.0f);
}

TEST(Vector3Arithmetic, InPlaceAndCopyOperations) {
    Vector3 a(1.5f, -2, 3);
    a += a;
    EXPECT_EQ(a.x, 3.0f);
    EXPECT_EQ(a.y, -4.0f);
    EXPECT_EQ(a.z, 6.0f);

    const Vector3 scaled = a * 0.5f;
    EXPECT_EQ(scaled.x, 1.5f);
    EXPECT_EQ(a.x, 3.0f);

    a *= 2.0f;
    EXPECT_EQ(a.z, 12.0f);

    Vector3 p(0, 0, 0);
    Vector3 q(0, 0, 0);
    const Vector3 r(7, 8, 9);
    p = q = r;
    EXPECT_EQ(p.x, 7.0f);
    EXPECT_EQ(q.y, 8.0f);
    EXPECT_EQ(p.z, 9.0f);
}

} // namespace
