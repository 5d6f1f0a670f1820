#include "app/RopeScene.h"
#include "RecordingRope.h"
#include "app/Callbacks.h"
#include "support/ManualCounter.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <ostream>
#include <string>
#include <vector>

namespace {

constexpr std::int64_t countsPerSecond = 10'000'000;

// Idle calls timed by a counter that moves only when told, with the scene's rope replaced by
// one that records its steps.
class RopeIdle : public ::testing::Test {
  protected:
    ManualCounter counter{countsPerSecond};
    IntervalTimer sceneTimer = ropeTimer;
    RecordingRope recorder;

    void SetUp() override {
        ropeTimer = IntervalTimer();
        ropeTimer.start();
    }
    void TearDown() override { ropeTimer = sceneTimer; }

    // One idle call after counts of the counter.
    void idleAfter(std::int64_t counts) {
        counter.advance(counts);
        onIdle();
    }
};

struct GapCase {
    std::string name;
    std::int64_t counts;      // real time since the previous idle call
    std::vector<float> steps; // the simulated steps it gives
};

void PrintTo(const GapCase& c, std::ostream* out) {
    *out << c.name;
}

class RopeIdleGap : public RopeIdle, public ::testing::WithParamInterface<GapCase> {};

TEST_P(RopeIdleGap, StepsAThousandthOfTheGapInSubStepsOfAtMostTwoThousandths) {
    idleAfter(GetParam().counts);
    EXPECT_EQ(recorder.steps, GetParam().steps);
    EXPECT_EQ(recorder.anchorVelocity.x, 2.0f);
    EXPECT_EQ(recorder.anchorVelocity.y, 0.0f);
    EXPECT_EQ(recorder.anchorVelocity.z, 4.0f);
}

INSTANTIATE_TEST_SUITE_P(
    Gaps, RopeIdleGap,
    ::testing::Values(
        GapCase{"NoTimeGivesOneEmptyStep", 0, {0.0f}},
        GapCase{"OneSecondGivesOneStep", 1 * countsPerSecond, {0.001f}},
        // 0.002 / 0.002 truncates to exactly 1, so the step is already split.
        GapCase{"TwoSecondsGiveTwoHalves", 2 * countsPerSecond, {0.001f, 0.001f}},
        GapCase{"ThreeSecondsGiveTwoHalves", 3 * countsPerSecond, {0.003f / 2, 0.003f / 2}},
        // 0.004 is exactly twice the longest step: three thirds, not two halves.
        GapCase{"FourSecondsGiveThreeThirds",
                4 * countsPerSecond,
                {0.004f / 3, 0.004f / 3, 0.004f / 3}}),
    [](const ::testing::TestParamInfo<GapCase>& info) { return info.param.name; });

TEST_F(RopeIdle, EachCallMeasuresOnlyTheTimeSinceThePreviousCall) {
    idleAfter(3 * countsPerSecond);
    idleAfter(1 * countsPerSecond);
    idleAfter(0);
    EXPECT_EQ(recorder.steps, (std::vector<float>{0.003f / 2, 0.003f / 2, 0.001f, 0.0f}));
}

TEST(SceneRope, IsBuiltWithTheScenesValuesInOrder) {
    ASSERT_NE(rope, nullptr);
    ASSERT_EQ(rope->massCount, 80);
    EXPECT_EQ(rope->massAt(0)->mass, 0.05f);
    EXPECT_EQ(rope->massAt(79)->mass, 0.05f);
    for (int i = 0; i < 79; ++i) {
        EXPECT_EQ(rope->springs[i]->stiffness, 10000.0f);
        EXPECT_EQ(rope->springs[i]->restLength, 0.05f);
        EXPECT_EQ(rope->springs[i]->damping, 0.2f);
    }
    EXPECT_EQ(rope->gravity.x, 0.0f);
    EXPECT_EQ(rope->gravity.y, -9.81f);
    EXPECT_EQ(rope->gravity.z, 0.0f);
    EXPECT_EQ(rope->airFriction, 0.02f);
    EXPECT_EQ(rope->groundRepulsion, 100.0f);
    EXPECT_EQ(rope->groundFriction, 0.2f);
    EXPECT_EQ(rope->groundAbsorption, 2.0f);
    EXPECT_EQ(rope->groundHeight, -1.5f);
}

TEST(SceneRope, KickedAndIdledForTenSimulatedSecondsStaysFiniteAndWhole) {
    ManualCounter counter(countsPerSecond);
    const IntervalTimer sceneTimer = ropeTimer;
    ropeTimer = IntervalTimer();
    ropeTimer.start();
    const SimVector start = rope->massAt(0)->position;
    kickRope();
    // One real second per idle call is one simulated millisecond.
    for (int call = 0; call < 10'000; ++call) {
        counter.advance(countsPerSecond);
        onIdle();
    }
    ropeTimer = sceneTimer;

    // The anchor has moved 2 along x and 4 along z per simulated second.
    const SimVector anchor = rope->massAt(0)->position;
    // Within the rounding of ten thousand float sums, which grows as the anchor moves away.
    EXPECT_NEAR(anchor.x - start.x, 20.0f, 0.1f);
    EXPECT_EQ(anchor.y, 0.0f);
    EXPECT_NEAR(anchor.z - start.z, 40.0f, 0.2f);
    for (int i = 0; i < rope->massCount; ++i) {
        const SimVector p = rope->massAt(i)->position;
        const SimVector v = rope->massAt(i)->velocity;
        ASSERT_TRUE(std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.z)) << "mass " << i;
        ASSERT_TRUE(std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z)) << "mass " << i;
        // Dragged along, the rope neither tears nor sinks through the soft ground.
        EXPECT_LT((p - anchor).length(), 4.5f) << "mass " << i;
        EXPECT_GT(p.y, -1.7f) << "mass " << i;
    }
}

} // namespace
