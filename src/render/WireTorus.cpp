#include "render/WireTorus.h"

#include "render/LineBatch.h"
#include "render/TorusMesh.h"

void drawWireTorus(double innerRadius, double outerRadius, int sides, int rings) {
    if (sides < 2 || rings < 2) {
        return;
    }
    const TorusMesh& mesh = TorusMesh::of(innerRadius, outerRadius, sides, rings);
    const auto send = [](LineBatch& loop, const ShapeVertex& v) {
        loop.normal(v.nx, v.ny, v.nz);
        loop.vertex(v.x, v.y, v.z);
    };
    // A loop around the tube at every ring, then a loop around the axis at every side.
    static LineBatch loop;
    for (int j = 0; j < rings; ++j) {
        loop.begin(GL_LINE_LOOP);
        for (int i = 0; i < sides; ++i) {
            send(loop, mesh.at(j, i));
        }
        loop.end();
    }
    for (int i = 0; i < sides; ++i) {
        loop.begin(GL_LINE_LOOP);
        for (int j = 0; j < rings; ++j) {
            send(loop, mesh.at(j, i));
        }
        loop.end();
    }
}
