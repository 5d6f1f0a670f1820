#include "render/WireTorus.h"

#include "render/TorusMesh.h"

#include <GL/gl.h>

namespace {

void send(const ShapeVertex& v) {
    glNormal3f(v.nx, v.ny, v.nz);
    glVertex3f(v.x, v.y, v.z);
}

} // namespace

void drawWireTorus(double innerRadius, double outerRadius, int sides, int rings) {
    if (sides < 2 || rings < 2) {
        return;
    }
    const TorusMesh& mesh = TorusMesh::of(innerRadius, outerRadius, sides, rings);
    // A loop around the tube at every ring, then a loop around the axis at every side.
    for (int j = 0; j < rings; ++j) {
        glBegin(GL_LINE_LOOP);
        for (int i = 0; i < sides; ++i) {
            send(mesh.at(j, i));
        }
        glEnd();
    }
    for (int i = 0; i < sides; ++i) {
        glBegin(GL_LINE_LOOP);
        for (int j = 0; j < rings; ++j) {
            send(mesh.at(j, i));
        }
        glEnd();
    }
}
