// The batched back end against the fixed-function one, both run by Mesa in the same window: the
// program's whole frames, drawn through each, pixel for pixel.
//
// The test stands in for the choice of back end (RendererOverride), so it decides which one every
// drawing call of the program goes to. It counts the GL calls with which the batched back end
// uploads and draws: glDrawArrays, an OpenGL 1.1 function, through the link's wrapping of it; the
// later ones, which GLEW looks up into globals of its own, by putting counting functions in
// their place.

#include "app/Callbacks.h"
#include "app/Camera.h"
#include "app/Fleet.h"
#include "app/Frame.h"
#include "app/RopeScene.h"
#include "app/VectorGizmo.h"
#include "render/BallSphere.h"
#include "render/BatchedRenderer.h"
#include "render/FixedFunctionRenderer.h"
#include "render/GlApi.h"
#include "render/RendererChoice.h"
#include "render/SphereFacing.h"
#include "render/SphereMesh.h"
#include "render/TrailBlocks.h"
#include "support/BackBuffer.h"
#include "support/CameraPose.h"
#include "support/FleetColours.h"
#include "support/FrameDifferences.h"
#include "support/Palette.h"
#include "support/RendererOverride.h"
#include "support/ScreenProjection.h"
#include "support/StdoutCapture.h"
#include "support/SteadyFleetClock.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <map>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

namespace {

// What the batched back end has asked of GL since the counts were last reset.
struct GlCalls {
    std::size_t bytesUpdated = 0; // glBufferSubData: trail points sent
    int drawCalls = 0;            // glDrawArrays and glDrawElementsInstanced
    long spheres = 0;             // spheres drawn, in instances of one or of a batch, or points
    long impostors = 0;           // those of them drawn as points, by the sphere impostor
    long rings = 0;               // instances of the ring's lines drawn
    int layerCopies = 0;          // glBlitFramebuffer: the lasting layer copied into the window
};
GlCalls calls;

PFNGLBUFFERSUBDATAPROC realBufferSubData = nullptr;
PFNGLDRAWELEMENTSINSTANCEDPROC realDrawElementsInstanced = nullptr;
PFNGLBLITFRAMEBUFFERPROC realBlitFramebuffer = nullptr;

void GLAPIENTRY countBufferSubData(GLenum target, GLintptr offset, GLsizeiptr size,
                                   const void* data) {
    calls.bytesUpdated += static_cast<std::size_t>(size);
    realBufferSubData(target, offset, size, data);
}

// The indices of one sphere from each byte of the index buffer at which a draw of spheres may
// start: a sphere is 10 stacks of 10 slices, two triangles each, 600 indices, from byte 0 for a
// ball or a trail's batch of whole spheres; after the batch of 64 of them come the batches of the
// triangles of each facing cell in turn.
int sphereIndicesFrom(std::uintptr_t byte) {
    static const std::map<std::uintptr_t, int> starts = [] {
        constexpr std::uintptr_t spheresPerBatch = 64;
        const SphereMesh& mesh = SphereMesh::of(static_cast<double>(ballSphereRadius),
                                                ballSphereSlices, ballSphereStacks);
        std::map<std::uintptr_t, int> at{{0, 600}};
        std::uintptr_t next = spheresPerBatch * 600 * sizeof(unsigned short);
        for (int cell = 0; cell < SphereFacing::cellCount; ++cell) {
            const std::size_t indices = SphereFacing::trianglesFacing(mesh, cell).size();
            at.emplace(next, static_cast<int>(indices));
            next += spheresPerBatch * indices * sizeof(unsigned short);
        }
        return at;
    }();
    const auto found = starts.find(byte);
    return found == starts.end() ? 0 : found->second;
}

void GLAPIENTRY countDrawElementsInstanced(GLenum mode, GLsizei count, GLenum type,
                                           const void* indices, GLsizei instances) {
    ++calls.drawCalls;
    if (mode == GL_TRIANGLES) {
        const int perSphere = sphereIndicesFrom(reinterpret_cast<std::uintptr_t>(indices));
        EXPECT_GT(perSphere, 0) << "a draw of spheres from byte "
                                << reinterpret_cast<std::uintptr_t>(indices);
        calls.spheres += perSphere > 0 ? static_cast<long>(count / perSphere) * instances : 0;
    } else {
        calls.rings += instances;
    }
    realDrawElementsInstanced(mode, count, type, indices, instances);
}

void GLAPIENTRY countBlitFramebuffer(GLint srcX0, GLint srcY0, GLint srcX1, GLint srcY1,
                                     GLint dstX0, GLint dstY0, GLint dstX1, GLint dstY1,
                                     GLbitfield mask, GLenum filter) {
    ++calls.layerCopies;
    realBlitFramebuffer(srcX0, srcY0, srcX1, srcY1, dstX0, dstY0, dstX1, dstY1, mask, filter);
}

} // namespace

// The sphere impostor draws each sphere as a point.
extern "C" {
void __real_glDrawArrays(GLenum mode, GLint first, GLsizei count);
void __wrap_glDrawArrays(GLenum mode, GLint first, GLsizei count) {
    ++calls.drawCalls;
    if (mode == GL_POINTS) {
        calls.spheres += count;
        calls.impostors += count;
    }
    __real_glDrawArrays(mode, first, count);
}
}

namespace {

// Seven seconds of flight: the arcs have passed their targets (some trail points are red), and
// most of every trail has fallen below and behind the default eye.
constexpr int flightUpdates = 420;

class BackEnds : public ::testing::Test {
  protected:
    static void SetUpTestSuite() {
        if (!runsBatchedRenderer(reinterpret_cast<const char*>(glGetString(GL_VERSION)))) {
            return;
        }
        std::string failure;
        batched = BatchedRenderer::create(failure);
        ASSERT_TRUE(batched) << failure;
        realBufferSubData = glBufferSubData;
        glBufferSubData = countBufferSubData;
        realDrawElementsInstanced = glDrawElementsInstanced;
        glDrawElementsInstanced = countDrawElementsInstanced;
        realBlitFramebuffer = glBlitFramebuffer;
        glBlitFramebuffer = countBlitFramebuffer;
        // Each back end learns the window's size as the program's would, at a reshape.
        for (Renderer* renderer :
             {static_cast<Renderer*>(&fixedFunction), static_cast<Renderer*>(batched.get())}) {
            const RendererOverride use(*renderer);
            onReshape(1680, 1050);
        }
    }
    static void TearDownTestSuite() {
        if (batched) {
            glBufferSubData = realBufferSubData;
            glDrawElementsInstanced = realDrawElementsInstanced;
            glBlitFramebuffer = realBlitFramebuffer;
        }
        batched.reset();
    }

    void SetUp() override {
        if (!batched) {
            GTEST_SKIP() << "this context does not run the batched back end";
        }
    }
    void TearDown() override {
        applyPose(defaultPose);
        *aimGizmo.tip = Vector3(0.0f, 0.0f, 0.0f);
    }

    // The program's frame drawn through a back end, as the back buffer holds it.
    static BackBuffer frameThrough(Renderer& renderer) {
        const RendererOverride use(renderer);
        drawFrame();
        return BackBuffer::capture();
    }

    SteadyFleetClock clock;
    static FixedFunctionRenderer fixedFunction;
    static std::unique_ptr<BatchedRenderer> batched;
};

FixedFunctionRenderer BackEnds::fixedFunction;
std::unique_ptr<BatchedRenderer> BackEnds::batched;

// Every pixel but the rope's contests must agree: what lasts from frame to frame the batched
// back end draws in a framebuffer of its own, turned upside down as the window's pixels lie, so
// that Mesa rasterises it exactly as it would the window.
constexpr int otherDifferencesAllowed = 0;

struct PoseCase {
    std::string name;
    CameraPose pose;
};

void PrintTo(const PoseCase& c, std::ostream* os) {
    *os << c.name;
}

class BackEndFrames : public BackEnds, public ::testing::WithParamInterface<PoseCase> {};

TEST_P(BackEndFrames, DrawTheSamePixels) {
    const PoseCase& c = GetParam();
    clock.flyAndStop(flightUpdates);
    // The gizmo drawn, with its chord.
    *aimGizmo.tip = Vector3(-3.0f, 2.0f, 1.0f);
    CameraPose pose = c.pose;
    if (c.name == "EyeAmongTrailPoints") {
        // On the arc aimed at (5, 1, -4), looking along it, the near plane through a point.
        const Trail& arc = projectiles[7].trail;
        pose = lookingAlong(arc[20], arc[21], 0.1);
    }
    applyPose(pose);
    const BackBuffer fixed = frameThrough(fixedFunction);
    const BackBuffer drawn = frameThrough(*batched);
    const FrameDifferences d = frameDifferences(fixed, drawn);
    RecordProperty("differingPixels", d.total);
    RecordProperty("ropeContests", d.ropeContests);
    EXPECT_LE(d.ropeContests, ropeContestsAllowed);
    EXPECT_LE(d.others(), otherDifferencesAllowed)
        << d.total << " pixels differ, " << d.ropeContests << " of them the rope's contests";
    if (d.others() > otherDifferencesAllowed) {
        writePpm(fixed, (c.name + "-fixed-function.ppm").c_str());
        writePpm(drawn, (c.name + "-batched.ppm").c_str());
    }
    EXPECT_GT(drawn.width * drawn.height - drawn.count(black), 10000) << "a frame with much in it";
}

INSTANTIATE_TEST_SUITE_P(
    Poses, BackEndFrames,
    ::testing::Values(PoseCase{"DefaultCamera", defaultPose},
                      PoseCase{"TurnedAndTilted", {15.0f, 0.0f, -2.0f, 30.0f, 120.0f}},
                      PoseCase{"CloseToTheRings", {4.0f, 0.0f, 0.0f, 10.0f, -60.0f}},
                      PoseCase{"FromBelowTheGrid", {20.0f, -2.0f, 1.0f, -25.0f, 200.0f}},
                      // The eye stands among the arcs near the origin; the gizmo's lines run
                      // out of the window.
                      PoseCase{"ZoomedInAmongTheArcs", {2.0f, 0.0f, 0.0f, 0.0f, 0.001f}},
                      PoseCase{"EyeAmongTrailPoints", defaultPose}),
    [](const ::testing::TestParamInfo<PoseCase>& info) { return info.param.name; });

struct LineCase {
    std::string name;
    float from[3];
    float to[3];
    float width;       // pixels
    bool shows = true; // whether any of it is in view
};

void PrintTo(const LineCase& c, std::ostream* os) {
    *os << c.name;
}

class BackEndLines : public BackEnds, public ::testing::WithParamInterface<LineCase> {};

// Wide lines alone, where no other depth competes: the batched back end's parallelograms must
// cover exactly the pixels that Mesa's wide lines cover.
TEST_P(BackEndLines, FillTheSamePixels) {
    const LineCase& c = GetParam();
    const auto draw = [&](Renderer& renderer) {
        const RendererOverride use(renderer);
        Renderer& r = chosenRenderer();
        r.clear();
        r.loadIdentity();
        applyCamera();
        r.lineWidth(c.width);
        r.beginLines(Renderer::Lines::segments);
        r.colour(1.0f, 1.0f, 0.0f);
        r.vertex(c.from[0], c.from[1], c.from[2]);
        r.vertex(c.to[0], c.to[1], c.to[2]);
        r.endLines();
        r.lineWidth(defaultLineWidth);
        r.finishFrame();
        return BackBuffer::capture();
    };
    applyPose(defaultPose);
    const BackBuffer fixed = draw(fixedFunction);
    const BackBuffer drawn = draw(*batched);
    EXPECT_EQ(fixed.count(yellow) > 0, c.shows);
    EXPECT_EQ(fixed.differingPixels(drawn), 0) << fixed.count(yellow) << " pixels of line";
}

// In the default view one scene unit is about 76 pixels at the origin; the eye is 15 units
// away, with the near plane 0.1 in front of it.
INSTANTIATE_TEST_SUITE_P(
    Segments, BackEndLines,
    ::testing::Values(
        LineCase{"Horizontal", {-2.0f, 1.0f, 0.0f}, {3.0f, 1.0f, 0.0f}, 4.0f},
        LineCase{"Vertical", {0.5f, -1.0f, 0.0f}, {0.5f, 3.0f, 0.0f}, 4.0f},
        LineCase{"ShallowRightToLeft", {3.0f, 0.2f, 0.0f}, {-2.5f, 1.1f, 0.0f}, 4.0f},
        LineCase{"SteepDownwards", {0.3f, 3.0f, 1.0f}, {-0.4f, -1.5f, -1.0f}, 4.0f},
        LineCase{"Diagonal", {-1.0f, -1.0f, 0.0f}, {2.0f, 2.0f, 0.0f}, 4.0f},
        LineCase{"ShortRopeSegment", {1.37f, 0.0f, 0.0f}, {1.42f, 0.01f, 0.003f}, 4.0f},
        LineCase{"ThreePixels", {-3.0f, 0.5f, 2.0f}, {2.0f, 2.5f, -3.0f}, 3.0f},
        LineCase{"RoundedWidth", {-3.0f, -0.5f, 0.0f}, {2.0f, 0.7f, 0.0f}, 4.6f},
        LineCase{"OutOfTheWindow", {0.0f, 0.0f, 0.0f}, {40.0f, 9.0f, 0.0f}, 4.0f},
        LineCase{"ThroughTheNearPlane", {0.2f, 1.0f, 0.0f}, {-0.1f, 2.1f, 16.0f}, 4.0f},
        LineCase{"BehindTheEye", {0.2f, 1.0f, 15.5f}, {-0.1f, 2.1f, 16.0f}, 4.0f, false}),
    [](const ::testing::TestParamInfo<LineCase>& info) { return info.param.name; });

// The near plane cuts the rope and the gizmo's lines, lifted clear of the grid, where they pass
// the eye: each is cut there, as GL cuts it, and nowhere else, so both back ends fill the same
// pixels.
TEST_F(BackEnds, CutWideLinesAtTheNearPlaneAndNowhereElse) {
    constexpr float lifted = 0.3f; // scene units above the grid
    std::vector<SimVector> saved;
    for (int i = 0; i < rope->massCount; ++i) {
        saved.push_back(rope->massAt(i)->position);
        rope->massAt(i)->position.y = lifted;
    }
    // The eye looks along +x just above and beside the rope, its near plane through x = 2, and
    // the gizmo's white vector and red projection pass as close to it.
    *aimGizmo.tip = Vector3(4.0f, 0.59f, 0.1f);
    applyPose(lookingAlong(TrailPoint(2.0f, lifted + 0.02f, 0.02f),
                           TrailPoint(3.0f, lifted + 0.02f, 0.02f), 0.1));
    const BackBuffer fixed = frameThrough(fixedFunction);
    const BackBuffer drawn = frameThrough(*batched);
    for (int i = 0; i < rope->massCount; ++i) {
        rope->massAt(i)->position = saved[static_cast<std::size_t>(i)];
    }
    // The cut ends lie in the window, the rope's a little below and left of its middle.
    const ScreenPoint ropeCut = projectToScreen(2.0001, lifted, 0.0);
    ASSERT_TRUE(ropeCut.inFront);
    ASSERT_TRUE(ropeCut.x > 0.0 && ropeCut.x < 1680.0 && ropeCut.y > 0.0 && ropeCut.y < 1050.0);
    EXPECT_GT(fixed.count(yellow), 500);
    EXPECT_GT(fixed.count(white), 500);
    EXPECT_GT(fixed.count(red), 500);
    EXPECT_EQ(fixed.differingPixels(drawn), 0);
}

// The wide lines' depth clamp is the batched back end's alone: a frame drawn after them, through
// either back end, cuts its spheres at the near plane as it would in a fresh context. Left on,
// the half of a sphere in front of the plane would be drawn too, clamped to the plane's depth.
TEST_F(BackEnds, LeaveTheWideLinesDepthClampOffForTheFramesAfter) {
    clock.flyAndStop(flightUpdates);
    *aimGizmo.tip = Vector3(-3.0f, 2.0f, 1.0f);
    // On the arc aimed at (5, 1, -4), looking along it, the near plane through a point.
    const Trail& arc = projectiles[7].trail;
    const CameraPose nearCut = lookingAlong(arc[20], arc[21], 0.1);
    const auto nearCutFrames = [&] {
        applyPose(nearCut);
        return std::vector<BackBuffer>{frameThrough(fixedFunction), frameThrough(*batched)};
    };
    glDisable(GL_DEPTH_CLAMP);
    const std::vector<BackBuffer> fresh = nearCutFrames();
    // Another view, so that the next frame draws its lasting layer anew, and the rope and the
    // gizmo, wide, in view.
    applyPose(defaultPose);
    frameThrough(*batched);
    const std::vector<BackBuffer> after = nearCutFrames();
    EXPECT_EQ(fresh[0].differingPixels(after[0]), 0) << "fixed-function";
    EXPECT_EQ(fresh[1].differingPixels(after[1]), 0) << "batched";
}

// A browser may take the context away and give it back empty; in the meantime frames send GL
// nothing, and afterwards the back end's objects are made again from what the program holds, so
// the next frame is the one it would have been.
TEST_F(BackEnds, DrawTheSameFrameOnceTheContextIsBackAsBeforeItWasLost) {
    clock.flyAndStop(flightUpdates);
    applyPose({15.0f, 0.0f, -2.0f, 30.0f, 120.0f});
    *aimGizmo.tip = Vector3(-3.0f, 2.0f, 1.0f);
    const BackBuffer before = frameThrough(*batched);

    batched->loseContext();
    calls = GlCalls{};
    frameThrough(*batched);
    EXPECT_EQ(calls.drawCalls, 0);
    EXPECT_EQ(calls.bytesUpdated, 0u);

    EXPECT_EQ(batched->restoreContext(), "");
    calls = GlCalls{};
    const BackBuffer after = frameThrough(*batched);
    long points = 0;
    for (const Projectile& p : projectiles) {
        points += static_cast<long>(p.trail.size());
    }
    EXPECT_EQ(calls.bytesUpdated, static_cast<std::size_t>(points) * TrailBlocks::pointBytes)
        << "every trail sent again";
    EXPECT_EQ(before.differingPixels(after), 0);
}

// The spheres that the fixed-function back end's view test keeps, for the view its last frame
// left current.
long spheresInView() {
    const ViewFrustum view = FixedFunctionRenderer::currentView();
    const double radius = 0.05000000074505806;
    long kept = 0;
    for (const Projectile& p : projectiles) {
        kept += !view.excludesSphere(p.position.x, p.position.y, p.position.z, radius);
        for (const TrailPoint& point : p.trail) {
            kept += !view.excludesSphere(point.x, point.y, point.z, radius);
        }
    }
    return kept;
}

TEST_F(BackEnds, DrawAFrameInAHandfulOfCallsWithOnlyTheSpheresInView) {
    clock.flyAndStop(flightUpdates);
    long spheres = 0;
    for (const Projectile& p : projectiles) {
        spheres += 1 + static_cast<long>(p.trail.size());
    }
    for (const CameraPose& pose : {defaultPose, CameraPose{15.0f, 0.0f, -2.0f, 30.0f, 120.0f}}) {
        applyPose(pose);
        frameThrough(fixedFunction);
        const long inView = spheresInView();
        calls = GlCalls{};
        frameThrough(*batched);
        EXPECT_EQ(calls.spheres, inView) << "of " << spheres << " spheres";
        // Mesa's llvmpipe, whose rasterisation the impostor repeats, draws these frames.
        EXPECT_GT(calls.impostors, inView / 2) << "of " << inView << " spheres in view";
        EXPECT_LT(calls.spheres, spheres / 2) << "most of the trails are out of view";
        EXPECT_EQ(calls.rings, projectileCount);
        // The lines, the rings, the balls, and for each trail its runs in view, in its own colour
        // before the target, red near it and its own again after, each in its whole batches of
        // spheres and the few left over, or as impostors, a call for each stretch.
        EXPECT_LE(calls.drawCalls, 6 * projectileCount) << calls.spheres << " spheres";
    }
}

TEST_F(BackEnds, DrawAgainOnlyWhatMovedWhenTheViewStaysTheSame) {
    clock.flyAndStop(flightUpdates);
    applyPose(defaultPose);
    frameThrough(*batched);
    calls = GlCalls{};
    const BackBuffer first = frameThrough(*batched);
    EXPECT_LE(calls.spheres, 2 * projectileCount) << "the balls and the trails' newest points";
    EXPECT_EQ(calls.rings, 0) << "the rings are kept drawn";
    const BackBuffer again = frameThrough(*batched);
    EXPECT_EQ(first.differingPixels(again), 0);

    // In flight, each frame adds to what is kept the points that were the newest the frame
    // before.
    launchFleet();
    printedBy([&] {
        clock.fly(100);
        clock.advance();
        frameThrough(*batched);
        // The frame's own update moves each projectile on by a step.
        clock.advance();
        calls = GlCalls{};
        const BackBuffer drawn = frameThrough(*batched);
        EXPECT_LE(calls.spheres, 3 * projectileCount);
        const FrameDifferences d = frameDifferences(frameThrough(fixedFunction), drawn);
        EXPECT_LE(d.others(), otherDifferencesAllowed) << "the kept points in place";
    });
    stopFleet();
}

TEST_F(BackEnds, DrawTheWindowStraightWhileTheViewTurnsAndTheLayerAgainOnceItStands) {
    clock.flyAndStop(flightUpdates);
    struct Step {
        float yaw;        // degrees, the camera's for this frame
        bool layerCopied; // whether the frame starts as a copy of the lasting layer
        bool ringsDrawn;  // whether it draws the rings
    };
    // A frame that changes the view once draws the layer anew; from the second change in a row
    // on, the frame is drawn in the window alone; the first frame that stands still draws the
    // layer anew, and the next keeps it.
    const Step steps[] = {{0.001f, true, false}, {1.0f, true, true}, {2.0f, false, true},
                          {3.0f, false, true},   {3.0f, true, true}, {3.0f, true, false}};
    applyPose(defaultPose);
    frameThrough(*batched);
    frameThrough(*batched);
    for (const Step& step : steps) {
        CameraPose pose = defaultPose;
        pose.yaw = step.yaw;
        applyPose(pose);
        calls = GlCalls{};
        const BackBuffer drawn = frameThrough(*batched);
        EXPECT_EQ(calls.layerCopies > 0, step.layerCopied) << "at yaw " << step.yaw;
        EXPECT_EQ(calls.rings > 0, step.ringsDrawn) << "at yaw " << step.yaw;
        const FrameDifferences d = frameDifferences(frameThrough(fixedFunction), drawn);
        EXPECT_LE(d.others(), otherDifferencesAllowed) << "at yaw " << step.yaw;
    }
}

TEST_F(BackEnds, SendEachFrameOnlyWhatChangedSinceTheLast) {
    const auto sent = [](long points) {
        return static_cast<std::size_t>(points) * TrailBlocks::pointBytes;
    };
    // A frame after more updates: the frame's own update of each flying projectile is the last.
    const auto frameAfter = [&](int updates) {
        BackBuffer frame;
        printedBy([&] {
            clock.fly(updates - 1);
            clock.advance();
            calls = GlCalls{};
            frame = frameThrough(*batched);
        });
        return frame;
    };
    launchFleet();
    frameAfter(1000);
    EXPECT_EQ(calls.bytesUpdated, sent(1000 * projectileCount)) << "every point, the first time";
    // Into the room that the trail's block already has.
    frameAfter(30);
    EXPECT_EQ(calls.bytesUpdated, sent(30 * projectileCount)) << "only the new points";
    frameAfter(1);
    EXPECT_EQ(calls.bytesUpdated, sent(projectileCount)) << "one new point of each trail";

    stopFleet();
    applyPose({15.0f, 0.0f, -2.0f, 30.0f, 120.0f});
    const BackBuffer drawn = frameAfter(0);
    EXPECT_EQ(calls.bytesUpdated, 0u) << "a new view and stopped trails send nothing";
    const FrameDifferences d = frameDifferences(frameThrough(fixedFunction), drawn);
    EXPECT_LE(d.others(), otherDifferencesAllowed) << "the trails, moved on the GPU";

    paint(projectiles[3], distinctColour(3));
    const BackBuffer repainted = frameAfter(0);
    EXPECT_EQ(calls.bytesUpdated, 0u) << "a new colour is the shader's, not the points'";
    EXPECT_GT(repainted.count(distinctColour(3)), 0);
    // The target moved onto the trail itself, in front of an eye that looks at it from close
    // by, so that the points around it turn red and fill much of the window.
    const Trail& moved = projectiles[4].trail;
    const TrailPoint& p = moved[moved.size() / 2];
    projectiles[4].target = Vector3(p.x, p.y, p.z);
    applyPose(lookingAlong(TrailPoint(p.x + 0.3f, p.y + 0.3f, p.z + 0.3f), p, 0.1));
    const BackBuffer retargeted = frameAfter(0);
    EXPECT_EQ(calls.bytesUpdated, 0u) << "which points are red is the CPU's to find again";
    const BackBuffer fixed = frameThrough(fixedFunction);
    EXPECT_GT(fixed.count(red), 1000) << "the points around the new target";
    const FrameDifferences r = frameDifferences(fixed, retargeted);
    EXPECT_LE(r.others(), otherDifferencesAllowed) << "red where the new target is, only there";

    launchFleet();
    frameAfter(1);
    EXPECT_EQ(calls.bytesUpdated, sent(projectileCount)) << "new flights start their trails afresh";
}

} // namespace
