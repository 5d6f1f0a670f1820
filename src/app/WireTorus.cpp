/*
 * Draws a torus around the z axis as a wire mesh, in two passes over one set of points. Each point
 * and its unit normal are computed once from two circle tables, then sent twice: in a loop around
 * the tube and in a loop around the axis.
 */
#include "app/WireTorus.h"

#include "app/LineBatch.h"
#include "ballistics/ShapeVertex.h"
#include "math/CircleTable.h"

#include <GL/gl.h>

#include <vector>

void drawWireTorus(double innerRadius, double outerRadius, int sides, int rings) {
    if (sides < 2 || rings < 2) {
        return;
    }
    const float tube = static_cast<float>(innerRadius);
    const float centre = static_cast<float>(outerRadius);
    const CircleTable aroundAxis(rings, false);
    const CircleTable aroundTube(-sides, false);

    // Ring by ring, each ring's points around the tube.
    std::vector<ShapeVertex> points;
    points.reserve(static_cast<std::size_t>(sides * rings));
    for (int j = 0; j < rings; ++j) {
        for (int i = 0; i < sides; ++i) {
            // Distance from the z axis: with an outerRadius of 2 and an innerRadius of 0.5 it
            // stays between 1.5 and 2.5.
            const float reach = centre + aroundTube.cosine[i] * tube;
            points.push_back({aroundAxis.cosine[j] * reach, aroundAxis.sine[j] * reach,
                              aroundTube.sine[i] * tube,
                              aroundAxis.cosine[j] * aroundTube.cosine[i],
                              aroundAxis.sine[j] * aroundTube.cosine[i], aroundTube.sine[i]});
        }
    }
    // Follows the storage order above: with 8 sides, side 3 of ring 2 is at 2 * 8 + 3 = 19.
    const auto at = [&](int ring, int side) -> const ShapeVertex& {
        return points[static_cast<std::size_t>(ring * sides + side)];
    };

    // A loop around the tube at every ring, then a loop around the axis at every side.
    const auto send = [](LineBatch& loop, const ShapeVertex& v) {
        loop.normal(v.nx, v.ny, v.nz);
        loop.vertex(v.x, v.y, v.z);
    };
    for (int j = 0; j < rings; ++j) {
        LineBatch loop(GL_LINE_LOOP);
        for (int i = 0; i < sides; ++i) {
            send(loop, at(j, i));
        }
        loop.end();
    }
    for (int i = 0; i < sides; ++i) {
        LineBatch loop(GL_LINE_LOOP);
        for (int j = 0; j < rings; ++j) {
            send(loop, at(j, i));
        }
        loop.end();
    }
}
