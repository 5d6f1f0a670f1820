#include "render/ViewFrustum.h"

#include <algorithm>
#include <cmath>

namespace {

// Scene units a sphere must lie beyond a plane, besides its radius, to count as outside.
constexpr double absoluteMargin = 1e-4;
// Of the size of the coordinates involved: OpenGL transforms in float, so a vertex on screen
// can stray from its exact place by a few float roundings of those coordinates.
constexpr double relativeMargin = 1e-5;

constexpr int planeCount = 6;     // left, right, bottom, top, near, far
constexpr int nearPlaneIndex = 4; // its place in that order

// Element (row, column) of a 4x4 matrix stored by columns.
double element(const double m[16], int row, int column) {
    return m[column * 4 + row];
}

// How far a sphere's centre must lie outside a plane for the sphere to lie wholly outside, for
// coordinates of the given size.
double reach(double radius, double size) {
    return radius + absoluteMargin + relativeMargin * size;
}

// A sphere's centre widened to double, with its reach for coordinates of its own size.
struct WidenedSphere {
    double x;
    double y;
    double z;
    double reach;
};

WidenedSphere widen(float x, float y, float z, double radius, double translationSize) {
    const double px = static_cast<double>(x);
    const double py = static_cast<double>(y);
    const double pz = static_cast<double>(z);
    return {px, py, pz,
            reach(radius, std::fabs(px) + std::fabs(py) + std::fabs(pz) + translationSize)};
}

// The plane's value at the sphere's centre: its distance from the plane, scaled by the
// plane's normal, positive on the inner side.
double planeValue(const double* plane, const WidenedSphere& s) {
    return plane[0] * s.x + plane[1] * s.y + plane[2] * s.z + plane[3];
}

} // namespace

ViewFrustum ViewFrustum::fromMatrices(const double modelView[16], const double projection[16]) {
    // Clip coordinates are rows of projection x modelView applied to (x, y, z, 1); a point is
    // in view where -w <= x, y, z <= w, so each plane is the w row plus or minus another row.
    double clip[4][4];
    for (int row = 0; row < 4; ++row) {
        for (int column = 0; column < 4; ++column) {
            double sum = 0.0;
            for (int k = 0; k < 4; ++k) {
                sum += element(projection, row, k) * element(modelView, k, column);
            }
            clip[row][column] = sum;
        }
    }
    ViewFrustum frustum{};
    for (int p = 0; p < planeCount; ++p) {
        const int row = p / 2;
        const double sign = p % 2 == 0 ? 1.0 : -1.0;
        double* plane = frustum.planes[p];
        for (int column = 0; column < 4; ++column) {
            plane[column] = clip[3][column] + sign * clip[row][column];
        }
        const double normal =
            std::sqrt(plane[0] * plane[0] + plane[1] * plane[1] + plane[2] * plane[2]);
        if (normal > 0.0) {
            for (int column = 0; column < 4; ++column) {
                plane[column] /= normal;
            }
        } else {
            // A plane without a direction bounds nothing; it must not reject anything either.
            std::fill(plane, plane + 4, 0.0);
        }
    }
    frustum.translationSize =
        std::fabs(modelView[12]) + std::fabs(modelView[13]) + std::fabs(modelView[14]);
    return frustum;
}

ViewFrustum ViewFrustum::everywhere() {
    ViewFrustum frustum{};
    return frustum;
}

bool ViewFrustum::excludesSphere(float x, float y, float z, double radius) const {
    // A NaN or infinite coordinate makes the reach NaN or infinite, so such a point is never
    // excluded: it is left to OpenGL, as if nothing were skipped.
    const WidenedSphere sphere = widen(x, y, z, radius, translationSize);
    for (const double* plane : planes) {
        if (planeValue(plane, sphere) < -sphere.reach) {
            return true;
        }
    }
    return false;
}

bool ViewFrustum::sphereBeyondNearPlane(float x, float y, float z, double radius) const {
    // The same margin as for leaving the view, on the inner side: OpenGL's float transform must
    // not move any vertex of the sphere onto the eye's side. A NaN or infinite coordinate, and
    // a frustum that excludes nothing (its planes all zero), never pass.
    const WidenedSphere sphere = widen(x, y, z, radius, translationSize);
    return planeValue(planes[nearPlaneIndex], sphere) > sphere.reach;
}

bool ViewFrustum::sphereWhollyInside(float x, float y, float z, double radius) const {
    const WidenedSphere sphere = widen(x, y, z, radius, translationSize);
    for (const double* plane : planes) {
        // Written so that a NaN never passes.
        if (!(planeValue(plane, sphere) > sphere.reach)) {
            return false;
        }
    }
    return true;
}

bool ViewFrustum::excludesBox(const RunBounds& box, double radius) const {
    if (!box.finite) {
        return false;
    }
    double size = translationSize;
    for (int axis = 0; axis < 3; ++axis) {
        size += std::max(std::fabs(static_cast<double>(box.lo[axis])),
                         std::fabs(static_cast<double>(box.hi[axis])));
    }
    const double limit = -reach(radius, size);
    for (const double* plane : planes) {
        // The corner farthest along the inward normal: if even it lies outside, all the box does.
        double distance = plane[3];
        for (int axis = 0; axis < 3; ++axis) {
            const float corner = plane[axis] >= 0.0 ? box.hi[axis] : box.lo[axis];
            distance += plane[axis] * static_cast<double>(corner);
        }
        if (distance < limit) {
            return true;
        }
    }
    return false;
}
