#include "ballistics/SolidSphere.h"

#include "ballistics/ShapeVertex.h"
#include "math/CircleTable.h"

#include <GL/gl.h>

#include <cstddef>
#include <vector>

namespace {

// A sphere's triangle strips, every vertex in the order it is sent: one strip per stack, each of
// 2 (slices + 1) vertices.
struct SphereStrips {
    double radius = 0.0;
    int slices = 0;
    int stacks = 0;
    std::vector<ShapeVertex> vertices;

    std::size_t stripLength() const { return static_cast<std::size_t>(2 * (slices + 1)); }
};

void build(SphereStrips& strips, double radius, int slices, int stacks) {
    const float r = static_cast<float>(radius);
    // Slices run clockwise seen from +z, stacks from the top (+z) down, as in GLUT.
    const CircleTable around(-slices, false);
    const CircleTable down(stacks, true);

    // The top, then each ring of slices from the top down, then the bottom.
    std::vector<ShapeVertex> points;
    points.reserve(static_cast<std::size_t>(slices * (stacks - 1) + 2));
    points.push_back({0.0f, 0.0f, r, 0.0f, 0.0f, 1.0f});
    for (int i = 1; i < stacks; ++i) {
        for (int j = 0; j < slices; ++j) {
            const float x = around.cosine[j] * down.sine[i];
            const float y = around.sine[j] * down.sine[i];
            const float z = down.cosine[i];
            points.push_back({x * r, y * r, z * r, x, y, z});
        }
    }
    points.push_back({0.0f, 0.0f, -r, 0.0f, 0.0f, -1.0f});
    const std::size_t bottom = points.size() - 1;
    const auto at = [&](int index) -> const ShapeVertex& {
        return points[static_cast<std::size_t>(index)];
    };

    strips.radius = radius;
    strips.slices = slices;
    strips.stacks = stacks;
    std::vector<ShapeVertex>& v = strips.vertices;
    v.clear();
    v.reserve(static_cast<std::size_t>(stacks) * strips.stripLength());
    // Each strip is closed by repeating its first pair.
    for (int j = 0; j <= slices; ++j) {
        v.push_back(at(j % slices + 1));
        v.push_back(points[0]);
    }
    for (int i = 0; i < stacks - 2; ++i) {
        const int offset = 1 + i * slices;
        for (int j = 0; j <= slices; ++j) {
            const int k = j % slices;
            v.push_back(at(offset + k + slices));
            v.push_back(at(offset + k));
        }
    }
    const int last = 1 + (stacks - 2) * slices;
    for (int j = 0; j <= slices; ++j) {
        v.push_back(points[bottom]);
        v.push_back(at(last + j % slices));
    }
}

} // namespace

void drawSolidSphere(double radius, int slices, int stacks) {
    if (slices <= 0 || stacks < 2) {
        return;
    }
    // Every ball and trail point is the same sphere, drawn thousands of times a frame, so its
    // vertices are worked out once rather than with every sphere.
    static SphereStrips strips;
    if (strips.vertices.empty() || strips.radius != radius || strips.slices != slices ||
        strips.stacks != stacks) {
        build(strips, radius, slices, stacks);
    }
    const std::size_t length = strips.stripLength();
    for (std::size_t start = 0; start < strips.vertices.size(); start += length) {
        glBegin(GL_TRIANGLE_STRIP);
        for (std::size_t i = start; i < start + length; ++i) {
            strips.vertices[i].emit();
        }
        glEnd();
    }
}
