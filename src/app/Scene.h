#pragma once

#include "app/VectorGizmo.h"
#include "ballistics/Projectile.h"
#include "math/IntervalTimer.h"
#include "math/Vector3.h"
#include "physics/RopeSimulation.h"

// The scene's global objects. They are defined in one file, in this order, so that their
// construction order before main is fixed.

// How many projectiles the fleet has.
constexpr int projectileCount = 14;

// The fleet, constructed in index order and destroyed in reverse order at exit.
extern Projectile projectiles[projectileCount];
// The point from which Space launches every projectile.
extern Vector3 launchOrigin;
// Measures the real time between two idle calls for the rope.
extern IntervalTimer ropeTimer;
// The editable vector that the arrow and page keys move.
extern VectorGizmo aimGizmo;
// The scene's one rope, created before main and never released.
extern RopeSimulation* rope;
