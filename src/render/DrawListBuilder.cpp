#include "render/DrawListBuilder.h"

#include "ballistics/NearTarget.h"
#include "ballistics/Projectile.h"
#include "render/BallSphere.h"
#include "render/ClipPoint.h"
#include "render/WideLine.h"

#include <algorithm>
#include <cmath>

namespace {

// GL's lines are at least one pixel wide and as many pixels as their width rounds to.
bool widerThanAPixel(float width) {
    return std::lround(std::max(1.0f, width)) > 1;
}

} // namespace

void DrawListBuilder::setClearColour(float red, float green, float blue, float alpha) {
    float* colour = drawList.canvas.clearColour;
    colour[0] = red;
    colour[1] = green;
    colour[2] = blue;
    colour[3] = alpha;
}

void DrawListBuilder::setViewport(int width, int height) {
    drawList.canvas.width = width;
    drawList.canvas.height = height;
}

void DrawListBuilder::setPerspective(double fieldOfViewDegrees, double aspect, double nearDistance,
                                     double farDistance) {
    projection = Matrix4::perspective(fieldOfViewDegrees, aspect, nearDistance, farDistance);
    mvpStale = true;
}

void DrawListBuilder::loadIdentity() {
    modelView.top = Matrix4::identity();
    mvpStale = true;
}

void DrawListBuilder::pushMatrix() {
    modelView.push();
}

void DrawListBuilder::popMatrix() {
    modelView.pop();
    mvpStale = true;
}

void DrawListBuilder::translate(float x, float y, float z) {
    modelView.top.translate(x, y, z);
    mvpStale = true;
}

void DrawListBuilder::rotate(float degrees, float x, float y, float z) {
    modelView.top.rotate(degrees, x, y, z);
    mvpStale = true;
}

void DrawListBuilder::colour(float red, float green, float blue) {
    current[0] = red;
    current[1] = green;
    current[2] = blue;
}

void DrawListBuilder::beginLines(Renderer::Lines kind) {
    batchKind = kind;
    inLines = true;
    batch.clear();
}

void DrawListBuilder::vertex(float x, float y, float z) {
    batch.push_back({x, y, z, {current[0], current[1], current[2]}});
}

void DrawListBuilder::endLines() {
    if (!inLines) {
        return;
    }
    inLines = false;
    const std::size_t count = batch.size();
    const bool loop = batchKind == Renderer::Lines::loop;
    const std::size_t segments = loop ? (count >= 2 ? count : 0) : count / 2;
    const Matrix4& transform = modelViewProjection();
    const bool wide = widerThanAPixel(width);
    const FrameDrawList::Canvas& canvas = drawList.canvas;
    for (std::size_t s = 0; s < segments; ++s) {
        const BatchVertex& from = loop ? batch[s] : batch[2 * s];
        const BatchVertex& to = loop ? batch[(s + 1) % count] : batch[2 * s + 1];
        // A flat-shaded line takes the colour of its last vertex.
        const float* shade = to.colour;
        ClipPoint a;
        ClipPoint b;
        transform.transformPoint(from.x, from.y, from.z, &a.x);
        transform.transformPoint(to.x, to.y, to.z, &b.x);
        // Cut here rather than by the GPU: browsers' GL drops lines that reach behind the eye.
        if (!clipToViewVolume(a, b)) {
            continue;
        }
        if (!wide) {
            drawList.thinLines.push_back({{a.x, a.y, a.z, a.w}, {shade[0], shade[1], shade[2]}});
            drawList.thinLines.push_back({{b.x, b.y, b.z, b.w}, {shade[0], shade[1], shade[2]}});
            continue;
        }
        float corners[4][3];
        if (!wideLineCorners(a, b, width, canvas.width, canvas.height, corners)) {
            continue;
        }
        // An end cut at the near or the far plane is moved along the line by up to half a pixel,
        // past the plane, where GL would still fill it; where GL cannot clamp the depth instead
        // of cutting there, the corners are held at the plane.
        if (!clampsDepth) {
            for (float* corner : corners) {
                corner[2] = std::min(1.0f, std::max(-1.0f, corner[2]));
            }
        }
        for (int k : {0, 1, 2, 0, 2, 3}) {
            drawList.wideLines.push_back({{corners[k][0], corners[k][1], corners[k][2], 1.0f},
                                          {shade[0], shade[1], shade[2]}});
        }
    }
    batch.clear();
}

const Matrix4& DrawListBuilder::modelViewProjection() {
    if (mvpStale) {
        mvp = Matrix4::product(projection, modelView.top);
        mvpStale = false;
    }
    return mvp;
}

std::size_t DrawListBuilder::viewFor(const Matrix4& base, const Matrix4& linear) {
    return drawList.viewFor(base, projection, linear);
}

void DrawListBuilder::wireTorus(double innerRadius, double outerRadius, int sides, int rings) {
    if (sides < 2 || rings < 2) {
        return;
    }
    const FrameDrawList::Torus torus{innerRadius, outerRadius, sides, rings};
    const Matrix4& modelViewNow = modelView.top;
    const Matrix4& transform = modelViewProjection();
    // Under a model-view of translations and rotations, the ring's place is the last column of
    // its model-view, and rings with the same turn share one draw. Any other model-view is
    // drawn as it is, alone.
    std::size_t view;
    ShapeInstance instance{{0.0f, 0.0f, 0.0f}, {current[0], current[1], current[2]}};
    if (modelViewNow.affine) {
        view = viewFor(Matrix4::identity(), transform);
        instance.offset[0] = modelViewNow.m[12];
        instance.offset[1] = modelViewNow.m[13];
        instance.offset[2] = modelViewNow.m[14];
    } else {
        view = viewFor(modelViewNow, transform);
    }
    std::vector<FrameDrawList::InstanceRun>& runs = drawList.ringRuns;
    if (!runs.empty() && runs.back().view == view && runs.back().torus == torus) {
        ++runs.back().count;
    } else {
        runs.push_back({view, drawList.ringInstances.size(), 1, torus});
    }
    drawList.ringInstances.push_back(instance);
}

void DrawListBuilder::projectile(const Projectile& projectile, const TrailBlocks& blocks) {
    const std::size_t view = viewFor(modelView.top, modelViewProjection());
    const ViewFrustum& frustum = drawList.views[view].frustum;
    const double radius = static_cast<double>(ballSphereRadius);

    // The ball takes the current colour, which the fleet has set to this projectile's.
    const Vector3& position = projectile.position;
    if (!frustum.excludesSphere(position.x, position.y, position.z, radius)) {
        drawList.balls.push_back(
            {{{position.x, position.y, position.z}, {current[0], current[1], current[2]}},
             view,
             frustum.sphereBeyondNearPlane(position.x, position.y, position.z, radius)});
    }
    drawList.trails.push_back({&projectile, &blocks, view});

    // Whatever is drawn next without a colour of its own takes the last point's.
    const Trail& trail = projectile.trail;
    if (!trail.empty()) {
        const TrailPoint& last = trail.back();
        if (nearTarget(Vector3(last.x, last.y, last.z), projectile.target)) {
            colour(1.0f, 0.0f, 0.0f);
        } else {
            colour(projectile.color[0], projectile.color[1], projectile.color[2]);
        }
    }
}

FrameDrawList& DrawListBuilder::list() {
    endLines();
    return drawList;
}
