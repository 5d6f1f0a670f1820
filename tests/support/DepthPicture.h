#pragma once

#include "support/BackBuffer.h"

#include <cstdint>
#include <vector>

// One frame's colour and depth, read back from the current window before the swap, for tests
// that compare two drawings of the same scene pixel for pixel and depth for depth.
struct DepthPicture {
    // Pixels of two pictures that differ in colour, and in depth.
    struct Differences {
        long colour = 0;
        long depth = 0;
    };

    BackBuffer colour;
    // The depth buffer as 32-bit unsigned values, row after row from the bottom.
    std::vector<std::uint32_t> depth;

    static DepthPicture capture();

    Differences differencesFrom(const DepthPicture& other) const;
    // Pixels whose depth is not the cleared depth of 1.
    long covered() const;
};
