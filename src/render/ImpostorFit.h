#pragma once

#include "render/BallSphere.h"
#include "render/Matrix4.h"
#include "render/ViewFrustum.h"

#include <cstddef>

// Which spheres of one view the sphere impostor draws in place of the mesh: those wholly in
// view (no GL clipping touches the mesh, and the sprite's centre is drawn), beyond the near
// plane (only front faces show), and whose image stays small enough for the impostor's integer
// arithmetic. Needs no GL.
class ImpostorFit {
  public:
    // The largest sprite, in pixels across, the impostor draws: its 1/256-pixel products keep to
    // 32 bits, and every GL draws points this wide.
    static constexpr double largestSprite = 60.0;
    // Where a trail lies dense, groupSize consecutive points whose centres lie within groupSpan
    // (scene units: one and a half diameters of a ball) of the first are drawn in one sprite, no
    // wider than largestGroupSprite pixels: four images no wider than largestSprite, whose
    // centres lie within about one and a half images' widths of the first. A fragment works with
    // the corners of only the spheres whose images hold it, so its products keep to 32 bits.
    static constexpr std::size_t groupSize = 4;
    static constexpr double groupSpan = 3.0 * static_cast<double>(ballSphereRadius);
    static constexpr double largestGroupSprite = 3.0 * largestSprite;

    // For a view of this model-view-projection and frustum, drawn into a viewport of width by
    // height pixels.
    ImpostorFit(const Matrix4& linear, const ViewFrustum& frustum, int width, int height);

    // Whether the sphere of radius around (x, y, z) is drawn as an impostor.
    bool fits(float x, float y, float z, double radius) const;
    // The same for a sphere known to lie wholly inside the frustum.
    bool fitsInside(float x, float y, float z, double radius) const;

  private:
    const ViewFrustum& frustum;
    // The clip w row, and the lengths of the x and y rows' and the w row's first three columns.
    double w[4];
    double rowX;
    double rowY;
    double rowW;
    double halfWidth;
    double halfHeight;
};
