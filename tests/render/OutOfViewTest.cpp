#include "app/Callbacks.h"
#include "app/Camera.h"
#include "app/Fleet.h"
#include "app/Frame.h"
#include "render/FixedFunctionRenderer.h"
#include "support/BackBuffer.h"
#include "support/BallRadius.h"
#include "support/CameraPose.h"
#include "support/FleetColours.h"
#include "support/FrameDifferences.h"
#include "support/PlainFrame.h"
#include "support/RendererOverride.h"
#include "support/ScreenProjection.h"
#include "support/StdoutCapture.h"
#include "support/SteadyFleetClock.h"

#include <GL/freeglut.h>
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
// The fixed-function back end, to draw a projectile against a view of the test's choosing.
FixedFunctionRenderer fixedFunction;
// Points in and far out of the default view.
const Vector3 inView(0, 0, 0);
const Vector3 outOfView(1000, 0, 0);

// The model-view that the frame sets up for the camera globals, in GL's own matrices.
void loadCamera() {
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    applyCamera();
}

class OutOfView : public ::testing::Test {
  protected:
    // The fleet flies on a steady 1/60 s and is unlaunched again afterwards.
    SteadyFleetClock clock;

    // Back to the default camera, for whatever runs next.
    void TearDown() override { applyPose(defaultPose); }

    // Flies the whole fleet at a steady 1/60 s and stops it; each projectile is painted in its
    // own colour.
    void flyFleet(int updates) {
        clock.flyAndStop(updates);
        paintFleet();
    }

    // One frame as the program draws it; face culling must be off again afterwards.
    static BackBuffer programFrame() {
        drawFrame();
        EXPECT_FALSE(glIsEnabled(GL_CULL_FACE)) << "after the program's frame";
        return BackBuffer::capture();
    }

    // The same frame drawn plainly: every sphere sent, whole.
    static BackBuffer plainFrame() {
        drawPlainFrame();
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

// Passing over what is out of view and culling back faces change no pixel.
TEST_P(OutOfViewFrames, AreIdenticalToThePlainDrawing) {
    const PoseCase& c = GetParam();
    flyFleet(flightUpdates);
    applyPose(c.pose);
    const BackBuffer plain = plainFrame();
    const BackBuffer drawn = programFrame();
    expectSameFrame(plain, drawn);

    int fleetPixels = 0;
    for (int i = 0; i < projectileCount; ++i) {
        fleetPixels += plain.count(distinctColour(i));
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

// Where the near plane cuts spheres, their inner faces show through the cut, so culling them
// would change the picture: the eye stands on one arc, looking along it, just behind one of its
// points.
TEST_F(OutOfView, FramesAreIdenticalToThePlainDrawingWithTheEyeAmongTrailPoints) {
    constexpr double nearPlane = 0.1; // scene units from the eye
    flyFleet(flightUpdates);
    const Trail& arc = projectiles[7].trail; // aimed at (5, 1, -4)
    applyPose(lookingAlong(arc[20], arc[21], nearPlane));

    // The pose must show spheres that the near plane cuts and spheres wholly beyond it.
    int cut = 0;
    int beyond = 0;
    for (const Projectile& p : projectiles) {
        for (const TrailPoint& point : p.trail) {
            const ScreenPoint s = projectToScreen(point.x, point.y, point.z);
            const bool inWindow = s.depth > 0.0 && s.x >= 0 && s.x < 1680 && s.y >= 0 && s.y < 1050;
            cut += inWindow && std::fabs(s.depth - nearPlane) < 0.5 * ballRadius;
            beyond += inWindow && s.depth > nearPlane + 2.0 * ballRadius;
        }
    }
    ASSERT_GT(cut, 0);
    ASSERT_GT(beyond, 0);

    const BackBuffer everyFace = plainFrame();
    const BackBuffer culled = programFrame();
    expectSameFrame(everyFace, culled);
}

// The depth in the middle of the pixel at (x, y) of the back buffer, from 0 (near) to 1 (far).
float depthAt(double x, double y) {
    float depth = 0.0f;
    glReadBuffer(GL_BACK);
    glReadPixels(static_cast<int>(x), static_cast<int>(y), 1, 1, GL_DEPTH_COMPONENT, GL_FLOAT,
                 &depth);
    return depth;
}

// The fixed-function back end's own ways, in GL's state: the program's drawing goes to it, with
// GL's projection for the window.
class FixedFunctionOutOfView : public OutOfView {
  protected:
    void SetUp() override { onReshape(1680, 1050); }

    const RendererOverride use{fixedFunction};
};

// Which spheres are culled shows in the depth they leave. Taking the outer faces for back faces
// (clockwise fronts), a culled sphere keeps only its far side, behind its near side. With the
// true winding, culling a sphere that the near plane cuts would leave a hole where its far side
// shows through the cut.
TEST_F(FixedFunctionOutOfView, CullsOnlySpheresWhollyBeyondTheNearPlaneAndLeavesCullingOff) {
    applyPose(defaultPose); // the eye at (0, 2, 15), looking along -z
    Projectile& p = projectiles[0];
    p.target = Vector3(5, 0, 0);
    p.velocity = Vector3(0, 0, 0);
    p.acceleration = Vector3(0, 0, 0);
    p.active = true;
    // The first point is cut by the near plane through its centre, right of the middle; the
    // last lies far beyond it, in the middle. The ball rests on the first.
    const Vector3 cutPoint(0.07f, 2.0f, 14.9f);
    const Vector3 farPoint(0.0f, 2.0f, 0.0f);
    printedBy([&] {
        for (const Vector3& point : {cutPoint, farPoint}) {
            p.position = point;
            clock.advance();
            p.update();
        }
    });
    p.position = cutPoint;
    const ScreenPoint middle = projectToScreen(farPoint.x, farPoint.y, farPoint.z);
    // Where the near plane meets the first sphere, inside the cut.
    const ScreenPoint inCut = projectToScreen(0.05, 2.0, 14.9);
    ASSERT_LT(inCut.x, 1680.0);

    // Depth at the far point with clockwise fronts and at the cut with the true winding, each
    // drawn plainly and by the program.
    float farDepth[2];
    float cutDepth[2];
    for (bool program : {false, true}) {
        for (GLenum front : {GL_CW, GL_CCW}) {
            glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
            loadCamera();
            glFrontFace(front);
            if (program) {
                p.draw();
            } else {
                drawPlainProjectile(p);
            }
            glFrontFace(GL_CCW);
            EXPECT_FALSE(glIsEnabled(GL_CULL_FACE)) << (program ? "the program" : "plainly");
            if (front == GL_CW) {
                farDepth[program] = depthAt(middle.x, middle.y);
            } else {
                cutDepth[program] = depthAt(inCut.x, inCut.y);
            }
        }
    }
    EXPECT_LT(farDepth[false], 1.0f) << "the far point is drawn";
    EXPECT_GT(farDepth[true], farDepth[false]) << "the far point is culled";
    EXPECT_LT(cutDepth[false], 1.0f) << "the cut point is drawn";
    EXPECT_EQ(cutDepth[true], cutDepth[false]) << "the cut point is drawn whole";
}

// Queries came after OpenGL 1.1, and Windows' opengl32 exports nothing later: they are looked up
// from the driver, as on every platform.
template <typename Function> Function glFunction(const char* name) {
    return reinterpret_cast<Function>(glutGetProcAddress(name));
}

// How many primitives OpenGL receives while action runs, counted before any clipping.
template <typename Action> GLuint primitivesSentBy(Action&& action) {
    static const auto glGenQueries = glFunction<PFNGLGENQUERIESPROC>("glGenQueries");
    static const auto glBeginQuery = glFunction<PFNGLBEGINQUERYPROC>("glBeginQuery");
    static const auto glEndQuery = glFunction<PFNGLENDQUERYPROC>("glEndQuery");
    static const auto glGetQueryObjectuiv =
        glFunction<PFNGLGETQUERYOBJECTUIVPROC>("glGetQueryObjectuiv");
    static const auto glDeleteQueries = glFunction<PFNGLDELETEQUERIESPROC>("glDeleteQueries");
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

TEST_F(FixedFunctionOutOfView, SendsNoGeometryForPointsWhollyOutOfView) {
    flyFleet(flightUpdates);
    Projectile& p = projectiles[9]; // aimed at z = 4: it falls past the eye
    const std::size_t spheres = p.trail.size() + 1;

    applyPose({130.0f, 0.0f, -2.0f, 0.0f, 0.001f});
    loadCamera();
    const GLuint everything =
        primitivesSentBy([&] { fixedFunction.projectile(p, ViewFrustum::everywhere()); });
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

struct EdgeCase {
    std::string name;
    int pointsInView; // first, at the origin
    int pointsAtEdge; // then, one above the other, their centres just left of the view
};

void PrintTo(const EdgeCase& c, std::ostream* os) {
    *os << c.name;
}

class OutOfViewEdge : public FixedFunctionOutOfView,
                      public ::testing::WithParamInterface<EdgeCase> {};

// A sphere whose centre lies outside the view by less than its radius still reaches into it, and
// so does every sphere of a run whose box lies just as far outside: such spheres are drawn, not
// passed over, and the window's edge shows them as the plain drawing does.
TEST_P(OutOfViewEdge, DrawsTheSpheresThatReachInFromJustOutside) {
    const EdgeCase& c = GetParam();
    Projectile& p = projectiles[0];
    paint(p, distinctColour(0));
    p.target = Vector3(100, 100, 100);
    p.velocity = Vector3(0, 0, 0);
    p.acceleration = Vector3(0, 0, 0);
    p.active = true;
    applyPose(defaultPose);
    loadCamera();
    // Half a radius beyond the left plane, from the origin straight out through it; then up
    // along the plane.
    const ViewFrustum view = FixedFunctionRenderer::currentView();
    const double* left = view.planes[0];
    const double out = left[3] + 0.5 * ballRadius;
    const double up[3] = {-left[1] * left[0], 1.0 - left[1] * left[1], -left[1] * left[2]};
    printedBy([&] {
        p.position = Vector3(0, 0, 0);
        for (int k = 0; k < c.pointsInView; ++k) {
            clock.advance();
            p.update();
        }
        for (int k = 0; k < c.pointsAtEdge; ++k) {
            const double rise = 0.2 * k;
            p.position = Vector3(static_cast<float>(-out * left[0] + rise * up[0]),
                                 static_cast<float>(-out * left[1] + rise * up[1]),
                                 static_cast<float>(-out * left[2] + rise * up[2]));
            clock.advance();
            p.update();
        }
    });
    p.position = Vector3(0, 0, 0);
    ASSERT_EQ(p.trail.size(), static_cast<std::size_t>(c.pointsInView + c.pointsAtEdge));

    const auto drawn = [&](auto&& draw) {
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        loadCamera();
        glColor3f(p.color[0], p.color[1], p.color[2]);
        draw();
        return BackBuffer::capture();
    };
    const BackBuffer plain = drawn([&] { drawPlainProjectile(p); });
    const BackBuffer program = drawn([&] { p.draw(); });
    int atEdge = 0;
    for (int y = 0; y < plain.height; ++y) {
        for (int x = 0; x < 3; ++x) {
            atEdge += plain.at(x, y) == distinctColour(0);
        }
    }
    EXPECT_GT(atEdge, 0) << "the spheres reach into the window";
    EXPECT_EQ(plain.differingPixels(program), 0);
}

INSTANTIATE_TEST_SUITE_P(
    Runs, OutOfViewEdge,
    ::testing::Values(EdgeCase{"OnlyPoint", 0, 1},
                      EdgeCase{"RunJustBegunOfOnePoint", static_cast<int>(Trail::runLength), 1},
                      EdgeCase{"WholeRunAlongTheEdge", 0, 5}),
    [](const ::testing::TestParamInfo<EdgeCase>& info) { return info.param.name; });

struct ColourCase {
    std::string name;
    std::vector<Vector3> points; // the trail, oldest first
    Vector3 target;
    enum { ring, own, red } expected;
};

void PrintTo(const ColourCase& c, std::ostream* os) {
    *os << c.name;
}

class OutOfViewColour : public FixedFunctionOutOfView,
                        public ::testing::WithParamInterface<ColourCase> {};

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
            fixedFunction.projectile(p, ViewFrustum::everywhere());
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
