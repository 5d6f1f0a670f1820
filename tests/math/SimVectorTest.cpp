#include "math/SimVector.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace {

TEST(SimVector, DefaultIsExactlyZero) {
    const SimVector v;
    EXPECT_EQ(v.x, 0.0f);
    EXPECT_EQ(v.y, 0.0f);
    EXPECT_EQ(v.z, 0.0f);
    EXPECT_FALSE(std::signbit(v.x));
}

TEST(SimVector, DivisionByZeroGivesIeeeResults) {
    const SimVector v = SimVector(1, -2, 0) / 0.0f;
    EXPECT_EQ(v.x, std::numeric_limits<float>::infinity());
    EXPECT_EQ(v.y, -std::numeric_limits<float>::infinity());
    EXPECT_TRUE(std::isnan(v.z));
}

TEST(SimVector, DivisionIsTrueDivisionNotReciprocal) {
    // 1 / 3 rounded, times 3, gives 1 exactly, but so does the true division; 0.3 / 3 does not.
    const float x = 0.3f;
    EXPECT_EQ((SimVector(x, 0, 0) / 3.0f).x, x / 3.0f);
    EXPECT_NE((SimVector(x, 0, 0) / 3.0f).x, x * (1.0f / 3.0f));
}

TEST(SimVector, OperationsLeaveOperandsAndChainExactly) {
    SimVector a(1, 2, 3);
    a += a;
    EXPECT_EQ(a.x, 2.0f);
    EXPECT_EQ(a.z, 6.0f);

    const SimVector d = a - SimVector(0.5f, 1, 1);
    EXPECT_EQ(d.x, 1.5f);
    EXPECT_EQ(d.y, 3.0f);
    EXPECT_EQ(a.x, 2.0f);

    const SimVector n = -d * 2.0f;
    EXPECT_EQ(n.x, -3.0f);
    EXPECT_EQ(n.z, -10.0f);

    EXPECT_EQ(SimVector(3, 4, 12).length(), 13.0f);
    EXPECT_EQ(SimVector(1e8f, 1, 0).length(), 1e8f);
}

TEST(SimVector, LengthSumsSquaresInDoubleAndRoundsOnce) {
    // 4099 squared needs 25 bits, so squaring and summing in float would round on the way and
    // give 4099.1665 instead.
    EXPECT_EQ(SimVector(4099, 37, 0.5f).length(), 4099.16699f);
}

} // namespace
