#include "render/SphereMesh.h"

#include "render/CircleTable.h"

#include <limits>

namespace {

void build(SphereMesh& mesh, double radius, int slices, int stacks) {
    const float r = static_cast<float>(radius);
    // Slices run clockwise seen from +z, stacks from the top (+z) down, as in GLUT.
    const CircleTable around(-slices, false);
    const CircleTable down(stacks, true);

    mesh.radius = radius;
    mesh.slices = slices;
    mesh.stacks = stacks;

    std::vector<ShapeVertex>& points = mesh.points;
    points.clear();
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
    const auto ring = [](int index) { return static_cast<std::size_t>(index); };

    std::vector<std::size_t>& s = mesh.strips;
    s.clear();
    s.reserve(static_cast<std::size_t>(stacks) * mesh.stripLength());
    // Each strip is closed by repeating its first pair.
    for (int j = 0; j <= slices; ++j) {
        s.push_back(ring(j % slices + 1));
        s.push_back(0);
    }
    for (int i = 0; i < stacks - 2; ++i) {
        const int offset = 1 + i * slices;
        for (int j = 0; j <= slices; ++j) {
            const int k = j % slices;
            s.push_back(ring(offset + k + slices));
            s.push_back(ring(offset + k));
        }
    }
    const int last = 1 + (stacks - 2) * slices;
    for (int j = 0; j <= slices; ++j) {
        s.push_back(bottom);
        s.push_back(ring(last + j % slices));
    }

    // A strip's odd triangles take their first two vertices swapped, which keeps every
    // triangle's winding. The degenerate triangles at the poles stay: they cover no pixel, and
    // the triangles GL reports are then a strip's, one for one.
    std::vector<std::uint16_t>& t = mesh.triangles;
    t.clear();
    if (points.size() - 1 > std::numeric_limits<std::uint16_t>::max()) {
        return;
    }
    const std::size_t length = mesh.stripLength();
    t.reserve(static_cast<std::size_t>(stacks) * (length - 2) * 3);
    for (std::size_t start = 0; start < s.size(); start += length) {
        for (std::size_t i = start; i + 2 < start + length; ++i) {
            const bool odd = (i - start) % 2 == 1;
            t.push_back(static_cast<std::uint16_t>(s[odd ? i + 1 : i]));
            t.push_back(static_cast<std::uint16_t>(s[odd ? i : i + 1]));
            t.push_back(static_cast<std::uint16_t>(s[i + 2]));
        }
    }
}

} // namespace

const SphereMesh& SphereMesh::of(double radius, int slices, int stacks) {
    // Every ball and trail point is the same sphere, drawn thousands of times a frame, so its
    // vertices are worked out once rather than with every sphere.
    static SphereMesh mesh;
    // A mesh not built yet has zero slices, which no caller asks for: it is built here.
    if (mesh.radius != radius || mesh.slices != slices || mesh.stacks != stacks) {
        build(mesh, radius, slices, stacks);
    }
    return mesh;
}
