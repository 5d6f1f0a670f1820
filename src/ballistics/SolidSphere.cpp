#include "ballistics/SolidSphere.h"

#include "ballistics/ShapeVertex.h"
#include "math/CircleTable.h"

#include <GL/gl.h>

#include <cstddef>
#include <limits>
#include <vector>

namespace {

// A sphere's vertices, each once, and its triangle strips as indices into them.
struct SphereMesh {
    double radius = 0.0;
    int slices = 0;
    int stacks = 0;
    std::vector<ShapeVertex> points;
    // One strip per stack, each of 2 (slices + 1) indices, in the order they are sent.
    std::vector<std::size_t> strips;
    // Every strip's triangles, three indices each, with the vertices of each triangle in the
    // order GL takes them from a strip; empty where the indices do not fit.
    std::vector<GLushort> triangles;

    std::size_t stripLength() const { return static_cast<std::size_t>(2 * (slices + 1)); }
};

void build(SphereMesh& mesh, double radius, int slices, int stacks) {
    const float r = static_cast<float>(radius);
    // Slices run clockwise seen from +z, stacks from the top (+z) down, as in GLUT.
    const CircleTable around(-slices, false);
    const CircleTable down(stacks, true);

    mesh.radius = radius;
    mesh.slices = slices;
    mesh.stacks = stacks;

    // The top, then each ring of slices from the top down, then the bottom.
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
    std::vector<GLushort>& t = mesh.triangles;
    t.clear();
    if (points.size() - 1 > std::numeric_limits<GLushort>::max()) {
        return;
    }
    const std::size_t length = mesh.stripLength();
    t.reserve(static_cast<std::size_t>(stacks) * (length - 2) * 3);
    for (std::size_t start = 0; start < s.size(); start += length) {
        for (std::size_t i = start; i + 2 < start + length; ++i) {
            const bool odd = (i - start) % 2 == 1;
            t.push_back(static_cast<GLushort>(s[odd ? i + 1 : i]));
            t.push_back(static_cast<GLushort>(s[odd ? i : i + 1]));
            t.push_back(static_cast<GLushort>(s[i + 2]));
        }
    }
}

} // namespace

void drawSolidSphere(double radius, int slices, int stacks) {
    if (slices <= 0 || stacks < 2) {
        return;
    }
    // Every ball and trail point is the same sphere, drawn thousands of times a frame, so its
    // vertices are worked out once rather than with every sphere.
    static SphereMesh mesh;
    // A mesh not built yet has zero slices, which the guard above rules out: it is built here.
    if (mesh.radius != radius || mesh.slices != slices || mesh.stacks != stacks) {
        build(mesh, radius, slices, stacks);
    }
    if (!mesh.triangles.empty()) {
        // One call for the whole sphere, each vertex sent once: a software renderer pays for
        // every vertex it transforms and for every draw call, and a strip sends most vertices
        // twice. The arrays are enabled only for this call, so GL's client state is as before.
        const GLsizei stride = static_cast<GLsizei>(sizeof(ShapeVertex));
        glEnableClientState(GL_VERTEX_ARRAY);
        glEnableClientState(GL_NORMAL_ARRAY);
        glVertexPointer(3, GL_FLOAT, stride, &mesh.points[0].x);
        glNormalPointer(GL_FLOAT, stride, &mesh.points[0].nx);
        glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(mesh.triangles.size()), GL_UNSIGNED_SHORT,
                       mesh.triangles.data());
        glDisableClientState(GL_NORMAL_ARRAY);
        glDisableClientState(GL_VERTEX_ARRAY);
        return;
    }
    // More vertices than 16-bit indices reach, which the browser's GL requires: strip by strip.
    const std::size_t length = mesh.stripLength();
    for (std::size_t start = 0; start < mesh.strips.size(); start += length) {
        glBegin(GL_TRIANGLE_STRIP);
        for (std::size_t i = start; i < start + length; ++i) {
            mesh.points[mesh.strips[i]].emit();
        }
        glEnd();
    }
}
