#include "render/DrawListBuilder.h"

#include "ballistics/Projectile.h"
#include "render/ClipPoint.h"
#include "render/SphereFacing.h"
#include "render/WideLine.h"
#include "support/HeldTrail.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <utility>
#include <vector>

namespace {

constexpr int viewportSide = 200; // pixels, a square window
constexpr double fovY = 45.0;     // degrees
constexpr double nearZ = 0.1;     // scene units from the eye
constexpr double farZ = 100.0;    // scene units from the eye
constexpr float beyond = -5.0f;   // a z wholly beyond the near plane, in view
constexpr float atNear = -0.1f;   // a z whose sphere the near plane cuts
constexpr float behindEye = 5.0f; // a z wholly out of view

using InstanceRun = FrameDrawList::InstanceRun;
using TrailRun = FrameDrawList::TrailRun;

// A builder with the eye at the origin looking down -z.
DrawListBuilder eyeAtOrigin() {
    DrawListBuilder builder;
    builder.setViewport(viewportSide, viewportSide);
    builder.setPerspective(fovY, 1.0, nearZ, farZ);
    builder.loadIdentity();
    return builder;
}

Matrix4 projectionOnly() {
    return Matrix4::perspective(fovY, 1.0, nearZ, farZ);
}

void segment(DrawListBuilder& builder, float x0, float y0, float z0, float x1, float y1, float z1) {
    builder.beginLines(Renderer::Lines::segments);
    builder.vertex(x0, y0, z0);
    builder.vertex(x1, y1, z1);
    builder.endLines();
}

std::vector<float> colourOf(const FrameDrawList::LineVertex& vertex) {
    return {vertex.colour[0], vertex.colour[1], vertex.colour[2]};
}

TEST(DrawListBuilder,
     GathersEveryThinBatchIntoOneListOfClipSpacePairsInTheColourOfTheirLastVertex) {
    DrawListBuilder builder = eyeAtOrigin();
    builder.translate(0.5f, 0.0f, 0.0f);
    builder.beginLines(Renderer::Lines::segments);
    builder.colour(1.0f, 0.0f, 0.0f);
    builder.vertex(0.0f, 0.0f, -2.0f);
    builder.colour(0.0f, 1.0f, 0.0f);
    builder.vertex(0.0f, 0.5f, -2.0f);
    builder.vertex(0.0f, 0.0f, -3.0f); // a vertex without a pair draws nothing
    builder.endLines();
    builder.beginLines(Renderer::Lines::loop);
    builder.colour(0.0f, 0.0f, 1.0f);
    builder.vertex(-1.0f, 0.0f, -4.0f);
    builder.vertex(1.0f, 0.0f, -4.0f);
    builder.vertex(0.0f, 1.0f, -4.0f);
    builder.endLines();
    builder.beginLines(Renderer::Lines::loop);
    builder.vertex(0.0f, 0.0f, -4.0f); // a loop of one vertex draws nothing
    builder.endLines();

    const FrameDrawList& list = builder.list();
    ASSERT_EQ(list.thinLines.size(), 8u); // one segment, then a loop of three
    EXPECT_TRUE(list.wideLines.empty());
    Matrix4 modelView = Matrix4::identity();
    modelView.translate(0.5f, 0.0f, 0.0f);
    const Matrix4 mvp = Matrix4::product(projectionOnly(), modelView);
    const float given[8][3] = {{0, 0, -2}, {0, 0.5f, -2}, {-1, 0, -4}, {1, 0, -4},
                               {1, 0, -4}, {0, 1, -4},    {0, 1, -4},  {-1, 0, -4}};
    for (std::size_t k = 0; k < 8; ++k) {
        float expected[4];
        mvp.transformPoint(given[k][0], given[k][1], given[k][2], expected);
        for (int c = 0; c < 4; ++c) {
            EXPECT_EQ(list.thinLines[k].position[c], expected[c]) << "vertex " << k;
        }
    }
    const std::vector<float> green{0.0f, 1.0f, 0.0f};
    const std::vector<float> blue{0.0f, 0.0f, 1.0f};
    EXPECT_EQ(colourOf(list.thinLines[0]), green);
    EXPECT_EQ(colourOf(list.thinLines[1]), green);
    for (std::size_t k = 2; k < 8; ++k) {
        EXPECT_EQ(colourOf(list.thinLines[k]), blue) << "vertex " << k;
    }
}

TEST(DrawListBuilder, CutsLinesAtTheViewVolumeAndDropsThoseWhollyOutside) {
    DrawListBuilder builder = eyeAtOrigin();
    segment(builder, 0.0f, 0.0f, behindEye, 0.1f, 0.0f, behindEye); // behind the eye
    segment(builder, 0.0f, 0.0f, 1.0f, 0.1f, 0.0f, -2.0f);          // through the near plane
    const FrameDrawList& list = builder.list();
    ASSERT_EQ(list.thinLines.size(), 2u);
    for (const FrameDrawList::LineVertex& vertex : list.thinLines) {
        const float* p = vertex.position;
        EXPECT_GE(p[2], -p[3]);
        EXPECT_LE(p[2], p[3]);
        EXPECT_GT(p[3], 0.0f);
    }
}

struct WidthCase {
    float width;
    bool wide;
};

class LineWidths : public testing::TestWithParam<WidthCase> {};

// GL fills a line as wide as its width rounds to, and at least a pixel: only those of two or
// more pixels are filled as parallelograms, six vertices (two triangles) per segment.
TEST_P(LineWidths, FillOnlyLinesWiderThanAPixelAsTheParallelogramsGlFills) {
    DrawListBuilder builder = eyeAtOrigin();
    builder.lineWidth(GetParam().width);
    segment(builder, -1.0f, 0.2f, -3.0f, 1.0f, -0.1f, -4.0f);
    const FrameDrawList& list = builder.list();
    if (!GetParam().wide) {
        EXPECT_EQ(list.thinLines.size(), 2u);
        EXPECT_TRUE(list.wideLines.empty());
        return;
    }
    EXPECT_TRUE(list.thinLines.empty());
    ASSERT_EQ(list.wideLines.size(), 6u);
    ClipPoint a;
    ClipPoint b;
    const Matrix4 mvp = projectionOnly();
    mvp.transformPoint(-1.0f, 0.2f, -3.0f, &a.x);
    mvp.transformPoint(1.0f, -0.1f, -4.0f, &b.x);
    ASSERT_TRUE(clipToViewVolume(a, b));
    float corners[4][3];
    ASSERT_TRUE(wideLineCorners(a, b, GetParam().width, viewportSide, viewportSide, corners));
    const int order[6] = {0, 1, 2, 0, 2, 3};
    for (int k = 0; k < 6; ++k) {
        const float* p = list.wideLines[static_cast<std::size_t>(k)].position;
        EXPECT_EQ(p[0], corners[order[k]][0]) << "vertex " << k;
        EXPECT_EQ(p[1], corners[order[k]][1]) << "vertex " << k;
        EXPECT_EQ(p[2], corners[order[k]][2]) << "vertex " << k;
        EXPECT_EQ(p[3], 1.0f) << "vertex " << k;
    }
}

INSTANTIATE_TEST_SUITE_P(DrawListBuilder, LineWidths,
                         testing::Values(WidthCase{0.5f, false}, WidthCase{1.0f, false},
                                         WidthCase{1.49f, false}, WidthCase{1.5f, true},
                                         WidthCase{3.0f, true}));

// The half pixel that GL fills past an end cut at the near plane lies in front of it: kept as it
// is where GL clamps the depth, held at the plane where it cannot.
TEST(DrawListBuilder, HoldsAWideLineCutAtTheNearPlaneAtThePlaneOnlyWhereGlCannotClamp) {
    for (const bool clamped : {true, false}) {
        DrawListBuilder builder = eyeAtOrigin();
        builder.setDepthClamped(clamped);
        builder.lineWidth(4.0f);
        // A line whose end at the near plane GL fills half a pixel past it.
        segment(builder, -0.05f, 0.0f, 0.0f, 1.0f, -0.28f, -3.0f);
        const FrameDrawList& list = builder.list();
        ASSERT_EQ(list.wideLines.size(), 6u);
        float nearest = 1.0f;
        for (const FrameDrawList::LineVertex& vertex : list.wideLines) {
            nearest = std::min(nearest, vertex.position[2]);
        }
        if (clamped) {
            EXPECT_LT(nearest, -1.0f);
        } else {
            EXPECT_EQ(nearest, -1.0f);
        }
    }
}

TEST(DrawListBuilder, SharesOneViewAmongDrawsOfTheSameMatrices) {
    DrawListBuilder builder = eyeAtOrigin();
    Projectile first;
    Projectile second;
    Projectile moved;
    const TrailBlocks none;
    builder.projectile(first, none);
    builder.pushMatrix();
    builder.translate(0.0f, 1.0f, 0.0f);
    builder.projectile(moved, none);
    builder.popMatrix();
    builder.projectile(second, none);
    const FrameDrawList& list = builder.list();
    ASSERT_EQ(list.trails.size(), 3u);
    EXPECT_EQ(list.views.size(), 2u);
    EXPECT_EQ(list.trails[0].view, list.trails[2].view);
    EXPECT_NE(list.trails[0].view, list.trails[1].view);
}

// Back faces can be culled only for balls wholly beyond the near plane; balls wholly out of
// view are left out, but their trails are still drawn. The balls are drawn after the rings from
// the one buffer of instances, culled ones first, each a run of consecutive balls of one view.
TEST(DrawListBuilder, RunsTheBallsInViewByViewAndCullingInTheOrderTheyCame) {
    DrawListBuilder builder = eyeAtOrigin();
    builder.wireTorus(0.02, 0.5, 8, 12);
    const float zs[] = {beyond, beyond, atNear, behindEye, beyond};
    std::vector<Projectile> fleet(6);
    const TrailBlocks none;
    for (std::size_t k = 0; k < 5; ++k) {
        fleet[k].position = Vector3(0.0f, 0.0f, zs[k]);
        builder.colour(0.1f * static_cast<float>(k), 0.0f, 0.0f);
        builder.projectile(fleet[k], none);
    }
    builder.translate(0.0f, 0.0f, -1.0f);
    fleet[5].position = Vector3(0.0f, 0.0f, beyond);
    builder.projectile(fleet[5], none);

    const FrameDrawList& list = builder.list();
    ASSERT_EQ(list.balls.size(), 5u);
    EXPECT_EQ(list.trails.size(), 6u);
    const std::vector<ShapeInstance> instances = list.instances();
    ASSERT_EQ(instances.size(), 6u); // the ring, then the balls
    EXPECT_EQ(instances[3].offset[2], atNear);
    EXPECT_EQ(instances[4].colour[0], 0.1f * 4.0f); // the ball behind the eye is left out

    const std::vector<InstanceRun> culled = list.ballRuns(true);
    ASSERT_EQ(culled.size(), 3u);
    const std::size_t firstView = list.balls[0].view;
    const std::size_t movedView = list.balls[4].view;
    EXPECT_NE(firstView, movedView);
    const std::size_t expected[3][3] = {{firstView, 1, 2}, {firstView, 4, 1}, {movedView, 5, 1}};
    for (std::size_t r = 0; r < 3; ++r) {
        EXPECT_EQ(culled[r].view, expected[r][0]) << "run " << r;
        EXPECT_EQ(culled[r].first, expected[r][1]) << "run " << r;
        EXPECT_EQ(culled[r].count, expected[r][2]) << "run " << r;
    }
    const std::vector<InstanceRun> whole = list.ballRuns(false);
    ASSERT_EQ(whole.size(), 1u);
    EXPECT_EQ(whole[0].first, 3u);
    EXPECT_EQ(whole[0].count, 1u);
}

TEST(DrawListBuilder, DrawsRingsOfOneTurnAndOneTorusInOneRunPlacedByTheirOffsets) {
    DrawListBuilder builder = eyeAtOrigin();
    builder.translate(1.0f, 0.0f, -5.0f);
    builder.wireTorus(0.02, 0.5, 8, 12);
    builder.translate(-2.0f, 0.0f, 0.0f);
    builder.wireTorus(0.02, 0.5, 8, 12);
    builder.wireTorus(0.02, 0.25, 8, 12); // another torus
    builder.rotate(30.0f, 0.0f, 1.0f, 0.0f);
    builder.wireTorus(0.02, 0.25, 8, 12); // another turn
    builder.wireTorus(0.02, 0.25, 1, 12); // too few sides to draw
    const FrameDrawList& list = builder.list();
    ASSERT_EQ(list.ringInstances.size(), 4u);
    ASSERT_EQ(list.ringRuns.size(), 3u);
    EXPECT_EQ(list.ringRuns[0].count, 2u);
    EXPECT_EQ(list.ringRuns[1].count, 1u);
    EXPECT_EQ(list.ringRuns[1].view, list.ringRuns[0].view);
    EXPECT_NE(list.ringRuns[2].view, list.ringRuns[1].view);
    EXPECT_EQ(list.ringInstances[0].offset[0], 1.0f);
    EXPECT_EQ(list.ringInstances[1].offset[0], -1.0f);
    EXPECT_EQ(list.ringInstances[1].offset[2], -5.0f);
}

std::vector<std::vector<std::size_t>> runsOf(const std::vector<TrailRun>& runs) {
    std::vector<std::vector<std::size_t>> out;
    for (const TrailRun& run : runs) {
        out.push_back({run.first, run.count, run.culled ? 1u : 0u});
    }
    return out;
}

// Every point but the newest stays drawn from frame to frame; points out of view are left out,
// and the rest go in runs of consecutive points that are all culled or all drawn whole.
TEST(DrawListBuilder, SplitsATrailIntoCulledAndWholeRunsOfThePointsInView) {
    DrawListBuilder builder = eyeAtOrigin();
    Projectile projectile;
    projectile.color[0] = 0.25f;
    const float zs[] = {beyond, beyond, beyond, behindEye, behindEye,
                        atNear, beyond, beyond, beyond};
    for (const float z : zs) {
        projectile.trail.append(0.0f, 0.0f, z);
    }
    const TrailBlocks held = heldWhole(projectile, 7);
    builder.projectile(projectile, held);
    const FrameDrawList& list = builder.list();
    using Runs = std::vector<std::vector<std::size_t>>;
    EXPECT_EQ(list.lastingPoints(), std::vector<std::size_t>{8});
    EXPECT_EQ(runsOf(list.lastingTrailRuns({})), (Runs{{0, 3, 1}, {5, 1, 0}, {6, 2, 1}}));
    EXPECT_EQ(runsOf(list.lastingTrailRuns({2})), (Runs{{2, 1, 1}, {5, 1, 0}, {6, 2, 1}}));
    EXPECT_EQ(runsOf(list.lastingTrailRuns({7})), (Runs{{7, 1, 1}}));
    EXPECT_EQ(runsOf(list.lastingTrailRuns({8})), Runs{});
    const std::vector<TrailRun> newest = list.newestTrailRuns();
    EXPECT_EQ(runsOf(newest), (Runs{{8, 1, 1}}));
    EXPECT_EQ(newest[0].buffer, 7u);
    EXPECT_EQ(newest[0].colour[0], 0.25f);
}

// Where the back end draws no impostors, a culled run of the mesh is drawn with the triangles
// of the cell in which the eye lies from its points, and splits where that cell changes; a run the
// near plane cuts is drawn whole, and so, where the back end draws impostors, are those it does.
TEST(DrawListBuilder, MarksCulledMeshRunsWithTheCellOfTheEyesDirection) {
    Projectile projectile;
    const float points[][3] = {{0.0f, 0.0f, beyond}, {0.0f, 0.0f, beyond}, {1.5f, 0.0f, beyond},
                               {0.0f, 0.0f, atNear}, {0.0f, 0.0f, beyond}, {0.0f, 0.0f, beyond}};
    for (const auto& p : points) {
        projectile.trail.append(p[0], p[1], p[2]);
    }
    const TrailBlocks held = heldWhole(projectile, 7);
    const int ahead = SphereFacing::cellOf(0.0, 0.0, -beyond);
    const int aside = SphereFacing::cellOf(-1.5, 0.0, -beyond);
    ASSERT_NE(ahead, aside);

    DrawListBuilder builder = eyeAtOrigin();
    builder.list().drawsImpostors = false;
    builder.projectile(projectile, held);
    std::vector<std::vector<int>> runs;
    for (const TrailRun& run : builder.list().lastingTrailRuns({})) {
        EXPECT_FALSE(run.impostor);
        runs.push_back({static_cast<int>(run.first), static_cast<int>(run.count), run.facing});
    }
    EXPECT_EQ(runs, (std::vector<std::vector<int>>{
                        {0, 2, ahead}, {2, 1, aside}, {3, 1, -1}, {4, 1, ahead}}));

    DrawListBuilder withImpostors = eyeAtOrigin();
    withImpostors.projectile(projectile, held);
    int impostorRuns = 0;
    for (const TrailRun& run : withImpostors.list().lastingTrailRuns({})) {
        if (run.impostor) {
            EXPECT_EQ(run.facing, -1) << "the run from " << run.first;
            ++impostorRuns;
        }
    }
    EXPECT_GT(impostorRuns, 0);
}

// Where four consecutive points of an impostor run lie within 1.5 ball diameters of the first,
// they are drawn in one sprite: a run splits into grouped runs of whole fours and runs of points
// drawn one each, in order, and a run that the mesh draws is never grouped.
TEST(DrawListBuilder, GroupsImpostorPointsFourToASpriteWhereFourLieClose) {
    const float xs[] = {0.0f,  0.02f, 0.04f, 0.06f, 0.08f, 0.10f, 0.5f,
                        0.52f, 0.54f, 0.56f, 0.58f, 0.6f,  0.7f};
    Projectile projectile;
    for (const float x : xs) {
        projectile.trail.append(x, 0.0f, beyond);
    }
    const TrailBlocks held = heldWhole(projectile, 7);
    std::vector<std::vector<std::size_t>> runs;
    {
        DrawListBuilder builder = eyeAtOrigin();
        builder.projectile(projectile, held);
        for (const TrailRun& run : builder.list().lastingTrailRuns({})) {
            EXPECT_TRUE(run.impostor);
            runs.push_back({run.first, run.count, run.grouped ? 1u : 0u});
        }
    }
    // From 4 the next four span 0.44; from 6 four span 0.06, and from 10 two are left.
    EXPECT_EQ(runs,
              (std::vector<std::vector<std::size_t>>{{0, 4, 1}, {4, 2, 0}, {6, 4, 1}, {10, 2, 0}}));

    DrawListBuilder meshOnly = eyeAtOrigin();
    meshOnly.list().drawsImpostors = false;
    meshOnly.projectile(projectile, held);
    for (const TrailRun& run : meshOnly.list().lastingTrailRuns({})) {
        EXPECT_FALSE(run.grouped) << "the run from " << run.first;
    }
}

// A run's first point, count, block's buffer, and whether it is red.
std::vector<std::vector<std::size_t>> blocksAndColoursOf(const std::vector<TrailRun>& runs) {
    std::vector<std::vector<std::size_t>> out;
    for (const TrailRun& run : runs) {
        out.push_back({run.first, run.count, run.buffer, run.colour[0] == 1.0f ? 1u : 0u});
    }
    return out;
}

// Points near the target are drawn red in runs of their own, no run spans two blocks, and only
// the points that the GPU's blocks hold are drawn: while the newest is not among them, the layer
// keeps every point they hold.
TEST(DrawListBuilder, RunsATrailByBlockAndColourAsFarAsTheGpuHoldsIt) {
    constexpr std::size_t block = TrailBlocks::blockPoints;
    Projectile projectile;
    projectile.color[1] = 0.5f;
    for (std::size_t k = 0; k < block + 10; ++k) {
        projectile.trail.append(0.0f, 0.0f, beyond);
    }
    using Runs = std::vector<std::vector<std::size_t>>;
    {
        DrawListBuilder builder = eyeAtOrigin();
        const TrailBlocks held = heldWhole(projectile, 5, {{3, 6}, {block - 2, block + 2}});
        builder.projectile(projectile, held);
        const FrameDrawList& list = builder.list();
        // The points lie on one another, so that each run of at least four is drawn four to a
        // sprite, with what is left over one each.
        EXPECT_EQ(blocksAndColoursOf(list.lastingTrailRuns({})), (Runs{{0, 3, 5, 0},
                                                                       {3, 3, 5, 1},
                                                                       {6, block - 8, 5, 0},
                                                                       {block - 2, 2, 5, 1},
                                                                       {block, 2, 6, 1},
                                                                       {block + 2, 4, 6, 0},
                                                                       {block + 6, 3, 6, 0}}));
        EXPECT_EQ(blocksAndColoursOf(list.newestTrailRuns()), (Runs{{block + 9, 1, 6, 0}}));
        EXPECT_EQ(list.lastingTrailRuns({})[0].colour[1], 0.5f);
    }
    {
        DrawListBuilder builder = eyeAtOrigin();
        TrailBlocks held = heldWhole(projectile, 5, {{block - 2, block + 2}});
        held.points = block + 1;
        builder.projectile(projectile, held);
        const FrameDrawList& list = builder.list();
        EXPECT_EQ(list.lastingPoints(), std::vector<std::size_t>{block + 1});
        EXPECT_EQ(blocksAndColoursOf(list.lastingTrailRuns({block - 1})),
                  (Runs{{block - 1, 1, 5, 1}, {block, 1, 6, 1}}));
        EXPECT_EQ(blocksAndColoursOf(list.newestTrailRuns()), Runs{});
    }
}

TEST(DrawListBuilder, PassesOverWholeRunsOfATrailOutOfView) {
    DrawListBuilder builder = eyeAtOrigin();
    Projectile projectile;
    for (std::size_t k = 0; k < Trail::runLength; ++k) {
        projectile.trail.append(0.0f, 0.0f, behindEye);
    }
    projectile.trail.append(0.0f, 0.0f, beyond);
    projectile.trail.append(0.0f, 0.0f, beyond);
    const TrailBlocks held = heldWhole(projectile, 1);
    builder.projectile(projectile, held);
    using Runs = std::vector<std::vector<std::size_t>>;
    EXPECT_EQ(runsOf(builder.list().lastingTrailRuns({})), (Runs{{Trail::runLength, 1, 1}}));
}

// What is drawn next without a colour of its own, the rope, takes the last trail point's.
TEST(DrawListBuilder, LeavesTheLastTrailPointsColourCurrentRedNearTheTarget) {
    for (const bool near : {true, false}) {
        DrawListBuilder builder = eyeAtOrigin();
        Projectile projectile;
        projectile.color[0] = 0.0f;
        projectile.color[1] = 0.5f;
        projectile.color[2] = 0.0f;
        projectile.target = Vector3(0.0f, 0.0f, -3.0f);
        projectile.trail.append(0.0f, 0.0f, near ? -3.05f : -4.0f);
        builder.colour(0.0f, 0.0f, 1.0f);
        const TrailBlocks held = heldWhole(projectile, 1);
        builder.projectile(projectile, held);
        segment(builder, 0.0f, 0.0f, -2.0f, 0.0f, 1.0f, -2.0f);
        const std::vector<float> expected =
            near ? std::vector<float>{1.0f, 0.0f, 0.0f} : std::vector<float>{0.0f, 0.5f, 0.0f};
        EXPECT_EQ(colourOf(builder.list().thinLines.back()), expected) << "near " << near;
    }
}

TEST(DrawListBuilder, EndsABatchStillOpenWhenTheListIsTaken) {
    DrawListBuilder builder = eyeAtOrigin();
    builder.beginLines(Renderer::Lines::segments);
    builder.vertex(0.0f, 0.0f, -2.0f);
    builder.vertex(0.0f, 1.0f, -2.0f);
    EXPECT_EQ(builder.list().thinLines.size(), 2u);
    builder.list().forgetDraws();
    EXPECT_TRUE(builder.list().empty());
    EXPECT_EQ(builder.list().canvas.width, viewportSide);
}

} // namespace
