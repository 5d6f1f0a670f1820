/*
 * Computes a torus's points and normals from two circle tables and keeps only the latest result,
 * in one static mesh. A call with other arguments rebuilds that mesh in place, so references
 * handed out earlier then show the new torus.
 */
#include "render/TorusMesh.h"

#include "render/CircleTable.h"

namespace {

void build(TorusMesh& mesh, double innerRadius, double outerRadius, int sides, int rings) {
    mesh.innerRadius = innerRadius;
    mesh.outerRadius = outerRadius;
    mesh.sides = sides;
    mesh.rings = rings;

    const float tube = static_cast<float>(innerRadius);
    const float centre = static_cast<float>(outerRadius);
    const CircleTable aroundAxis(rings, false);
    const CircleTable aroundTube(-sides, false);
    std::vector<ShapeVertex>& points = mesh.points;
    points.clear();
    points.reserve(static_cast<std::size_t>(sides * rings));
    // Rings are the outer loop because at() reads index ring * sides + side: with 8 sides, side 3
    // of ring 2 is point 19.
    for (int j = 0; j < rings; ++j) {
        for (int i = 0; i < sides; ++i) {
            // Distance from the z axis: with tube 1 and centre 4 it runs from 5 outermost to 3
            // innermost.
            const float reach = centre + aroundTube.cosine[i] * tube;
            points.push_back({aroundAxis.cosine[j] * reach, aroundAxis.sine[j] * reach,
                              aroundTube.sine[i] * tube,
                              aroundAxis.cosine[j] * aroundTube.cosine[i],
                              aroundAxis.sine[j] * aroundTube.cosine[i], aroundTube.sine[i]});
        }
    }
}

} // namespace

const TorusMesh& TorusMesh::of(double innerRadius, double outerRadius, int sides, int rings) {
    // Every ring is the same torus, drawn 14 times a frame: its points are worked out once.
    static TorusMesh mesh;
    if (mesh.innerRadius != innerRadius || mesh.outerRadius != outerRadius ||
        mesh.sides != sides || mesh.rings != rings) {
        build(mesh, innerRadius, outerRadius, sides, rings);
    }
    return mesh;
}
