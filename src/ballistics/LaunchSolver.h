#pragma once

#include "math/Vector3.h"

// The launch solver: the initial velocity that carries a shot at a fixed elevation from a start
// point through a target under constant gravity, and the angle conversions it uses.

// Degrees to radians, (degrees * pi) / 180 in double, rounded to float.
float degToRad(float degrees);

// Radians to degrees, (radians * 180) / pi in double, rounded to float.
float radToDeg(float radians);

// The velocity that leaves start at angleDegrees of elevation and passes through target.
// Unreachable or degenerate targets give the formula's IEEE results (NaN, infinity, zero).
Vector3 launchVelocity(Vector3 start, Vector3 target, float angleDegrees);
