#pragma once

#include "ballistics/RunBounds.h"

class Matrix4;

// The six planes that bound what the current camera and projection can show, in the coordinates
// that the model-view matrix takes in; tells spheres and boxes that lie wholly outside them.
class ViewFrustum {
  public:
    // Left, right, bottom, top, near and far, each as a, b, c, d with (a, b, c) of unit length
    // and pointing inwards: a point lies inside a plane where a x + b y + c z + d >= 0.
    double planes[6][4];
    // The sum of the magnitudes of the model-view's translation, in scene units. With a point's
    // own coordinates it bounds how much OpenGL's float transform of that point can round.
    double translationSize;
    // Where a perspective projection sees from, in the same coordinates, when it has such a
    // point: every line through it meets the window in one pixel.
    bool hasEye;
    double eye[3];

    // The frustum of projection x modelView, both stored by columns as OpenGL stores them.
    static ViewFrustum fromMatrices(const double modelView[16], const double projection[16]);
    static ViewFrustum fromMatrices(const Matrix4& modelView, const Matrix4& projection);
    // A frustum that excludes nothing.
    static ViewFrustum everywhere();

    // Whether the sphere of radius around (x, y, z) lies wholly outside the frustum.
    bool excludesSphere(float x, float y, float z, double radius) const;
    // Whether every sphere of radius centred in box lies wholly outside the frustum.
    bool excludesBox(const RunBounds& box, double radius) const;
    // Whether the sphere of radius around (x, y, z) lies wholly beyond the near plane, so that
    // the eye sees only its outside: no cut through it shows its inner faces.
    bool sphereBeyondNearPlane(float x, float y, float z, double radius) const;
    // Whether the sphere of radius around (x, y, z) lies wholly inside every plane, with the
    // same margin: no GL clipping touches it.
    bool sphereWhollyInside(float x, float y, float z, double radius) const;
    // Whether every sphere of radius centred in box lies wholly inside, as sphereWhollyInside
    // tells of each: then none is excluded and each lies beyond the near plane.
    bool boxWhollyInside(const RunBounds& box, double radius) const;
};
