#pragma once

#include "ballistics/Projectile.h"
#include "render/TrailBlocks.h"

// The GPU's blocks of a trail as they stand once they hold every point of it, block b in the
// buffer named firstBuffer + b, with the points near the target as given.
inline TrailBlocks heldWhole(const Projectile& projectile, unsigned firstBuffer,
                             std::vector<TrailBlocks::PointRange> nearTarget = {}) {
    TrailBlocks held;
    held.points = projectile.trail.size();
    for (std::size_t b = 0; b * TrailBlocks::blockPoints < held.points; ++b) {
        held.buffers.push_back(firstBuffer + static_cast<unsigned>(b));
    }
    held.nearTarget = std::move(nearTarget);
    return held;
}
