#pragma once

#include "render/ShapeVertex.h"

#include <vector>

// GLUT's wire torus about the z axis as a mesh: its points, ring by ring, each ring's points
// around the tube, joined by a loop around the tube at every ring and a loop around the axis at
// every side.
class TorusMesh {
  public:
    double innerRadius = 0.0;
    double outerRadius = 0.0;
    int sides = 0;
    int rings = 0;
    std::vector<ShapeVertex> points;

    // The mesh of the torus with these arguments, built at the first call with them; a call with
    // other arguments builds that torus's instead. Meaningless for fewer than two sides or rings.
    static const TorusMesh& of(double innerRadius, double outerRadius, int sides, int rings);

    // The point of the ring at the side.
    const ShapeVertex& at(int ring, int side) const {
        return points[static_cast<std::size_t>(ring * sides + side)];
    }
};
