#pragma once

#include "render/ViewFrustum.h"

// Back-face culling for one projectile's spheres through fixed-function GL. A sphere is one
// colour, closed and convex, so seen from outside its back faces lie behind its front faces and
// never win a pixel: culling them only spares the renderer their triangles. Through a cut of the
// near plane its inner faces would show, so a sphere that the near plane may cut is drawn whole.
// The capability is switched only where this changes from one sphere to the next, and is off
// again once the object is gone, so the rest of the frame finds it as before.
class BackFaceCulling {
  public:
    // Culling off, for spheres of radius in view.
    BackFaceCulling(const ViewFrustum& view, double radius) : view(view), radius(radius) {}
    ~BackFaceCulling();
    BackFaceCulling(const BackFaceCulling&) = delete;
    BackFaceCulling& operator=(const BackFaceCulling&) = delete;

    // Sets culling for the sphere about to be drawn around (x, y, z).
    void before(float x, float y, float z);

  private:
    const ViewFrustum& view;
    double radius;
    bool enabled = false;
};
