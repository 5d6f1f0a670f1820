/*
 * Checks how a trail stores appended points and keeps one bounding box per run of Trail::runLength
 * points. The tests feed it a path that can be recomputed from the index alone, so stored points
 * are compared exactly instead of within a tolerance, and the boxes are checked against a plain
 * scan of the same run. Block edges, copies, non-finite input and clearing are covered too.
 */
#include "ballistics/Trail.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>

namespace {

// A falling, swaying path, so every run's box differs on every axis.
TrailPoint pathPoint(int i) {
    // Point 10, for example, is (1, 2.9, sin 0.5).
    const float t = static_cast<float>(i);
    return TrailPoint(0.1f * t, 3.0f - 0.001f * t * t, std::sin(0.05f * t));
}

void appendPath(Trail& trail, int count) {
    for (int i = 0; i < count; ++i) {
        const TrailPoint p = pathPoint(i);
        trail.append(p.x, p.y, p.z);
    }
}

TEST(Trail, KeepsEveryPointInOrderWithABoxPerRun) {
    Trail trail;
    // Two full runs plus 88 points that start a third.
    const int count = 2 * static_cast<int>(Trail::runLength) + 88;
    appendPath(trail, count);
    ASSERT_EQ(trail.size(), static_cast<std::size_t>(count));
    ASSERT_EQ(trail.runCount(), 3u);
    int i = 0;
    for (const TrailPoint& p : trail) {
        const TrailPoint expected = pathPoint(i++);
        EXPECT_EQ(p.x, expected.x);
        EXPECT_EQ(p.y, expected.y);
        EXPECT_EQ(p.z, expected.z);
    }
    for (std::size_t r = 0; r < trail.runCount(); ++r) {
        const std::size_t first = r * Trail::runLength;
        // The last run ends at the trail's size, so the scan stays inside the stored points.
        const std::size_t end = std::min(trail.size(), first + Trail::runLength);
        float lo[3] = {trail[first].x, trail[first].y, trail[first].z};
        float hi[3] = {lo[0], lo[1], lo[2]};
        for (std::size_t k = first; k < end; ++k) {
            const float c[3] = {trail[k].x, trail[k].y, trail[k].z};
            for (int axis = 0; axis < 3; ++axis) {
                lo[axis] = std::min(lo[axis], c[axis]);
                hi[axis] = std::max(hi[axis], c[axis]);
            }
        }
        const RunBounds& box = trail.runBounds(r);
        EXPECT_TRUE(box.finite) << "run " << r;
        for (int axis = 0; axis < 3; ++axis) {
            EXPECT_EQ(box.lo[axis], lo[axis]) << "run " << r << " axis " << axis;
            EXPECT_EQ(box.hi[axis], hi[axis]) << "run " << r << " axis " << axis;
        }
    }
}

// The points lie in blocks of storage: across the blocks' edges, and in a copy that grows on its
// own, every point is where it was appended.
TEST(Trail, KeepsEveryPointAcrossItsBlocksAndInACopyThatGrowsApart) {
    Trail trail;
    const int count = 2 * static_cast<int>(Trail::blockPoints) + 5;
    // One point short of count, so the trail and its copy differ only in the last point, which
    // lies in the third block.
    appendPath(trail, count - 1);
    Trail copy = trail;
    trail.append(-1.0f, -2.0f, -3.0f);
    copy.append(9000.0f, 5.0f, 6.0f);
    for (const Trail* t : {&trail, &copy}) {
        ASSERT_EQ(t->size(), static_cast<std::size_t>(count));
        std::size_t i = 0;
        for (const TrailPoint& p : *t) {
            // The last point differs between the two trails and is checked through back() below.
            // Leaving here keeps i at size - 1.
            if (i + 1 == t->size()) {
                break;
            }
            const TrailPoint expected = pathPoint(static_cast<int>(i));
            ASSERT_EQ(p.x, expected.x) << "point " << i;
            ASSERT_EQ(p.y, expected.y) << "point " << i;
            ASSERT_EQ(p.z, expected.z) << "point " << i;
            // Iterating and indexing must reach the same stored object, not two equal ones.
            EXPECT_EQ(&p, &(*t)[i]);
            ++i;
        }
        EXPECT_EQ(i + 1, t->size());
    }
    EXPECT_EQ(trail.back().x, -1.0f);
    EXPECT_EQ(copy.back().x, 9000.0f);
    EXPECT_EQ(copy.runBounds(copy.runCount() - 1).hi[0], 9000.0f);
    // The copy's 9000 must not have widened the box of the original's last run.
    EXPECT_LT(trail.runBounds(trail.runCount() - 1).hi[0], 9000.0f);
    EXPECT_EQ(trail.version(), copy.version()) << "a copy holds the same first points";
}

TEST(Trail, NonFinitePointLeavesOnlyItsOwnRunUnbounded) {
    Trail trail;
    appendPath(trail, static_cast<int>(Trail::runLength) + 10);
    trail.append(1.0f, std::numeric_limits<float>::quiet_NaN(), 0.0f);
    // The NaN is point runLength + 10, in run 1. These points fill that run and put 11 into run 2,
    // so the infinity lands there.
    appendPath(trail, static_cast<int>(Trail::runLength));
    trail.append(std::numeric_limits<float>::infinity(), 0.0f, 0.0f);
    ASSERT_EQ(trail.runCount(), 3u);
    EXPECT_TRUE(trail.runBounds(0).finite);
    EXPECT_FALSE(trail.runBounds(1).finite);
    EXPECT_FALSE(trail.runBounds(2).finite);
    EXPECT_TRUE(std::isnan(trail[Trail::runLength + 10].y));
}

TEST(Trail, ClearDropsPointsAndRunsAndStartsAfresh) {
    Trail trail;
    appendPath(trail, 300);
    trail.clear();
    EXPECT_TRUE(trail.empty());
    EXPECT_EQ(trail.runCount(), 0u);
    // The old path started at x = 0 and rose, so a box left over from it could not have -7 as its
    // highest x.
    trail.append(-7.0f, 2.0f, 0.5f);
    ASSERT_EQ(trail.runCount(), 1u);
    const RunBounds& box = trail.runBounds(0);
    EXPECT_EQ(box.lo[0], -7.0f);
    EXPECT_EQ(box.hi[0], -7.0f);
    EXPECT_EQ(box.lo[1], 2.0f);
    EXPECT_EQ(box.hi[2], 0.5f);
}

} // namespace
