#pragma once

#include "render/TrailBlocks.h"

#include <cstdint>

class Projectile;

// One projectile's trail points on the GPU, for the shaders to read, as TrailBlocks describes
// them: blocks made one at a time as the trail grows, so that the points are never copied and at
// most one block of room is unused, and the runs of points near the target rather than a mark
// on each point. The points already there stay: a sync sends only the points added since the
// last one, or all of them again once the trail was emptied; a moved target only finds the runs
// anew.
class TrailInstances {
  public:
    TrailInstances() = default;
    ~TrailInstances();
    TrailInstances(const TrailInstances&) = delete;
    TrailInstances& operator=(const TrailInstances&) = delete;

    // Brings the blocks up to the projectile's trail; needs the GL context that draws them.
    // Returns GL's error where it gave no room for a new block (GL_OUT_OF_MEMORY), else 0: the
    // points before it are held and drawn, and the next sync asks again.
    unsigned sync(const Projectile& projectile);

    // What the blocks hold.
    const TrailBlocks& blocks() const { return held; }

  private:
    // A new block at the end; GL's error where it refused one, else 0.
    unsigned addBlock();
    void releaseBlocks();
    // Adds the held points first to end - 1 that lie near the target to the runs.
    void findNearTarget(const Projectile& projectile, std::size_t first, std::size_t end);

    TrailBlocks held;
    // What the points in the blocks and the runs were made from.
    std::uint64_t trailVersion = 0;
    float target[3] = {0.0f, 0.0f, 0.0f};
};
