#include "app/Frame.h"
#include "app/Callbacks.h"
#include "app/Camera.h"
#include "app/Fleet.h"
#include "app/RopeScene.h"
#include "app/VectorGizmo.h"
#include "render/FixedFunctionRenderer.h"
#include "support/BackBuffer.h"
#include "support/CameraPose.h"
#include "support/FleetColours.h"
#include "support/Palette.h"
#include "support/RendererOverride.h"
#include "support/ScreenProjection.h"

#include <GL/gl.h>
#include <gtest/gtest.h>

#include <cmath>

namespace {

class FrameTest : public ::testing::Test {
  protected:
    void SetUp() override { onReshape(1680, 1050); }
    void TearDown() override { onReshape(1680, 1050); }

    // The number of pixels of colour within two pixels of where (x, y, z) projects.
    static int pixelsNear(const BackBuffer& frame, double x, double y, double z, Rgb colour) {
        const ScreenPoint p = projectToScreen(x, y, z);
        EXPECT_TRUE(p.inFront);
        return frame.countNear(static_cast<int>(p.x), static_cast<int>(p.y), 2, colour);
    }
};

TEST_F(FrameTest, DefaultCameraShowsGridAndGreenAxisOnBlack) {
    drawFrame();
    const BackBuffer frame = BackBuffer::capture();
    ASSERT_EQ(frame.width, 1680);
    ASSERT_EQ(frame.height, 1050);

    // Grid lines along z at x = -4, 2, 5 and along x at z = -3, 6, where nothing else is drawn.
    for (double x : {-4.0, 2.0, 5.0}) {
        EXPECT_GT(pixelsNear(frame, x, 0, 4.5, grey), 0) << "grid line x = " << x;
    }
    for (double z : {-3.0, 6.0}) {
        EXPECT_GT(pixelsNear(frame, 3.5, 0, z, grey), 0) << "grid line z = " << z;
    }
    // The unit y axis is green from just above the origin to its end.
    for (double y : {0.25, 0.5, 0.9}) {
        EXPECT_GT(pixelsNear(frame, 0, y, 0, green), 0) << "y axis at " << y;
    }
    // Between the lines and above the horizon the background shows.
    EXPECT_EQ(pixelsNear(frame, 2.5, 0, 4.5, black), 25);
    EXPECT_EQ(frame.at(840, 1000), black);
    EXPECT_EQ(frame.count(Rgb{255, 255, 255}), 0);
}

TEST_F(FrameTest, GridIsSymmetricAboutTheLineOfSight) {
    drawFrame();
    const BackBuffer frame = BackBuffer::capture();
    // The eye stands on the centre line (x = 0), so the grid's columns mirror about it.
    const ScreenPoint left = projectToScreen(-5, 0, 5);
    const ScreenPoint right = projectToScreen(5, 0, 5);
    EXPECT_NEAR(left.x + right.x, 1680.0, 1.0);
    EXPECT_NEAR(left.y, right.y, 0.5);
    EXPECT_GT(frame.countNear(static_cast<int>(left.x), static_cast<int>(left.y), 2, grey), 0);
    EXPECT_GT(frame.countNear(static_cast<int>(right.x), static_cast<int>(right.y), 2, grey), 0);
}

// GL's own projection, which the fixed-function back end sets up; the batched back end works out
// the same matrix in the same float arithmetic (its frames are compared with these).
class FixedFunctionFrameTest : public FrameTest {
  protected:
    FixedFunctionRenderer fixedFunction;
    const RendererOverride use{fixedFunction};
};

TEST_F(FixedFunctionFrameTest, ZeroHeightKeepsAFiniteProjection) {
    onReshape(800, 0);
    GLint viewport[4];
    glGetIntegerv(GL_VIEWPORT, viewport);
    EXPECT_EQ(viewport[2], 800);
    EXPECT_EQ(viewport[3], 1);
    GLdouble projection[16];
    glGetDoublev(GL_PROJECTION_MATRIX, projection);
    for (double value : projection) {
        EXPECT_TRUE(std::isfinite(value));
    }
    // The aspect ratio is the width itself: x is scaled 800 times less than y.
    // GL keeps its matrices in float.
    EXPECT_NEAR(projection[5] / projection[0], 800.0, 800.0 * 1e-6);
    GLint mode = 0;
    glGetIntegerv(GL_MATRIX_MODE, &mode);
    EXPECT_EQ(mode, GL_MODELVIEW);
}

TEST_F(FixedFunctionFrameTest, ReshapeChangesOnlyTheAspectRatio) {
    onReshape(1680, 1050);
    GLdouble wide[16];
    glGetDoublev(GL_PROJECTION_MATRIX, wide);
    onReshape(500, 1000);
    GLdouble tall[16];
    glGetDoublev(GL_PROJECTION_MATRIX, tall);
    EXPECT_EQ(wide[5], tall[5]);   // field of view
    EXPECT_EQ(wide[10], tall[10]); // near and far
    EXPECT_EQ(wide[14], tall[14]);
    EXPECT_NEAR(wide[5] / wide[0], 1.6, 1e-6);
    EXPECT_NEAR(tall[5] / tall[0], 0.5, 1e-6);
}

TEST_F(FrameTest, ShowsWhatLiesJustBeyondATenthOfAUnitFromTheEye) {
    // Half a unit in front of the unit y axis, level with its foot: all of the axis lies
    // between a tenth of a unit and one unit from the eye.
    applyPose({0.5f, 0.0f, 0.0f, 0.0f, 0.001f});
    drawFrame();
    applyPose(defaultPose);
    const BackBuffer frame = BackBuffer::capture();
    // Above the unlaunched balls at the origin, the axis runs up the middle of the window.
    int axisPixels = 0;
    for (int y = 700; y < 1050; ++y) {
        axisPixels += frame.countNear(840, y, 1, green);
    }
    EXPECT_GT(axisPixels, 300) << frame.count(green);
}

// With the depth test off, what is drawn later covers what was drawn before, so the picture
// shows the frame's order: whatever the rope and the gizmo cover shows them as they look
// alone, over the fleet's balls that wait at the rope's anchor.
TEST_F(FrameTest, DrawsTheRopeOverTheFleetAndTheGizmoOverTheRope) {
    paintFleet();
    *aimGizmo.tip = Vector3(2.0f, 0.5f, 1.0f);
    Renderer& renderer = chosenRenderer();
    const auto drawn = [&](auto&& draw) {
        renderer.clear();
        renderer.loadIdentity();
        applyCamera();
        draw();
        renderer.finishFrame();
        return BackBuffer::capture();
    };
    glDisable(GL_DEPTH_TEST);
    const BackBuffer fleet = drawn([&] {
        renderer.colour(1.0f, 1.0f, 1.0f);
        drawFleet();
    });
    const BackBuffer ropeAndGizmo = drawn([] {
        drawRope();
        aimGizmo.draw();
    });
    drawFrame();
    const BackBuffer frame = BackBuffer::capture();
    glEnable(GL_DEPTH_TEST);
    *aimGizmo.tip = Vector3(0.0f, 0.0f, 0.0f);

    int covered = 0;
    int overFleet = 0;
    for (int y = 0; y < frame.height; ++y) {
        for (int x = 0; x < frame.width; ++x) {
            const Rgb top = ropeAndGizmo.at(x, y);
            if (top == black) {
                continue;
            }
            ++covered;
            overFleet += fleet.at(x, y) != black;
            EXPECT_EQ(frame.at(x, y), top) << "at (" << x << ", " << y << ")";
            if (frame.at(x, y) != top) {
                return;
            }
        }
    }
    EXPECT_GT(covered, 0);
    EXPECT_GT(overFleet, 0) << "the rope covered none of the fleet, so the order went unseen";
}

TEST_F(FrameTest, FrameLeavesDepthTestOnCullingOffAndLineWidthOne) {
    drawFrame();
    EXPECT_TRUE(glIsEnabled(GL_DEPTH_TEST));
    EXPECT_FALSE(glIsEnabled(GL_CULL_FACE));
    EXPECT_FALSE(glIsEnabled(GL_LIGHTING));
    EXPECT_FALSE(glIsEnabled(GL_BLEND));
    GLfloat width = 0;
    glGetFloatv(GL_LINE_WIDTH, &width);
    EXPECT_EQ(width, 1.0f);
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

} // namespace
