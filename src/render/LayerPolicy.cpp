#include "render/LayerPolicy.h"

#include "ballistics/Projectile.h"

#include <cstdint>
#include <utility>

namespace {

// What the layer holds of a frame, all but how many points of each trail: the layer is good as
// it is, or needs only the points added since, while this is the same.
std::vector<unsigned char> contentsOf(const FrameDrawList& list) {
    std::vector<unsigned char> contents;
    const auto add = [&](const void* data, std::size_t bytes) {
        const unsigned char* from = static_cast<const unsigned char*>(data);
        contents.insert(contents.end(), from, from + bytes);
    };
    const auto addView = [&](std::size_t index) {
        const FrameDrawList::View& view = list.views[index];
        add(view.base.m, sizeof view.base.m);
        add(view.projection.m, sizeof view.projection.m);
        // The shaders read only the first three columns of the linear part.
        add(view.linear.m, 12 * sizeof(float));
    };
    const FrameDrawList::Canvas& canvas = list.canvas;
    add(&canvas.width, sizeof canvas.width);
    add(&canvas.height, sizeof canvas.height);
    add(canvas.clearColour, sizeof canvas.clearColour);
    add(&canvas.clearDepth, sizeof canvas.clearDepth);
    add(&canvas.depthTest, sizeof canvas.depthTest);
    add(list.thinLines.data(), list.thinLines.size() * sizeof(FrameDrawList::LineVertex));
    add(list.ringInstances.data(), list.ringInstances.size() * sizeof(ShapeInstance));
    for (const FrameDrawList::InstanceRun& run : list.ringRuns) {
        addView(run.view);
        add(&run.count, sizeof run.count);
        add(&run.torus.innerRadius, sizeof run.torus.innerRadius);
        add(&run.torus.outerRadius, sizeof run.torus.outerRadius);
        add(&run.torus.sides, sizeof run.torus.sides);
        add(&run.torus.rings, sizeof run.torus.rings);
    }
    for (const FrameDrawList::TrailDraw& trail : list.trails) {
        const Projectile& p = *trail.projectile;
        const std::uint64_t version = p.trail.version();
        add(&trail.projectile, sizeof trail.projectile);
        add(&version, sizeof version);
        add(p.color, sizeof p.color);
        add(&p.target, sizeof p.target);
        addView(trail.view);
    }
    return contents;
}

} // namespace

LayerPolicy::Decision LayerPolicy::decide(const FrameDrawList& list, bool layerEmpty) {
    std::vector<unsigned char> contents = contentsOf(list);
    std::vector<std::size_t> points = list.lastingPoints();
    // Drawn anew when what it holds changed or a trail lost points.
    bool grew = !layerEmpty && contents == held;
    bool same = grew;
    for (std::size_t t = 0; grew && t < points.size(); ++t) {
        grew = points[t] >= heldPoints[t];
        same = same && points[t] == heldPoints[t];
    }
    const bool changed = !last.empty() && contents != last;
    Decision decision{Action::anew, {}};
    if (grew && same) {
        decision.action = Action::keep;
    } else if (grew) {
        decision = {Action::topUp, heldPoints};
    } else if (changed && lastChanged) {
        // The layer holds nothing of use now: the first frame that stands still draws it anew.
        decision.action = Action::bypass;
        held.clear();
        points.clear();
    } else {
        held = contents;
    }
    lastChanged = changed;
    last = std::move(contents);
    heldPoints = std::move(points);
    return decision;
}

void LayerPolicy::forget() {
    held.clear();
    heldPoints.clear();
    last.clear();
    lastChanged = false;
}
