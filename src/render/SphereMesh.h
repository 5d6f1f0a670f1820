#pragma once

#include "render/ShapeVertex.h"

#include <cstddef>
#include <cstdint>
#include <vector>

// GLUT's solid sphere about the origin as a mesh: its vertices, each once, with the triangle
// strips GLUT sends and the same strips taken apart into triangles.
class SphereMesh {
  public:
    double radius = 0.0;
    int slices = 0;
    int stacks = 0;
    // The top, then each ring of slices from the top down, then the bottom.
    std::vector<ShapeVertex> points;
    // One strip per stack, each of stripLength() indices, in the order GLUT sends them.
    std::vector<std::size_t> strips;
    // Every strip's triangles, three indices each, with the vertices of each triangle in the
    // order GL takes them from a strip; empty where the indices do not fit in 16 bits.
    std::vector<std::uint16_t> triangles;

    // The mesh of the sphere with these arguments, built at the first call with them; a call
    // with other arguments builds that sphere's instead. Meaningless for fewer than one slice
    // or two stacks.
    static const SphereMesh& of(double radius, int slices, int stacks);

    // Indices per strip.
    std::size_t stripLength() const { return static_cast<std::size_t>(2 * (slices + 1)); }
};
