#include "render/SolidSphere.h"

#include "render/SphereMesh.h"

#include <GL/gl.h>

void drawSolidSphere(double radius, int slices, int stacks) {
    if (slices <= 0 || stacks < 2) {
        return;
    }
    const SphereMesh& mesh = SphereMesh::of(radius, slices, stacks);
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
            const ShapeVertex& v = mesh.points[mesh.strips[i]];
            glNormal3f(v.nx, v.ny, v.nz);
            glVertex3f(v.x, v.y, v.z);
        }
        glEnd();
    }
}
