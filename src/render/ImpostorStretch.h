#pragma once

#include "render/Matrix4.h"

#include <cstddef>
#include <vector>

class Trail;

// Consecutive points of a run of trail spheres of one colour that the impostor draws in one
// call, from the first or backwards from the last.
struct ImpostorStretch {
    std::size_t first;
    std::size_t count;
    bool backwards;

    bool operator==(const ImpostorStretch& other) const {
        return first == other.first && count == other.count && backwards == other.backwards;
    }
};

// Points a stretch holds at most: few enough that a trail's curve turns little within one.
constexpr std::size_t impostorStretchPoints = 256;

// The stretches that draw the points [first, first + count) of a trail, in a view of this
// model-view-projection, nearest first: each from its nearer end, the stretch whose nearer end
// is nearest first. Spheres of one colour may be drawn in any order without changing the
// picture; drawn front to back, the fragments of those behind are passed over. Needs no GL.
std::vector<ImpostorStretch> nearestFirst(const Trail& trail, std::size_t first, std::size_t count,
                                          const Matrix4& linear);
