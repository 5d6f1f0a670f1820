#pragma once

#include "ballistics/Projectile.h"
#include "math/Vector3.h"

// The fleet of projectiles: their targets and rings, their flights frame by frame, and the
// keys that stop and launch them all.

// How many projectiles the fleet has.
constexpr int projectileCount = 14;

// The fleet, constructed in index order and destroyed in reverse order at exit.
extern Projectile projectiles[projectileCount];
// The point from which Space launches every projectile.
extern Vector3 launchOrigin;

// Gives every projectile its fixed target.
void assignTargets();
// Draws the wire ring at the projectile's target, in its colour.
void drawRing(const Projectile& projectile);
// Draws every projectile's ring, then updates and draws the projectile, in index order.
void drawFleet();
// Stops every projectile where it is (Enter).
void stopFleet();
// Launches every projectile from the launch origin (Space).
void launchFleet();
