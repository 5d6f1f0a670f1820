#pragma once

// The projectile fleet's part of the scene: targets, the per-frame rings and flights, and keys.

class Projectile;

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
