#include "render/SphereFacing.h"

#include <algorithm>
#include <cmath>
#include <cstddef>

namespace {

constexpr int cellsPerFace = SphereFacing::cellsPerEdge * SphereFacing::cellsPerEdge;

// Radians beyond a cell's own spread within which a triangle's normal still counts as possibly
// facing: GL decides from float positions, so a triangle seen almost edge-on must stay.
constexpr double facingMargin = 0.05;

struct Direction {
    double v[3];
};

Direction normalised(const Direction& d) {
    const double length = std::sqrt(d.v[0] * d.v[0] + d.v[1] * d.v[1] + d.v[2] * d.v[2]);
    return {{d.v[0] / length, d.v[1] / length, d.v[2] / length}};
}

double dot(const Direction& a, const Direction& b) {
    return a.v[0] * b.v[0] + a.v[1] * b.v[1] + a.v[2] * b.v[2];
}

// The point of the cube's face (axis, sign) at (a, b) in [-1, 1] along the other two axes, in
// order.
Direction onFace(int axis, double sign, double a, double b) {
    Direction d{};
    d.v[axis] = sign;
    d.v[(axis + 1) % 3] = a;
    d.v[(axis + 2) % 3] = b;
    return d;
}

} // namespace

int SphereFacing::cellOf(double x, double y, double z) {
    const double v[3] = {x, y, z};
    int axis = 0;
    for (int k = 1; k < 3; ++k) {
        if (std::fabs(v[k]) > std::fabs(v[axis])) {
            axis = k;
        }
    }
    const double major = std::fabs(v[axis]);
    if (!(major > 0.0) || !std::isfinite(x) || !std::isfinite(y) || !std::isfinite(z)) {
        return -1;
    }
    const int face = 2 * axis + (v[axis] < 0.0 ? 1 : 0);
    const auto square = [&](double along) {
        const int k = static_cast<int>(std::floor((along / major + 1.0) * 0.5 * cellsPerEdge));
        return std::min(cellsPerEdge - 1, std::max(0, k));
    };
    return face * cellsPerFace + square(v[(axis + 2) % 3]) * cellsPerEdge +
           square(v[(axis + 1) % 3]);
}

std::vector<std::uint16_t> SphereFacing::trianglesFacing(const SphereMesh& mesh, int cell) {
    std::vector<std::uint16_t> kept;
    if (cell < 0 || cell >= cellCount) {
        return kept;
    }
    const int face = cell / cellsPerFace;
    const int axis = face / 2;
    const double sign = face % 2 == 0 ? 1.0 : -1.0;
    const double step = 2.0 / cellsPerEdge;
    const double a0 = -1.0 + step * (cell % cellsPerEdge);
    const double b0 = -1.0 + step * (cell % cellsPerFace / cellsPerEdge);
    // Every direction of the cell lies within the cap about its centre that reaches its corners:
    // the cell's edges are arcs of great circles, and a cap narrower than a hemisphere holds
    // every arc between two of its points.
    const Direction centre = normalised(onFace(axis, sign, a0 + step / 2, b0 + step / 2));
    double spread = 0.0;
    for (const double a : {a0, a0 + step}) {
        for (const double b : {b0, b0 + step}) {
            const double c = std::min(1.0, dot(centre, normalised(onFace(axis, sign, a, b))));
            spread = std::max(spread, std::acos(c));
        }
    }
    // A triangle faces an eye at e when its normal n, by its winding, has n . (e - p) > 0 for
    // its points p; the triangle's plane passes outside the centre c, so n . (e - c) > 0 too, and
    // the eye's direction from the centre then lies within a right angle of n. Left out are the
    // triangles whose normal lies further than that from every direction of the cap.
    const double least = -std::sin(spread + facingMargin);
    const std::vector<ShapeVertex>& points = mesh.points;
    for (std::size_t t = 0; t + 2 < mesh.triangles.size(); t += 3) {
        const ShapeVertex& p0 = points[mesh.triangles[t]];
        const ShapeVertex& p1 = points[mesh.triangles[t + 1]];
        const ShapeVertex& p2 = points[mesh.triangles[t + 2]];
        const double e1[3] = {static_cast<double>(p1.x) - p0.x, static_cast<double>(p1.y) - p0.y,
                              static_cast<double>(p1.z) - p0.z};
        const double e2[3] = {static_cast<double>(p2.x) - p0.x, static_cast<double>(p2.y) - p0.y,
                              static_cast<double>(p2.z) - p0.z};
        const Direction normal{{e1[1] * e2[2] - e1[2] * e2[1], e1[2] * e2[0] - e1[0] * e2[2],
                                e1[0] * e2[1] - e1[1] * e2[0]}};
        if (!(dot(normal, normal) > 0.0)) {
            continue;
        }
        if (dot(normalised(normal), centre) > least) {
            kept.insert(kept.end(), mesh.triangles.begin() + static_cast<std::ptrdiff_t>(t),
                        mesh.triangles.begin() + static_cast<std::ptrdiff_t>(t) + 3);
        }
    }
    return kept;
}
