/*
 * Gathers what a frame draws and sorts balls and trail points into runs of consecutive items that
 * share the same drawing state. Draws refer to their matrices by an index into the list of views,
 * which viewFor fills without repeats and forgetDraws empties together with the draws. A trail is
 * handled in two parts: the points that last, and the newest one, whose runs are asked for
 * separately. Both parts go through addTrailRuns, which culls, picks the colour and the way each
 * point is drawn, then hands its own runs to groupImpostorRuns for splitting.
 */
#include "render/FrameDrawList.h"

#include "ballistics/Projectile.h"
#include "render/BallSphere.h"
#include "render/ImpostorFit.h"
#include "render/SphereFacing.h"

#include <algorithm>
#include <cstring>

namespace {

// Compares the leading columns, four floats each, bit by bit. Zeros of opposite sign therefore
// count as different, which costs no more than an additional view.
bool sameMatrix(const Matrix4& a, const Matrix4& b, int columns) {
    return std::memcmp(a.m, b.m, sizeof(float) * 4 * static_cast<std::size_t>(columns)) == 0;
}

// All the trail's points but the newest, as far as the blocks hold them: of 10 points with 10 in
// the blocks 9 last, with 7 in the blocks 7 do. The test for zero keeps the unsigned subtraction
// from wrapping on an empty trail.
std::size_t lastingPointsOf(const FrameDrawList::TrailDraw& trail) {
    const std::size_t size = trail.projectile->trail.size();
    return std::min(size > 0 ? size - 1 : 0, trail.blocks->points);
}

} // namespace

bool FrameDrawList::empty() const {
    return thinLines.empty() && wideLines.empty() && ringInstances.empty() && balls.empty() &&
           trails.empty();
}

// The canvas settings stay. View indices handed out before this call no longer mean anything after
// it.
void FrameDrawList::forgetDraws() {
    views.clear();
    thinLines.clear();
    wideLines.clear();
    ringInstances.clear();
    ringRuns.clear();
    balls.clear();
    trails.clear();
}

// Returns an index rather than a reference because a later push_back may move the views. The
// search runs from the newest view back, so a draw that shares its matrices with the one before
// finds them at the first try.
std::size_t FrameDrawList::viewFor(const Matrix4& base, const Matrix4& projection,
                                   const Matrix4& linear) {
    // The shaders read only the first three columns of the linear part.
    for (std::size_t v = views.size(); v-- > 0;) {
        const View& view = views[v];
        if (sameMatrix(view.base, base, 4) && sameMatrix(view.projection, projection, 4) &&
            sameMatrix(view.linear, linear, 3)) {
            return v;
        }
    }
    views.push_back({base, projection, linear, ViewFrustum::fromMatrices(base, projection)});
    return views.size() - 1;
}

// Rings come first and balls after them in their own order; ballRuns counts on this when it adds
// the number of rings to a ball's index.
std::vector<ShapeInstance> FrameDrawList::instances() const {
    std::vector<ShapeInstance> all(ringInstances);
    for (const Ball& ball : balls) {
        all.push_back(ball.instance);
    }
    return all;
}

// A run ends where the culled flag or the view changes. With 3 rings and three balls of one view
// flagged culled, culled, not culled, asking for the culled ones gives one run of 2 from instance
// 3, and asking for the others one run of 1 from instance 5.
std::vector<FrameDrawList::InstanceRun> FrameDrawList::ballRuns(bool culled) const {
    std::vector<InstanceRun> runs;
    const std::size_t ringCount = ringInstances.size();
    for (std::size_t b = 0; b < balls.size();) {
        if (balls[b].culled != culled) {
            ++b;
            continue;
        }
        InstanceRun run{balls[b].view, ringCount + b, 1, Torus{}};
        while (b + run.count < balls.size() && balls[b + run.count].culled == culled &&
               balls[b + run.count].view == run.view) {
            ++run.count;
        }
        runs.push_back(run);
        b += run.count;
    }
    return runs;
}

std::vector<std::size_t> FrameDrawList::lastingPoints() const {
    std::vector<std::size_t> points;
    for (const TrailDraw& trail : trails) {
        points.push_back(lastingPointsOf(trail));
    }
    return points;
}

// An empty from starts each trail at its first point; otherwise it must hold an entry for each
// trail, in the order of trails, as lastingPoints returns them.
std::vector<FrameDrawList::TrailRun>
FrameDrawList::lastingTrailRuns(const std::vector<std::size_t>& from) const {
    std::vector<TrailRun> runs;
    for (std::size_t t = 0; t < trails.size(); ++t) {
        addTrailRuns(trails[t], from.empty() ? 0 : from[t], lastingPointsOf(trails[t]), runs);
    }
    return runs;
}

// Starts where lastingTrailRuns stops, so no point is in both. A trail whose newest point is not
// yet in the blocks yields nothing here.
std::vector<FrameDrawList::TrailRun> FrameDrawList::newestTrailRuns() const {
    std::vector<TrailRun> runs;
    for (const TrailDraw& trail : trails) {
        addTrailRuns(trail, lastingPointsOf(trail), trail.blocks->points, runs);
    }
    return runs;
}

// Appends runs for the points from first up to, but not including, end, which must not exceed the
// trail's size because the points are read by index.
void FrameDrawList::addTrailRuns(const TrailDraw& draw, std::size_t first, std::size_t end,
                                 std::vector<TrailRun>& runs) const {
    // Runs of the trail wholly out of view are passed over by their boxes, single points by
    // their spheres; what is left goes in runs of consecutive points of one block and one colour
    // that are all culled or all drawn whole, and apart from them those that the impostor draws.
    const Trail& trail = draw.projectile->trail;
    const float* own = draw.projectile->color;
    constexpr float red[3] = {1.0f, 0.0f, 0.0f};
    const std::vector<TrailBlocks::PointRange>& near = draw.blocks->nearTarget;
    // The binary search needs the ranges in ascending order. It drops those that finish at or
    // before first, so a late start in a long trail does not walk through them.
    auto nearRun =
        std::partition_point(near.begin(), near.end(), [&](const TrailBlocks::PointRange& range) {
            return range.end <= first;
        });
    // Marks where this draw's runs begin, so that the grouping at the end leaves those of earlier
    // trails alone.
    const std::size_t firstRun = runs.size();
    const View& view = views[draw.view];
    const ViewFrustum& frustum = view.frustum;
    const ImpostorFit fit(view.linear, frustum, canvas.width, canvas.height);
    const double radius = static_cast<double>(ballSphereRadius);
    for (std::size_t run = first / Trail::runLength; run < trail.runCount(); ++run) {
        const std::size_t runStart = std::max(first, run * Trail::runLength);
        const std::size_t runEnd = std::min(end, (run + 1) * Trail::runLength);
        // Reached once a run starts at or past end; later runs start further on still, so the loop
        // can stop.
        if (runStart >= runEnd) {
            break;
        }
        const RunBounds& bounds = trail.runBounds(run);
        if (frustum.excludesBox(bounds, radius)) {
            continue;
        }
        // A run whose box lies wholly in view, as most do while the view holds the arcs, needs
        // no test of each point against the planes.
        const bool inside = frustum.boxWhollyInside(bounds, radius);
        for (std::size_t i = runStart; i < runEnd; ++i) {
            const TrailPoint& p = trail[i];
            if (!inside && frustum.excludesSphere(p.x, p.y, p.z, radius)) {
                continue;
            }
            const bool culled = inside || frustum.sphereBeyondNearPlane(p.x, p.y, p.z, radius);
            const bool impostor =
                culled && drawsImpostors &&
                (inside ? fit.fitsInside(p.x, p.y, p.z, radius) : fit.fits(p.x, p.y, p.z, radius));
            // A point wholly beyond the near plane shows only the triangles that face the eye.
            const int facing =
                culled && !impostor && frustum.hasEye
                    ? SphereFacing::cellOf(frustum.eye[0] - p.x, frustum.eye[1] - p.y,
                                           frustum.eye[2] - p.z)
                    : -1;
            // Points are visited in ascending order, so this only moves forward and catches up
            // after skipped points. With ranges 2 to 5 and 8 to 9, ends excluded, point 6 drops
            // the first range and, lying before the second, takes the projectile's own colour.
            while (nearRun != near.end() && nearRun->end <= i) {
                ++nearRun;
            }
            const float* colour = nearRun != near.end() && nearRun->first <= i ? red : own;
            const unsigned buffer = draw.blocks->buffers[i / TrailBlocks::blockPoints];
            if (!runs.empty()) {
                TrailRun& last = runs.back();
                // Besides sharing all state, the point must directly follow the run: if 4 and 5
                // are drawn, 6 is out of view and 7 is drawn, the result is a run of 2 from 4 and
                // a run of 1 from 7.
                if (last.buffer == buffer && last.view == draw.view && last.culled == culled &&
                    last.impostor == impostor && last.facing == facing &&
                    last.first + last.count == i &&
                    std::memcmp(last.colour, colour, sizeof last.colour) == 0) {
                    ++last.count;
                    continue;
                }
            }
            runs.push_back({draw.view,
                            buffer,
                            i,
                            1,
                            culled,
                            {colour[0], colour[1], colour[2]},
                            impostor,
                            &trail,
                            facing});
        }
    }
    groupImpostorRuns(trail, firstRun, runs);
}

// Splits long impostor runs from index from onwards into parts made of whole compact groups and
// parts that are not, keeping the order of the points. Were groupSize 4, a run of 10 closely
// spaced points from 20 would become a grouped part of 8 from 20 and an ungrouped part of 2 from
// 28.
void FrameDrawList::groupImpostorRuns(const Trail& trail, std::size_t from,
                                      std::vector<TrailRun>& runs) {
    // The layer's top-ups of a few points, and every list of a back end that draws no
    // impostors, split no run: they are left as they are, uncopied.
    const bool splits = std::any_of(
        runs.begin() + static_cast<std::ptrdiff_t>(from), runs.end(),
        [](const TrailRun& run) { return run.impostor && run.count >= ImpostorFit::groupSize; });
    if (!splits) {
        return;
    }
    // Distances are taken from the group's first point, so two of its other points may lie up to
    // twice groupSpan apart. The caller must make sure that a full group follows first.
    const auto compact = [&](std::size_t first) {
        const TrailPoint& a = trail[first];
        for (std::size_t k = 1; k < ImpostorFit::groupSize; ++k) {
            const TrailPoint& b = trail[first + k];
            const double dx = static_cast<double>(b.x) - a.x;
            const double dy = static_cast<double>(b.y) - a.y;
            const double dz = static_cast<double>(b.z) - a.z;
            if (dx * dx + dy * dy + dz * dz > ImpostorFit::groupSpan * ImpostorFit::groupSpan) {
                return false;
            }
        }
        return true;
    };
    std::vector<TrailRun> split;
    for (std::size_t r = from; r < runs.size(); ++r) {
        const TrailRun& run = runs[r];
        if (!run.impostor || run.count < ImpostorFit::groupSize) {
            split.push_back(run);
            continue;
        }
        const std::size_t end = run.first + run.count;
        // The length is checked before compact reads the points, which keeps the group inside this
        // run.
        const auto startsGroup = [&](std::size_t at) {
            return at + ImpostorFit::groupSize <= end && compact(at);
        };
        // Each pass moves on by at least one group or one point, since the first test of the inner
        // loop repeats the answer already in grouped. The parts thus cover the run without gap or
        // overlap.
        for (std::size_t at = run.first; at < end;) {
            const bool grouped = startsGroup(at);
            std::size_t next = at;
            if (grouped) {
                while (startsGroup(next)) {
                    next += ImpostorFit::groupSize;
                }
            } else {
                while (next < end && !startsGroup(next)) {
                    ++next;
                }
            }
            TrailRun part = run;
            part.first = at;
            part.count = next - at;
            part.grouped = grouped;
            split.push_back(part);
            at = next;
        }
    }
    // Replaced only now because the loop above reads runs by reference while it fills split.
    runs.erase(runs.begin() + static_cast<std::ptrdiff_t>(from), runs.end());
    runs.insert(runs.end(), split.begin(), split.end());
}
