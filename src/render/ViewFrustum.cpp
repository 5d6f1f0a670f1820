#include "render/ViewFrustum.h"

#include "render/Matrix4.h"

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

double determinant3(const double a[3], const double b[3], const double c[3]) {
    return a[0] * (b[1] * c[2] - b[2] * c[1]) - a[1] * (b[0] * c[2] - b[2] * c[0]) +
           a[2] * (b[0] * c[1] - b[1] * c[0]);
}

// The eye is the point that the clip rows x, y and w all take to 0: what the window shows of a
// triangle, and which way round, depends on where the eye lies from the triangle's plane. The
// point is the rows' generalised cross product; one at infinity (a parallel projection) or one
// on the near plane's inner side is no eye.
void findEye(const double clip[4][4], ViewFrustum& frustum) {
    frustum.hasEye = false;
    std::fill(frustum.eye, frustum.eye + 3, 0.0);
    const int rows[3] = {0, 1, 3};
    double point[4];
    for (int column = 0; column < 4; ++column) {
        double minor[3][3];
        for (int r = 0; r < 3; ++r) {
            int m = 0;
            for (int c = 0; c < 4; ++c) {
                if (c != column) {
                    minor[r][m++] = clip[rows[r]][c];
                }
            }
        }
        const double sign = column % 2 == 0 ? 1.0 : -1.0;
        point[column] = sign * determinant3(minor[0], minor[1], minor[2]);
    }
    const double size = std::fabs(point[0]) + std::fabs(point[1]) + std::fabs(point[2]);
    if (!(std::fabs(point[3]) > 1e-12 * size)) {
        return;
    }
    for (int k = 0; k < 3; ++k) {
        frustum.eye[k] = point[k] / point[3];
    }
    const double* near = frustum.planes[nearPlaneIndex];
    const double side =
        near[0] * frustum.eye[0] + near[1] * frustum.eye[1] + near[2] * frustum.eye[2] + near[3];
    frustum.hasEye = std::isfinite(side) && side < 0.0;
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
    findEye(clip, frustum);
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

namespace {

// The reach of the largest sphere centred in the box, for coordinates as large as its corners'.
double boxReach(const RunBounds& box, double radius, double translationSize) {
    double size = translationSize;
    for (int axis = 0; axis < 3; ++axis) {
        size += std::max(std::fabs(static_cast<double>(box.lo[axis])),
                         std::fabs(static_cast<double>(box.hi[axis])));
    }
    return reach(radius, size);
}

} // namespace

bool ViewFrustum::boxWhollyInside(const RunBounds& box, double radius) const {
    if (!box.finite) {
        return false;
    }
    // The plane's value is least at the box's corner nearest it, and a point's own sum may round
    // below the corner's by an ulp of it; far less than this slack, in scene units.
    constexpr double roundingSlack = 1e-9;
    const double limit = boxReach(box, radius, translationSize) + roundingSlack;
    for (const double* plane : planes) {
        double distance = plane[3];
        for (int axis = 0; axis < 3; ++axis) {
            const float corner = plane[axis] >= 0.0 ? box.lo[axis] : box.hi[axis];
            distance += plane[axis] * static_cast<double>(corner);
        }
        // Written so that a NaN never passes.
        if (!(distance > limit)) {
            return false;
        }
    }
    return true;
}

bool ViewFrustum::excludesBox(const RunBounds& box, double radius) const {
    if (!box.finite) {
        return false;
    }
    const double limit = -boxReach(box, radius, translationSize);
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

ViewFrustum ViewFrustum::fromMatrices(const Matrix4& modelView, const Matrix4& projection) {
    double m[16];
    double p[16];
    for (int k = 0; k < 16; ++k) {
        m[k] = static_cast<double>(modelView.m[k]);
        p[k] = static_cast<double>(projection.m[k]);
    }
    return fromMatrices(m, p);
}
