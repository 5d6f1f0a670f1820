#pragma once

#include "render/SphereMesh.h"

#include <cstdint>
#include <vector>

// The triangles of a sphere's mesh that can face the eye, by the direction in which the eye lies
// from the sphere's centre: for a sphere whose back faces are culled, those left out would all
// be culled, so drawing only these draws the same pixels for about half the triangles.
class SphereFacing {
  public:
    // The directions are split by the cube's faces they pass through, each face into a square
    // of cells, small enough that each cell's triangles stay near a hemisphere's, few enough
    // that the trail's runs split at a cell's edge seldom.
    static constexpr int cellsPerEdge = 8;
    static constexpr int cellCount = 6 * cellsPerEdge * cellsPerEdge;

    // The cell of the direction (x, y, z), from a sphere's centre towards the eye; -1 where it
    // has none (zero, infinite or NaN).
    static int cellOf(double x, double y, double z);

    // The mesh's triangles, three indices each as in mesh.triangles and in their order there,
    // that can face an eye lying in any direction of the cell from the centre at any distance;
    // the degenerate ones, which cover no pixel, are left out.
    static std::vector<std::uint16_t> trianglesFacing(const SphereMesh& mesh, int cell);
};
