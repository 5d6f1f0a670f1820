/*
 * Feeds mouse presses, releases and movements straight to the program's callbacks and checks what
 * they do to the global camera values, drag flags and last pointer position. A table of event
 * sequences compares the resulting numbers exactly, a second group looks at flags and redisplay
 * requests, and a third draws frames and compares the picture with the camera's projection. The
 * order of events matters throughout, because a movement is measured from the position that the
 * previous event recorded. As the state is global, the fixtures reset it before and after each
 * test.
 */
#include "RedisplayProbe.h"
#include "app/Callbacks.h"
#include "app/Camera.h"
#include "app/Frame.h"
#include "support/BackBuffer.h"
#include "support/GridProbes.h"
#include "support/MouseReset.h"
#include "support/Palette.h"
#include "support/ScreenProjection.h"

#include <GL/glut.h>
#include <gtest/gtest.h>

#include <cmath>
#include <ostream>
#include <string>
#include <vector>

namespace {

constexpr double zoomRate = static_cast<double>(0.05f); // the float rate, exactly
constexpr int left = GLUT_LEFT_BUTTON;
constexpr int middle = GLUT_MIDDLE_BUTTON;
constexpr int right = GLUT_RIGHT_BUTTON;

const CameraPose unchanged = defaultPose;

// The distance after a right drag of pixelsRight from the start, formed in double, rounded once.
float zoomedBy(int pixelsRight) {
    // Ten pixels to the right give 14.5 and ten to the left, passed as -10, give 15.5; the tiny
    // excess in the rate is lost in the one rounding to float.
    return static_cast<float>(15.0 - pixelsRight * zoomRate);
}
// The yaw after a left drag of pixelsRight from the start, formed in double, rounded once.
float turnedBy(int pixelsRight) {
    // Half a degree a pixel on top of the starting yaw of 0.001, so two pixels give 1.001. The
    // start is widened from float, as the camera holds it, before the sum.
    return static_cast<float>(static_cast<double>(0.001f) + pixelsRight * 0.5);
}

struct MouseEvent {
    enum Kind { Press, Release, Move } kind;
    // Read for presses and releases only; a movement carries -1, since which drag it continues
    // depends on the buttons pressed before it.
    int button;
    int x;
    int y;
};

MouseEvent press(int button, int x, int y) {
    return {MouseEvent::Press, button, x, y};
}
MouseEvent release(int button, int x, int y) {
    return {MouseEvent::Release, button, x, y};
}
MouseEvent move(int x, int y) {
    return {MouseEvent::Move, -1, x, y};
}

// Calls the handlers directly, so each event has taken full effect before the next is sent and no
// event loop has to run.
void send(const MouseEvent& event) {
    switch (event.kind) {
    case MouseEvent::Press:
        onMouse(event.button, GLUT_DOWN, event.x, event.y);
        break;
    case MouseEvent::Release:
        onMouse(event.button, GLUT_UP, event.x, event.y);
        break;
    case MouseEvent::Move:
        onMotion(event.x, event.y);
        break;
    }
}

struct MotionCase {
    // Also becomes the last part of the test's name, so it must be unique in the table and made of
    // letters, digits or underscores, as GoogleTest demands.
    std::string name;
    std::vector<MouseEvent> events;
    // Written in the table as distance, pan x, pan y, pitch, yaw. All five are compared, so a case
    // also fails when a drag changes a value that belongs to another mode.
    CameraPose expected;
};

// Names the case in failure messages instead of dumping its bytes.
void PrintTo(const MotionCase& c, std::ostream* out) {
    *out << c.name;
}

// Many cases end with a button still held; without the reset afterwards, the next test's movements
// would go on dragging.
class CameraMotion : public ::testing::TestWithParam<MotionCase> {
  protected:
    void SetUp() override { resetCameraAndMouse(); }
    void TearDown() override { resetCameraAndMouse(); }
};

// Compares floats with EXPECT_EQ, not a tolerance, so that a result rounded twice on its way to
// float fails. A case needs at least one event, because the last one supplies the expected pointer
// position.
TEST_P(CameraMotion, MovesOnlyTheWinningModesValues) {
    const MotionCase& c = GetParam();
    for (const MouseEvent& event : c.events) {
        send(event);
    }
    EXPECT_EQ(cameraDistance, c.expected.distance);
    EXPECT_EQ(cameraPanX, c.expected.panX);
    EXPECT_EQ(cameraPanY, c.expected.panY);
    EXPECT_EQ(cameraPitch, c.expected.pitch);
    EXPECT_EQ(cameraYaw, c.expected.yaw);
    // Every button event and movement records where the pointer was.
    EXPECT_EQ(lastMouseX, c.events.back().x);
    EXPECT_EQ(lastMouseY, c.events.back().y);
}

// The hand-over cases show how the reference point moves. In ReleasingLeftHandsTheDragToMiddle the
// left drag turns by the 2 pixels from 100 to 102; the release at 120 only records its position,
// so the jump of 18 pixels moves nothing, and the middle drag then pans by the 4 pixels from 120
// to 124.
INSTANTIATE_TEST_SUITE_P(
    Cases, CameraMotion,
    ::testing::Values(
        // One pixel each way, each result formed in double and rounded once.
        MotionCase{"RightDragRightComesCloser",
                   {press(right, 100, 100), move(101, 100)},
                   {zoomedBy(1), 0.0f, -2.0f, 0.0f, 0.001f}},
        MotionCase{"RightDragLeftMovesAway",
                   {press(right, 100, 100), move(90, 100)},
                   {zoomedBy(-10), 0.0f, -2.0f, 0.0f, 0.001f}},
        MotionCase{"RightDragVerticalChangesNothing",
                   {press(right, 100, 100), move(100, 140), move(100, 20)},
                   unchanged},
        MotionCase{"LeftDragRightRaisesYawOnly",
                   {press(left, 100, 100), move(101, 100)},
                   {15.0f, 0.0f, -2.0f, 0.0f, turnedBy(1)}},
        MotionCase{"LeftDragDownRaisesPitchOnly",
                   {press(left, 100, 100), move(100, 103)},
                   {15.0f, 0.0f, -2.0f, 1.5f, 0.001f}},
        MotionCase{"MiddleDragFollowsThePointer",
                   {press(middle, 100, 100), move(104, 97)},
                   {15.0f, static_cast<float>(4 * zoomRate),
                    static_cast<float>(-2.0 + 3 * zoomRate), 0.0f, 0.001f}},
        // In float arithmetic -2 + 40 * 0.05f would be exactly 0; the double sum leaves 2^-25.
        MotionCase{"MiddleDragUpRoundsOnce",
                   {press(middle, 100, 100), move(100, 60)},
                   {15.0f, 0.0f, 2.98023223876953125e-8f, 0.0f, 0.001f}},
        MotionCase{"RightWinsOverLeft",
                   {press(left, 100, 100), press(right, 100, 100), move(110, 105)},
                   {zoomedBy(10), 0.0f, -2.0f, 0.0f, 0.001f}},
        MotionCase{"RightWinsOverMiddle",
                   {press(right, 100, 100), press(middle, 100, 100), move(110, 105)},
                   {zoomedBy(10), 0.0f, -2.0f, 0.0f, 0.001f}},
        MotionCase{"LeftWinsOverMiddle",
                   {press(middle, 100, 100), press(left, 100, 100), move(110, 105)},
                   {15.0f, 0.0f, -2.0f, 2.5f, turnedBy(10)}},
        MotionCase{
            "RightWinsWithAllThreeHeld",
            {press(middle, 100, 100), press(left, 100, 100), press(right, 100, 100), move(90, 130)},
            {zoomedBy(-10), 0.0f, -2.0f, 0.0f, 0.001f}},
        // After the zoom the turn starts from where the right button came up, not the press.
        MotionCase{"ReleasingRightHandsTheDragToLeft",
                   {press(left, 100, 100), press(right, 100, 100), move(110, 100),
                    release(right, 110, 100), move(112, 104)},
                   {zoomedBy(10), 0.0f, -2.0f, 2.0f, turnedBy(2)}},
        MotionCase{"ReleasingLeftHandsTheDragToMiddle",
                   {press(middle, 100, 100), press(left, 100, 100), move(102, 100),
                    release(left, 120, 100), move(124, 100)},
                   {15.0f, static_cast<float>(4 * zoomRate), -2.0f, 0.0f, turnedBy(2)}},
        MotionCase{"ReleasedButtonNoLongerDrags",
                   {press(left, 5, 5), release(left, 9, 9), move(40, 30)},
                   unchanged},
        MotionCase{"UnknownButtonHoldsNoDrag",
                   {press(3, 50, 60), move(70, 80), release(3, 70, 80), move(90, 95)},
                   unchanged},
        // A movement before the press must not count: the turn is measured from (10, 10).
        MotionCase{"FirstMovementCountsFromThePress",
                   {move(500, 500), press(left, 10, 10), move(12, 10)},
                   {15.0f, 0.0f, -2.0f, 0.0f, turnedBy(2)}}),
    [](const ::testing::TestParamInfo<MotionCase>& info) { return info.param.name; });

class CameraControl : public ::testing::Test {
  protected:
    void SetUp() override { resetCameraAndMouse(); }
    void TearDown() override { resetCameraAndMouse(); }
};

TEST_F(CameraControl, ButtonEventsSetTheirFlagAndRecordThePosition) {
    onMouse(right, GLUT_DOWN, 7, 8);
    EXPECT_TRUE(zoomDrag);
    EXPECT_FALSE(rotateDrag);
    EXPECT_FALSE(panDrag);
    onMouse(middle, GLUT_DOWN, 9, 10);
    onMouse(left, GLUT_DOWN, 11, 12);
    // Pressing one button does not clear the others' flags. Which mode wins is settled when a
    // movement arrives, which is why releasing the winner can hand the drag to a button still
    // held.
    EXPECT_TRUE(zoomDrag && panDrag && rotateDrag);
    onMouse(3, GLUT_DOWN, 13, 14);
    // Clears the right button's flag alone, and its position replaces the one that the unknown
    // button 3 has just recorded.
    onMouse(right, GLUT_UP, 15, 16);
    EXPECT_FALSE(zoomDrag);
    EXPECT_TRUE(panDrag && rotateDrag);
    EXPECT_EQ(lastMouseX, 15);
    EXPECT_EQ(lastMouseY, 16);
}

// The empty action comes first as a control: a probe that reported a redisplay every time would
// make the other expectations pass for nothing.
TEST_F(CameraControl, EveryButtonEventAndMovementRequestsARedisplay) {
    EXPECT_FALSE(requestsRedisplay([] {})) << "the probe itself must see no redisplay";
    EXPECT_TRUE(requestsRedisplay([] { onMouse(left, GLUT_DOWN, 1, 1); }));
    EXPECT_TRUE(requestsRedisplay([] { onMotion(3, 4); }));
    EXPECT_TRUE(requestsRedisplay([] { onMouse(left, GLUT_UP, 3, 4); }));
    EXPECT_TRUE(requestsRedisplay([] { onMouse(7, GLUT_DOWN, 3, 4); }));
    // By now the left button is up and button 7 holds no drag, so this movement changes no camera
    // value and must still ask for a redisplay.
    EXPECT_TRUE(requestsRedisplay([] { onMotion(5, 6); }));
}

class CameraDrag : public CameraControl {
  protected:
    // Makes the whole drag in one movement and releases at the same point, so the release adds
    // nothing and no button stays held. Positive dy is downwards, as window coordinates count.
    static void drag(int button, int dx, int dy) {
        onMouse(button, GLUT_DOWN, 800, 500);
        onMotion(800 + dx, 500 + dy);
        onMouse(button, GLUT_UP, 800 + dx, 500 + dy);
    }

    // Draws a frame and checks that every probe's grid line shows where the camera puts it.
    static BackBuffer drawAndCheckGrid() {
        drawFrame();
        const BackBuffer frame = BackBuffer::capture();
        for (const auto& probe : gridProbes) {
            const ScreenPoint p = projectToScreen(probe[0], probe[1], probe[2]);
            EXPECT_TRUE(p.inFront);
            // Looks within two pixels of the projected point, which allows for the truncation to
            // whole pixels and for how the line is rasterised.
            EXPECT_GT(frame.countNear(static_cast<int>(p.x), static_cast<int>(p.y), 2, grey), 0)
                << "grid at (" << probe[0] << ", " << probe[2] << ")";
        }
        return frame;
    }
};

TEST_F(CameraDrag, LeftDragTurnsTheGrid) {
    const BackBuffer before = drawAndCheckGrid();
    const ScreenPoint cornerBefore = projectToScreen(5, 0, 5);
    drag(left, 60, 20); // 30 degrees of yaw, 10 of pitch
    const BackBuffer after = drawAndCheckGrid();
    const ScreenPoint cornerAfter = projectToScreen(5, 0, 5);
    // The grid check alone would also pass if the drag had been ignored, since picture and
    // projection would still agree; this shows that the corner really moved.
    EXPECT_GT(std::hypot(cornerAfter.x - cornerBefore.x, cornerAfter.y - cornerBefore.y), 20.0);
    // The middle of a grid cell, turned with the grid, still shows the background.
    const ScreenPoint cell = projectToScreen(2.5, 0, 2.5);
    // A reach of 2 covers a square of 5 by 5 pixels, so 25 means that every one of them is black
    // and no grid line crosses the cell's middle.
    EXPECT_EQ(after.countNear(static_cast<int>(cell.x), static_cast<int>(cell.y), 2, black), 25);
    EXPECT_FALSE(before == after);
}

// Follows the origin, which turning would leave in place, so that its shift on the screen comes
// from the pan: 40 pixels at 0.05 make two units, 20 make one.
TEST_F(CameraDrag, MiddleDragMovesTheGridWithThePointer) {
    drawAndCheckGrid();
    const ScreenPoint before = projectToScreen(0, 0, 0);
    drag(middle, 40, 20); // two units right, one down
    drawAndCheckGrid();
    const ScreenPoint after = projectToScreen(0, 0, 0);
    EXPECT_GT(after.x, before.x + 40.0);
    EXPECT_LT(after.y, before.y - 20.0); // screen y counts from the bottom
}

// Measures the screen width between two points on one grid line, which grows as the camera
// approaches.
TEST_F(CameraDrag, RightDragToTheRightBringsTheGridCloser) {
    drawAndCheckGrid();
    const double spanBefore = projectToScreen(3, 0, 2).x - projectToScreen(-3, 0, 2).x;
    drag(right, 100, 0); // five units closer
    // 15 - 100 * zoomRate falls just short of 10 in double, by less than half a float step, so the
    // rounded distance is exactly 10.
    EXPECT_EQ(cameraDistance, 10.0f);
    drawAndCheckGrid();
    const double spanAfter = projectToScreen(3, 0, 2).x - projectToScreen(-3, 0, 2).x;
    // The distance shrinks from 15 to 10, a ratio of 1.5; the bound of 1.4 leaves some room below
    // that.
    EXPECT_GT(spanAfter, spanBefore * 1.4);
}

} // namespace
