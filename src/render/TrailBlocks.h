#pragma once

#include <cstddef>
#include <vector>

// What the GPU holds of one projectile's trail, as a frame's draw list reads it: the buffer of
// each block of blockPoints points (x, y, z as three packed floats a point), how many of the
// trail's first points they hold, and the runs of those points that lie near the target, drawn
// red. Plain data: TrailInstances keeps it up to date, and nothing that reads it calls GL.
struct TrailBlocks {
    static constexpr std::size_t pointBytes = 3 * sizeof(float);
    static constexpr std::size_t blockPoints = 4096;
    static constexpr std::size_t blockBytes = blockPoints * pointBytes;

    // The points first to end - 1, consecutive.
    struct PointRange {
        std::size_t first;
        std::size_t end;
    };

    // Block b holds points b * blockPoints onwards; every block before the last is full.
    std::vector<unsigned> buffers;
    std::size_t points = 0;
    // In order.
    std::vector<PointRange> nearTarget;
};
