#pragma once

// The projectile fleet's part of the scene: targets, the per-frame rings and flights, and keys.

// Gives every projectile its fixed target.
void assignTargets();
// Draws every projectile's ring, then updates and draws the projectile, in index order;
// cullBackFaces as for Projectile::draw.
void drawFleet(bool cullBackFaces = true);
// Stops every projectile where it is (Enter).
void stopFleet();
// Launches every projectile from the launch origin (Space).
void launchFleet();
