#pragma once

#include "math/Vector3.h"

// Whether point lies nearer than 0.1 to target: the distance in float, compared strictly with the
// double 0.1, so a NaN distance never passes. A flight bounces at its first such update, and its
// trail is drawn red at every such point.
bool nearTarget(const Vector3& point, const Vector3& target);
