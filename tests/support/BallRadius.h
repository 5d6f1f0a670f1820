#pragma once

// The radius of the ball and of every trail point, in scene units: the float 0.05 widened to
// double, as the program hands it to the sphere.
constexpr double ballRadius = 0.05000000074505806;
