// Before any header brings in gl.h, so that it declares the query functions too.
#define GL_GLEXT_PROTOTYPES

#include "app/Camera.h"
#include "app/Fleet.h"
#include "app/Frame.h"
#include "support/BackBuffer.h"
#include "support/CameraPose.h"
#include "support/FleetColours.h"
#include "support/FrameSendingEverything.h"
#include "support/ScreenProjection.h"
#include "support/StdoutCapture.h"
#include "support/SteadyFleetClock.h"

#include <GL/gl.h>
#include <GL/glext.h>
#include <gtest/gtest.h>

#include <cmath>
#include <ostream>
#include <string>
#include <vector>

namespace {

// Seven seconds of flight: the arcs aimed at z = 2 and z = 4 have passed far below and behind
// the default eye at z = 15, and most of every trail has fallen out of the default view.
constexpr int flightUpdates = 420;
// The ring's colour, which the fleet makes current before draw.
constexpr float ringColour[3] = {0.25f, 0.5f, 0.75f};
// Points in and far out of the default view.
const Vector3 inView(0, 0, 0);
const Vector3 outOfView(1000, 0, 0);

// The model-view that the frame sets up for the camera globals.
void loadCamera() {
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    applyCamera();
}

// Pixels that differ between two frames of the same size.
int differingPixels(const BackBuffer& a, const BackBuffer& b) {
    int differing = 0;
    for (int y = 0; y < a.height; ++y) {
        for (int x = 0; x < a.width; ++x) {
            differing += a.at(x, y) != b.at(x, y);
        }
    }
    return differing;
}

class OutOfView : public ::testing::Test {
  protected:
    // The fleet flies on a steady 1/60 s and is unlaunched again afterwards.
    SteadyFleetClock clock;

    // Back to the default camera, for whatever runs next.
    void TearDown() override { applyPose(defaultPose); }

    // Flies the whole fleet at a steady 1/60 s, then stops it, so frames draw without growing
    // the trails; each projectile is painted in its own colour.
    void flyFleet(int updates) {
        launchFleet();
        printedBy([&] {
            for (int k = 0; k < updates; ++k) {
                clock.advance();
                for (Projectile& p : projectiles) {
                    p.update();
                }
            }
        });
        stopFleet();
        paintFleet();
    }

    // One frame as the program draws it, with or without passing over what is out of view.
    static BackBuffer frameWith(bool skip) {
        if (skip) {
            drawFrame();
        } else {
            drawFrameSendingEverything();
        }
        return BackBuffer::capture();
    }
};

struct PoseCase {
    std::string name;
    CameraPose pose;
    bool showsFleet; // whether any ring, ball or trail point is in view
};

void PrintTo(const PoseCase& c, std::ostream* os) {
    *os << c.name;
}

class OutOfViewFrames : public OutOfView, public ::testing::WithParamInterface<PoseCase> {};

TEST_P(OutOfViewFrames, AreIdenticalWithAndWithoutSkipping) {
    const PoseCase& c = GetParam();
    flyFleet(flightUpdates);
    applyPose(c.pose);
    const BackBuffer everything = frameWith(false);
    const BackBuffer skipped = frameWith(true);
    ASSERT_EQ(skipped.width, everything.width);
    ASSERT_EQ(skipped.height, everything.height);
    EXPECT_EQ(differingPixels(everything, skipped), 0);

    int fleetPixels = 0;
    for (int i = 0; i < projectileCount; ++i) {
        fleetPixels += everything.count(distinctColour(i));
    }
    EXPECT_EQ(fleetPixels > 0, c.showsFleet) << fleetPixels << " pixels of the fleet";
}

INSTANTIATE_TEST_SUITE_P(
    Poses, OutOfViewFrames,
    ::testing::Values(
        PoseCase{"DefaultCamera", defaultPose, true},
        PoseCase{"TurnedAndTilted", {15.0f, 0.0f, -2.0f, 30.0f, 120.0f}, true},
        // The eye stands among the arcs near the origin, many points just behind it.
        PoseCase{"ZoomedIn", {2.0f, 0.0f, 0.0f, 0.0f, 0.001f}, true},
        PoseCase{"ZoomedOutPastTheFarPlane", {130.0f, 0.0f, -2.0f, 0.0f, 0.001f}, false},
        // Moved down beside the arc aimed at (5, -1, 4), which passes just behind the eye.
        PoseCase{"BesideAnArcPassingBehindTheEye", {12.7f, -15.6f, 65.0f, 0.0f, 0.001f}, true},
        PoseCase{"LookingStraightDown", {10.0f, 0.0f, 0.0f, 90.0f, 0.0f}, true}),
    [](const ::testing::TestParamInfo<PoseCase>& info) { return info.param.name; });

// How many primitives OpenGL receives while action runs, counted before any clipping.
template <typename Action> GLuint primitivesSentBy(Action&& action) {
    GLuint query = 0;
    glGenQueries(1, &query);
    glBeginQuery(GL_PRIMITIVES_GENERATED, query);
    action();
    glEndQuery(GL_PRIMITIVES_GENERATED);
    GLuint primitives = 0;
    glGetQueryObjectuiv(query, GL_QUERY_RESULT, &primitives);
    glDeleteQueries(1, &query);
    return primitives;
}

TEST_F(OutOfView, SendsNoGeometryForPointsWhollyOutOfView) {
    flyFleet(flightUpdates);
    Projectile& p = projectiles[9]; // aimed at z = 4: it falls past the eye
    const std::size_t spheres = p.trail.size() + 1;

    applyPose({130.0f, 0.0f, -2.0f, 0.0f, 0.001f});
    loadCamera();
    const GLuint everything = primitivesSentBy([&] { p.draw(ViewFrustum::everywhere()); });
    ASSERT_GT(everything, 0u);
    ASSERT_EQ(everything % spheres, 0u);
    const GLuint perSphere = everything / static_cast<GLuint>(spheres);
    EXPECT_EQ(primitivesSentBy([&] { p.draw(); }), 0u) << "past the far plane";

    applyPose(defaultPose);
    loadCamera();
    const GLuint sent = primitivesSentBy([&] { p.draw(); });
    ASSERT_EQ(sent % perSphere, 0u);
    // Every sphere whose centre projects into the window must still be drawn; most of the
    // trail lies out of view and must not be.
    std::size_t centresInWindow = 0;
    for (const TrailPoint& point : p.trail) {
        const ScreenPoint s = projectToScreen(point.x, point.y, point.z);
        centresInWindow += s.inFront && s.x >= 0 && s.x < 1680 && s.y >= 0 && s.y < 1050;
    }
    EXPECT_GT(centresInWindow, 0u);
    EXPECT_GE(sent / perSphere, centresInWindow);
    EXPECT_LT(sent / perSphere, spheres / 2);
}

struct ColourCase {
    std::string name;
    std::vector<Vector3> points; // the trail, oldest first
    Vector3 target;
    enum { ring, own, red } expected;
};

void PrintTo(const ColourCase& c, std::ostream* os) {
    *os << c.name;
}

class OutOfViewColour : public OutOfView, public ::testing::WithParamInterface<ColourCase> {};

TEST_P(OutOfViewColour, LeavesTheLastPointsColourCurrent) {
    const ColourCase& c = GetParam();
    Projectile& p = projectiles[0];
    p.color[0] = 0.125f;
    p.color[1] = 0.375f;
    p.color[2] = 0.625f;
    p.target = c.target;
    p.velocity = Vector3(0, 0, 0);
    p.acceleration = Vector3(0, 0, 0);
    p.active = true;
    printedBy([&] {
        for (const Vector3& point : c.points) {
            p.position = point;
            clock.advance();
            p.update();
        }
    });
    ASSERT_EQ(p.trail.size(), c.points.size());

    const float red[3] = {1.0f, 0.0f, 0.0f};
    const float* expected = c.expected == ColourCase::ring  ? ringColour
                            : c.expected == ColourCase::own ? p.color
                                                            : red;
    applyPose(defaultPose);
    loadCamera();
    for (bool skip : {false, true}) {
        glColor3f(ringColour[0], ringColour[1], ringColour[2]);
        if (skip) {
            p.draw();
        } else {
            p.draw(ViewFrustum::everywhere());
        }
        GLfloat current[4];
        glGetFloatv(GL_CURRENT_COLOR, current);
        EXPECT_EQ(current[0], expected[0]) << (skip ? "skipping" : "drawing everything");
        EXPECT_EQ(current[1], expected[1]) << (skip ? "skipping" : "drawing everything");
        EXPECT_EQ(current[2], expected[2]) << (skip ? "skipping" : "drawing everything");
    }
}

INSTANTIATE_TEST_SUITE_P(
    Trails, OutOfViewColour,
    ::testing::Values(
        ColourCase{"EmptyTrailKeepsTheRingColour", {}, Vector3(5, 0, 0), ColourCase::ring},
        ColourCase{"LastPointInView", {outOfView, inView}, Vector3(5, 0, 0), ColourCase::own},
        ColourCase{"LastPointInViewNearTarget", {inView}, Vector3(0.05f, 0, 0), ColourCase::red},
        // Passed over as a whole run.
        ColourCase{"OnlyPointOutOfViewNearTarget", {outOfView}, outOfView, ColourCase::red},
        ColourCase{"OnlyPointOutOfView", {outOfView}, Vector3(5, 0, 0), ColourCase::own},
        // Passed over within a run that is drawn: the red of the point before must not stay.
        ColourCase{"LastPointOutOfViewAfterARedOne", {inView, outOfView}, inView, ColourCase::own},
        ColourCase{
            "LastPointOutOfViewNearTarget", {inView, outOfView}, outOfView, ColourCase::red}),
    [](const ::testing::TestParamInfo<ColourCase>& info) { return info.param.name; });

} // namespace
