// The project's own sphere and torus against freeglut's: the same vertices in the same order,
// and the same pixels in whole frames of the program.
//
// This executable is linked with the linker wrapping the two shape functions, so every call
// the program makes to them passes through here and can be sent to freeglut's shapes instead.
// The shapes are the fixed-function back end's, which draws every test here, whichever back end
// the program chose.

#include "app/Callbacks.h"
#include "app/Fleet.h"
#include "app/Frame.h"
#include "render/FixedFunctionRenderer.h"
#include "render/SolidSphere.h"
#include "render/WireTorus.h"
#include "support/BackBuffer.h"
#include "support/BallRadius.h"
#include "support/CameraPose.h"
#include "support/KeyCodes.h"
#include "support/Palette.h"
#include "support/RendererOverride.h"
#include "support/StdoutCapture.h"
#include "support/SteadyFleetClock.h"

#include <GL/freeglut.h>
#include <GL/glu.h>
#include <gtest/gtest.h>

#include <cstddef>
#include <vector>

namespace {

bool useFreeglut = false;
int sphereCalls = 0;
int torusCalls = 0;

} // namespace

// The mangled names of drawSolidSphere(double, int, int) and
// drawWireTorus(double, double, int, int), which the link wraps.
extern "C" {
void __real__Z15drawSolidSpheredii(double radius, int slices, int stacks);
void __real__Z13drawWireTorusddii(double innerRadius, double outerRadius, int sides, int rings);

void __wrap__Z15drawSolidSpheredii(double radius, int slices, int stacks) {
    ++sphereCalls;
    if (useFreeglut) {
        glutSolidSphere(radius, slices, stacks);
    } else {
        __real__Z15drawSolidSpheredii(radius, slices, stacks);
    }
}

void __wrap__Z13drawWireTorusddii(double innerRadius, double outerRadius, int sides, int rings) {
    ++torusCalls;
    if (useFreeglut) {
        glutWireTorus(innerRadius, outerRadius, sides, rings);
    } else {
        __real__Z13drawWireTorusddii(innerRadius, outerRadius, sides, rings);
    }
}
}

namespace {

// What GL's feedback mode reports for a drawing: every primitive with its window-space vertices,
// in the order GL received them.
template <typename Draw> std::vector<GLfloat> feedbackOf(Draw draw) {
    std::vector<GLfloat> buffer(1 << 22);
    glFeedbackBuffer(static_cast<GLsizei>(buffer.size()), GL_3D, buffer.data());
    glRenderMode(GL_FEEDBACK);
    draw();
    const GLint used = glRenderMode(GL_RENDER);
    EXPECT_GE(used, 0) << "feedback buffer overflowed";
    buffer.resize(static_cast<std::size_t>(used < 0 ? 0 : used));
    return buffer;
}

// A camera that looks at the origin from a little way off, so a small shape fills a good part of
// the window and every vertex lands in view.
void lookAtOriginFrom(float distance) {
    glLoadIdentity();
    glTranslatef(0.0f, 0.0f, -distance);
    glRotatef(30.0f, 1.0f, 0.0f, 0.0f);
    glRotatef(20.0f, 0.0f, 1.0f, 0.0f);
}

struct SphereCase {
    double radius;
    int slices;
    int stacks;
};

struct TorusCase {
    double innerRadius;
    double outerRadius;
    int sides;
    int rings;
};

class FreeglutShapes : public ::testing::Test {
  protected:
    FixedFunctionRenderer fixedFunction;
    const RendererOverride use{fixedFunction};

    void SetUp() override {
        onReshape(1680, 1050);
        applyPose(defaultPose);
    }
    void TearDown() override {
        useFreeglut = false;
        applyPose(defaultPose);
        glLoadIdentity();
    }

    // The program's frame as the back buffer holds it, drawn with one or the other set of shapes.
    static BackBuffer frameWith(bool freeglut) {
        useFreeglut = freeglut;
        sphereCalls = 0;
        torusCalls = 0;
        drawFrame();
        useFreeglut = false;
        return BackBuffer::capture();
    }
};

TEST_F(FreeglutShapes, SphereSendsFreeglutsVerticesInFreeglutsOrder) {
    const SphereCase cases[] = {
        {ballRadius, 10, 10}, // the program's ball
        {1.0, 10, 10},
        {1.5, 3, 2}, // the fewest stacks: only the top and bottom strips
        {0.8, 16, 7},
        {0.3, 1, 3},
        {1.0, 2, 32768}, // 65,536 vertices: the most that 16-bit indices reach
    };
    for (const SphereCase& c : cases) {
        lookAtOriginFrom(c.radius < 0.1 ? 0.3f : 5.0f);
        const auto ours = feedbackOf([&] { drawSolidSphere(c.radius, c.slices, c.stacks); });
        const auto theirs = feedbackOf([&] { glutSolidSphere(c.radius, c.slices, c.stacks); });
        EXPECT_GT(ours.size(), 0u);
        EXPECT_EQ(ours, theirs) << "radius " << c.radius << ", " << c.slices << " slices, "
                                << c.stacks << " stacks";
    }
}

// Beyond 16-bit indices freeglut's own sphere wraps them round, so there the test knows the
// sphere by its shape: 2 slices triangles per stack, the last of them with the bottom pole first.
TEST_F(FreeglutShapes, SphereBeyondSixteenBitIndicesIsDrawnToItsBottomPole) {
    const int slices = 3;
    const int stacks = 21846; // 65,537 vertices
    lookAtOriginFrom(5.0f);
    const auto ours = feedbackOf([&] { drawSolidSphere(1.0, slices, stacks); });
    constexpr std::size_t floatsPerTriangle = 2 + 3 * 3; // token, count, three x y z
    ASSERT_EQ(ours.size(), static_cast<std::size_t>(stacks) * 2 * slices * floatsPerTriangle);

    double model[16];
    double projection[16];
    int viewport[4];
    glGetDoublev(GL_MODELVIEW_MATRIX, model);
    glGetDoublev(GL_PROJECTION_MATRIX, projection);
    glGetIntegerv(GL_VIEWPORT, viewport);
    double x = 0.0;
    double y = 0.0;
    double z = 0.0;
    gluProject(0.0, 0.0, -1.0, model, projection, viewport, &x, &y, &z);
    const GLfloat* first = &ours[ours.size() - floatsPerTriangle + 2];
    EXPECT_NEAR(first[0], x, 0.01);
    EXPECT_NEAR(first[1], y, 0.01);
    EXPECT_NEAR(first[2], z, 1e-5);
}

TEST_F(FreeglutShapes, TorusSendsFreeglutsVerticesInFreeglutsOrder) {
    const TorusCase cases[] = {
        {0.1, 0.3, 8, 20}, // the program's ring
        {0.5, 1.5, 8, 20},
        {0.2, 1.0, 2, 2}, // the fewest sides and rings
        {0.3, 1.2, 13, 5},
    };
    for (const TorusCase& c : cases) {
        lookAtOriginFrom(c.outerRadius < 0.5 ? 1.2f : 6.0f);
        const auto ours =
            feedbackOf([&] { drawWireTorus(c.innerRadius, c.outerRadius, c.sides, c.rings); });
        const auto theirs =
            feedbackOf([&] { glutWireTorus(c.innerRadius, c.outerRadius, c.sides, c.rings); });
        EXPECT_GT(ours.size(), 0u);
        EXPECT_EQ(ours, theirs) << c.innerRadius << " in " << c.outerRadius << ", " << c.sides
                                << " sides, " << c.rings << " rings";
    }
}

TEST_F(FreeglutShapes, DegenerateCountsDrawNothingAsInFreeglut) {
    lookAtOriginFrom(5.0f);
    const auto nothing = feedbackOf([] {});
    EXPECT_EQ(feedbackOf([] { drawSolidSphere(1.0, 0, 10); }), nothing);
    EXPECT_EQ(feedbackOf([] { drawSolidSphere(1.0, 10, 1); }), nothing);
    EXPECT_EQ(feedbackOf([] { glutSolidSphere(1.0, 10, 1); }), nothing);
    EXPECT_EQ(feedbackOf([] { drawWireTorus(0.1, 0.3, 1, 20); }), nothing);
    EXPECT_EQ(feedbackOf([] { glutWireTorus(0.1, 0.3, 1, 20); }), nothing);
}

TEST_F(FreeglutShapes, FramesWithBallsTrailsAndRingsArePixelIdentical) {
    SteadyFleetClock clock;
    onKeyboard(keySpace, 0, 0);
    // 70 steady frames of 1/60 s carry the fleet past its targets, so trails have red hit points.
    {
        StdoutCapture quiet;
        for (int k = 0; k < 70; ++k) {
            clock.advance();
            drawFrame();
        }
    }
    // Stopped, the fleet draws the same balls and trails in every frame.
    onKeyboard(keyEnter, 0, 0);

    const CameraPose poses[] = {
        defaultPose,
        {4.0f, 0.0f, 0.0f, 10.0f, -60.0f},    // close to the rings at x = 5 and x = -5
        {9.0f, 1.5f, -1.0f, 35.0f, 120.0f},   // from above and behind
        {20.0f, -2.0f, 1.0f, -25.0f, 200.0f}, // from below the grid
        {0.6f, -5.0f, 0.0f, 0.0f, 90.0f},     // right next to one ring
    };
    for (const CameraPose& pose : poses) {
        applyPose(pose);
        const BackBuffer ours = frameWith(false);
        const int ourSpheres = sphereCalls;
        EXPECT_EQ(torusCalls, projectileCount);
        const BackBuffer theirs = frameWith(true);
        EXPECT_EQ(sphereCalls, ourSpheres);
        EXPECT_EQ(torusCalls, projectileCount);
        EXPECT_TRUE(ours == theirs) << "camera distance " << pose.distance << ", yaw " << pose.yaw;
        if (!(ours == theirs)) {
            writePpm(ours, "ours.ppm");
            writePpm(theirs, "freeglut.ppm");
        }
    }
    // The default view shows the hits, so the frames compared hold red trail points.
    applyPose(defaultPose);
    EXPECT_GT(frameWith(false).count(red), 0);
    EXPECT_GT(sphereCalls, projectileCount * 50);
}

} // namespace
