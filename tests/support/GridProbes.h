#pragma once

// Points on grid lines, clear of the axes, the rope and the rings, that stay on screen for the
// tests' drags.
constexpr double gridProbes[][3] = {{4, 0, 2.5}, {-3, 0, 1.5}, {2.5, 0, -4}, {-1.5, 0, 3}};
