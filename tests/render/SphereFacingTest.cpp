#include "render/SphereFacing.h"

#include "render/BallSphere.h"
#include "render/SphereMesh.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstddef>
#include <limits>
#include <set>
#include <tuple>
#include <vector>

namespace {

constexpr int meshTriangles = 200; // 10 stacks of 10 slices, two triangles each
const double nan = std::numeric_limits<double>::quiet_NaN();
const double inf = std::numeric_limits<double>::infinity();

const SphereMesh& trailSphere() {
    return SphereMesh::of(static_cast<double>(ballSphereRadius), ballSphereSlices,
                          ballSphereStacks);
}

using Triangle = std::tuple<int, int, int>;

std::set<Triangle> trianglesOf(const std::vector<std::uint16_t>& indices) {
    std::set<Triangle> out;
    for (std::size_t t = 0; t + 2 < indices.size(); t += 3) {
        out.insert({indices[t], indices[t + 1], indices[t + 2]});
    }
    return out;
}

// The mesh's triangles that face an eye at e exactly, by their winding, as GL's culling of back
// faces keeps them: their normal has the eye on its side of their plane.
std::set<Triangle> facingExactly(const SphereMesh& mesh, const double e[3]) {
    std::set<Triangle> out;
    const auto& t = mesh.triangles;
    for (std::size_t i = 0; i + 2 < t.size(); i += 3) {
        const ShapeVertex& a = mesh.points[t[i]];
        const ShapeVertex& b = mesh.points[t[i + 1]];
        const ShapeVertex& c = mesh.points[t[i + 2]];
        const double u[3] = {double(b.x) - a.x, double(b.y) - a.y, double(b.z) - a.z};
        const double v[3] = {double(c.x) - a.x, double(c.y) - a.y, double(c.z) - a.z};
        const double n[3] = {u[1] * v[2] - u[2] * v[1], u[2] * v[0] - u[0] * v[2],
                             u[0] * v[1] - u[1] * v[0]};
        const double side = n[0] * (e[0] - a.x) + n[1] * (e[1] - a.y) + n[2] * (e[2] - a.z);
        if (side > 0.0) {
            out.insert({t[i], t[i + 1], t[i + 2]});
        }
    }
    return out;
}

// Eyes all round the sphere, on a grid of directions fine enough to fall on every cell's edges
// and corners (the cube's edges and corners among them), from just outside the sphere to far off:
// every triangle that faces one of them is among its cell's.
TEST(SphereFacing, KeepsEveryTriangleThatFacesAnEyeInItsCell) {
    const SphereMesh& mesh = trailSphere();
    std::vector<std::set<Triangle>> kept;
    for (int cell = 0; cell < SphereFacing::cellCount; ++cell) {
        kept.push_back(trianglesOf(SphereFacing::trianglesFacing(mesh, cell)));
    }
    constexpr int steps = 16; // per face edge: four to each cell's edge
    long checked = 0;
    for (int axis = 0; axis < 3; ++axis) {
        for (const double sign : {1.0, -1.0}) {
            for (int i = 0; i <= steps; ++i) {
                for (int j = 0; j <= steps; ++j) {
                    double d[3];
                    d[axis] = sign;
                    d[(axis + 1) % 3] = -1.0 + 2.0 * i / steps;
                    d[(axis + 2) % 3] = -1.0 + 2.0 * j / steps;
                    const double length = std::sqrt(d[0] * d[0] + d[1] * d[1] + d[2] * d[2]);
                    const int cell = SphereFacing::cellOf(d[0], d[1], d[2]);
                    ASSERT_GE(cell, 0);
                    for (const double distance : {0.06, 0.2, 1.0, 15.0, 100.0}) {
                        const double e[3] = {d[0] / length * distance, d[1] / length * distance,
                                             d[2] / length * distance};
                        for (const Triangle& t : facingExactly(mesh, e)) {
                            EXPECT_EQ(kept[static_cast<std::size_t>(cell)].count(t), 1u)
                                << "triangle " << std::get<0>(t) << " " << std::get<1>(t) << " "
                                << std::get<2>(t) << " faces an eye at " << e[0] << " " << e[1]
                                << " " << e[2] << ", of cell " << cell;
                            ++checked;
                        }
                    }
                }
            }
        }
    }
    EXPECT_GT(checked, 0);
}

// What the cells are for: each leaves out of the 200 triangles the degenerate ones at the poles
// and most of those facing away, so that about half are set up.
TEST(SphereFacing, LeavesOutTheDegenerateTrianglesAndMostOfThoseFacingAway) {
    const SphereMesh& mesh = trailSphere();
    ASSERT_EQ(mesh.triangles.size(), 3u * meshTriangles);
    for (int cell = 0; cell < SphereFacing::cellCount; ++cell) {
        const std::vector<std::uint16_t> indices = SphereFacing::trianglesFacing(mesh, cell);
        ASSERT_EQ(indices.size() % 3, 0u);
        for (std::size_t t = 0; t < indices.size(); t += 3) {
            EXPECT_TRUE(indices[t] != indices[t + 1] && indices[t + 1] != indices[t + 2] &&
                        indices[t] != indices[t + 2])
                << "a degenerate triangle in cell " << cell;
        }
        EXPECT_LE(indices.size() / 3, 0.7 * meshTriangles) << "cell " << cell;
    }
}

// Each cell is reached by the direction through its own middle, and one without a direction
// reaches none; nor is there a cell beyond the last, whose triangles would be drawn.
TEST(SphereFacing, NumbersEachCellOnceAndNoneForNoDirection) {
    std::set<int> reached;
    constexpr int n = SphereFacing::cellsPerEdge;
    for (int axis = 0; axis < 3; ++axis) {
        for (const double sign : {1.0, -1.0}) {
            for (int i = 0; i < n; ++i) {
                for (int j = 0; j < n; ++j) {
                    double d[3];
                    d[axis] = sign * 10.0;
                    d[(axis + 1) % 3] = 10.0 * (-1.0 + (2.0 * i + 1.0) / n);
                    d[(axis + 2) % 3] = 10.0 * (-1.0 + (2.0 * j + 1.0) / n);
                    reached.insert(SphereFacing::cellOf(d[0], d[1], d[2]));
                }
            }
        }
    }
    EXPECT_EQ(reached.size(), static_cast<std::size_t>(SphereFacing::cellCount));
    EXPECT_EQ(*reached.begin(), 0);
    EXPECT_EQ(*reached.rbegin(), SphereFacing::cellCount - 1);
    for (const auto& d : {std::vector<double>{0.0, 0.0, 0.0},
                          {nan, 1.0, 0.0},
                          {1.0, 0.0, inf},
                          {-inf, 0.0, 0.0},
                          {0.0, nan, 0.0}}) {
        EXPECT_EQ(SphereFacing::cellOf(d[0], d[1], d[2]), -1) << d[0] << " " << d[1] << " " << d[2];
    }
    EXPECT_TRUE(SphereFacing::trianglesFacing(trailSphere(), -1).empty());
    EXPECT_TRUE(SphereFacing::trianglesFacing(trailSphere(), SphereFacing::cellCount).empty());
}

} // namespace
