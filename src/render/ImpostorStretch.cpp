#include "render/ImpostorStretch.h"

#include "ballistics/Trail.h"

#include <algorithm>

namespace {

// How far the point lies from the eye along the view: its clip w.
float distanceOf(const TrailPoint& p, const Matrix4& linear) {
    return linear.m[3] * p.x + linear.m[7] * p.y + linear.m[11] * p.z + linear.m[15];
}

} // namespace

std::vector<ImpostorStretch> nearestFirst(const Trail& trail, std::size_t first, std::size_t count,
                                          const Matrix4& linear) {
    struct Placed {
        ImpostorStretch stretch;
        float nearest;
    };
    std::vector<Placed> placed;
    for (std::size_t at = first; at < first + count; at += impostorStretchPoints) {
        const std::size_t n = std::min(impostorStretchPoints, first + count - at);
        const float from = distanceOf(trail[at], linear);
        const float to = distanceOf(trail[at + n - 1], linear);
        placed.push_back({{at, n, to < from}, std::min(from, to)});
    }
    // Stable: stretches as near as one another keep the trail's order.
    std::stable_sort(placed.begin(), placed.end(),
                     [](const Placed& a, const Placed& b) { return a.nearest < b.nearest; });
    std::vector<ImpostorStretch> stretches;
    stretches.reserve(placed.size());
    for (const Placed& p : placed) {
        stretches.push_back(p.stretch);
    }
    return stretches;
}
