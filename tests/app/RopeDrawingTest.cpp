#include "RecordingRope.h"
#include "RedisplayProbe.h"
#include "app/Callbacks.h"
#include "app/Frame.h"
#include "app/RopeScene.h"
#include "support/BackBuffer.h"
#include "support/Palette.h"
#include "support/ScreenProjection.h"

#include <GL/gl.h>
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace {

// Where (x, y, z) lands in the window, as whole pixels.
struct Pixel {
    int x;
    int y;
};
Pixel pixelOf(double x, double y, double z) {
    const ScreenPoint p = projectToScreen(x, y, z);
    EXPECT_TRUE(p.inFront);
    return {static_cast<int>(std::lround(p.x)), static_cast<int>(std::lround(p.y))};
}

// The unbroken run of lit pixels in the column through (x, y), and how many of them are yellow.
struct Crossing {
    int length;
    int yellow;
};
Crossing runThrough(const BackBuffer& frame, Pixel at) {
    int bottom = at.y;
    while (frame.at(at.x, bottom - 1) != black) {
        --bottom;
    }
    Crossing run{0, 0};
    for (int y = bottom; frame.at(at.x, y) != black; ++y) {
        ++run.length;
        run.yellow += frame.at(at.x, y) == yellow ? 1 : 0;
    }
    return run;
}

TEST(SceneRopeAtStart, OnlyTheFreeEndIsKickedAndTheRopeIsStraight) {
    ASSERT_EQ(rope->massCount, 80);
    for (int i = 0; i < 80; ++i) {
        const PointMass* m = rope->massAt(i);
        EXPECT_EQ(m->position.x, static_cast<float>(i) * 0.05f) << "mass " << i;
        EXPECT_EQ(m->position.y, 0.0f) << "mass " << i;
        EXPECT_EQ(m->position.z, 0.0f) << "mass " << i;
        EXPECT_EQ(m->velocity.x, 0.0f) << "mass " << i;
        EXPECT_EQ(m->velocity.y, 0.0f) << "mass " << i;
        EXPECT_EQ(m->velocity.z, i == 79 ? 10.0f : 0.0f) << "mass " << i;
    }
    EXPECT_EQ(rope->anchorVelocity.x, 0.0f);
    EXPECT_EQ(rope->anchorVelocity.y, 0.0f);
    EXPECT_EQ(rope->anchorVelocity.z, 0.0f);
}

TEST(SceneRopeIdle, RequestsNoRedisplay) {
    RecordingRope recorder;
    EXPECT_FALSE(requestsRedisplay(onIdle));
    EXPECT_EQ(recorder.steps.size(), 1u);
}

class RopeDrawing : public ::testing::Test {
  protected:
    std::vector<SimVector> saved;

    void SetUp() override {
        for (int i = 0; i < rope->massCount; ++i) {
            saved.push_back(rope->massAt(i)->position);
        }
    }
    void TearDown() override {
        for (int i = 0; i < rope->massCount; ++i) {
            rope->massAt(i)->position = saved[static_cast<size_t>(i)];
        }
    }
};

TEST_F(RopeDrawing, StraightRopeIsYellowFromTheOriginToItsEnd) {
    drawFrame();
    const BackBuffer frame = BackBuffer::capture();
    // Every one of the 79 segments shows, though it lies on the grid line along x.
    for (int k = 0; k < 79; ++k) {
        const Pixel middle = pixelOf((k + 0.5) * 0.05, 0, 0);
        EXPECT_GT(frame.countNear(middle.x, middle.y, 2, yellow), 0) << "segment " << k;
    }
    for (double x : {-0.3, 4.2, 5.0}) {
        const Pixel off = pixelOf(x, 0, 0);
        EXPECT_EQ(frame.countNear(off.x, off.y, 3, yellow), 0) << "nothing yellow at x = " << x;
    }
    GLfloat width = 0;
    glGetFloatv(GL_LINE_WIDTH, &width);
    EXPECT_EQ(width, 1.0f);
    // The rope's own drawing leaves it at 1 too, not only whatever is drawn after it.
    drawRope();
    glGetFloatv(GL_LINE_WIDTH, &width);
    EXPECT_EQ(width, 1.0f);
}

TEST_F(RopeDrawing, SegmentsFollowTheMassesFourPixelsWide) {
    // Lifted clear of the grid, each segment shows on its own against the background.
    for (int i = 0; i < rope->massCount; ++i) {
        rope->massAt(i)->position.y = 1.0f;
    }
    drawFrame();
    const BackBuffer frame = BackBuffer::capture();
    for (double x : {0.42, 1.37, 2.45, 3.3, 3.9}) {
        const Crossing run = runThrough(frame, pixelOf(x, 1, 0));
        EXPECT_EQ(run.length, 4) << "across the rope at x = " << x;
        EXPECT_EQ(run.yellow, 4) << "across the rope at x = " << x;
    }
    const Pixel formerPlace = pixelOf(2.45, 0, 0);
    EXPECT_EQ(frame.countNear(formerPlace.x, formerPlace.y, 3, yellow), 0);
    GLfloat width = 0;
    glGetFloatv(GL_LINE_WIDTH, &width);
    EXPECT_EQ(width, 1.0f);
}

} // namespace
