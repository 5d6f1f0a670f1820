#pragma once

#include "ballistics/TrailPoint.h"

#include <cmath>

// The box around the centres of one run of consecutive trail points.
struct RunBounds {
    // The smallest x, y and z of the run's points.
    float lo[3];
    // The largest x, y and z of the run's points.
    float hi[3];
    // False once a point with a NaN or infinite coordinate joins: such a box bounds nothing.
    bool finite;

    // The box of a single point.
    explicit RunBounds(const TrailPoint& point)
        : lo{point.x, point.y, point.z}, hi{point.x, point.y, point.z},
          finite(std::isfinite(point.x) && std::isfinite(point.y) && std::isfinite(point.z)) {}

    // Grows the box to hold point too.
    void include(const TrailPoint& point) {
        const float c[3] = {point.x, point.y, point.z};
        for (int axis = 0; axis < 3; ++axis) {
            if (!std::isfinite(c[axis])) {
                finite = false;
            } else if (c[axis] < lo[axis]) {
                lo[axis] = c[axis];
            } else if (c[axis] > hi[axis]) {
                hi[axis] = c[axis];
            }
        }
    }
};
