#include "render/ImpostorStretch.h"
#include "ballistics/Trail.h"
#include "render/Matrix4.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// The program's perspective from an eye at the origin looking down -z: a point's distance is -z.
Matrix4 lookingDownZ() {
    return Matrix4::perspective(45.0, 1.6, 0.1, 100.0);
}

Trail trailAlongZ(const std::vector<float>& zs) {
    Trail trail;
    for (const float z : zs) {
        trail.append(0.0f, 0.0f, z);
    }
    return trail;
}

TEST(ImpostorStretch, DrawsAShortRunFromItsNearerEnd) {
    const Matrix4 view = lookingDownZ();
    EXPECT_EQ(nearestFirst(trailAlongZ({-2.0f, -3.0f, -4.0f}), 0, 3, view),
              (std::vector<ImpostorStretch>{{0, 3, false}}))
        << "receding";
    EXPECT_EQ(nearestFirst(trailAlongZ({-4.0f, -3.0f, -2.0f}), 0, 3, view),
              (std::vector<ImpostorStretch>{{0, 3, true}}))
        << "approaching";
    EXPECT_EQ(nearestFirst(trailAlongZ({-9.0f, -4.0f, -3.0f, -2.0f}), 1, 2, view),
              (std::vector<ImpostorStretch>{{1, 2, true}}))
        << "part of a trail";
}

// A trail that comes towards the eye and goes away again, a little further on its way out: the
// stretch around the turn first, then the last stretch from its start, then the first backwards.
TEST(ImpostorStretch, DrawsTheNearestStretchesFirst) {
    std::vector<float> zs;
    const int half = static_cast<int>(impostorStretchPoints) * 3 / 2;
    for (int k = -half; k < half; ++k) {
        zs.push_back(-2.0f - 0.01f * static_cast<float>(k < 0 ? -k : k));
    }
    const Trail trail = trailAlongZ(zs);
    const std::size_t n = impostorStretchPoints;
    const std::vector<ImpostorStretch> stretches =
        nearestFirst(trail, 0, trail.size(), lookingDownZ());
    ASSERT_EQ(stretches.size(), 3u);
    EXPECT_EQ(stretches[0].first, n) << "the stretch around the turn";
    EXPECT_EQ(stretches[1], (ImpostorStretch{2 * n, n, false}));
    EXPECT_EQ(stretches[2], (ImpostorStretch{0, n, true}));
}

} // namespace
