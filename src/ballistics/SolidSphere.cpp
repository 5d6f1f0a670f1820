#include "ballistics/SolidSphere.h"

#include "ballistics/ShapeVertex.h"
#include "math/CircleTable.h"

#include <GL/gl.h>

#include <vector>

void drawSolidSphere(double radius, int slices, int stacks) {
    if (slices <= 0 || stacks < 2) {
        return;
    }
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

    // One strip per stack, each closed by repeating its first pair.
    glBegin(GL_TRIANGLE_STRIP);
    for (int j = 0; j <= slices; ++j) {
        points[static_cast<std::size_t>(j % slices + 1)].emit();
        points[0].emit();
    }
    glEnd();
    for (int i = 0; i < stacks - 2; ++i) {
        const int offset = 1 + i * slices;
        glBegin(GL_TRIANGLE_STRIP);
        for (int j = 0; j <= slices; ++j) {
            const int k = j % slices;
            points[static_cast<std::size_t>(offset + k + slices)].emit();
            points[static_cast<std::size_t>(offset + k)].emit();
        }
        glEnd();
    }
    const int last = 1 + (stacks - 2) * slices;
    glBegin(GL_TRIANGLE_STRIP);
    for (int j = 0; j <= slices; ++j) {
        points[bottom].emit();
        points[static_cast<std::size_t>(last + j % slices)].emit();
    }
    glEnd();
}
