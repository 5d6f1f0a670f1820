#pragma once

#include <cstddef>

// The part of a block of trail points that the trail shader sees in one draw: a uniform block of
// a fixed size bound at a byte offset that GL's alignment allows, the float at which the first
// point to draw starts in it, and how many consecutive points from that one lie wholly inside.
struct TrailWindow {
    // The uniform block's size, the largest that every GL and WebGL 2 must accept: 1024 vec4s.
    static constexpr std::size_t bytes = 16384;

    std::size_t startByte; // within the block, a multiple of the alignment
    std::size_t firstFloat;
    std::size_t points;

    // The window from which the points [point, end) of a block of blockBytes (at least a
    // window's) begin to be drawn, for windows that must start at a multiple of alignment bytes.
    // It starts at or before the point and never runs past the block's end, so that a block
    // needs no room beyond its points.
    static TrailWindow covering(std::size_t point, std::size_t end, std::size_t blockBytes,
                                std::size_t alignment);
};
