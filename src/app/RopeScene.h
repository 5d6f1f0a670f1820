#pragma once

#include "math/IntervalTimer.h"
#include "physics/RopeSimulation.h"

// The rope in the scene: created once with its fixed values, kicked at start-up, stepped from
// the idle callback at a thousandth of real time and drawn as yellow segments.

// The values the scene's rope is created with: 80 masses in a straight line along +x, at rest,
// 1.5 above the ground.
constexpr int ropeMassCount = 80;         // point masses, so 79 springs
constexpr float ropeMass = 0.05f;         // of every point mass
constexpr float ropeStiffness = 10000.0f; // spring constant, force per unit of stretch
constexpr float ropeRestLength = 0.05f;   // natural spring length, also the start spacing
constexpr float ropeDamping = 0.2f;       // friction on the relative velocity of a spring's ends
constexpr float ropeGravityY = -9.81f;    // vertical gravitational acceleration
constexpr float ropeAirFriction = 0.02f;  // friction on every mass's velocity
constexpr float ropeGroundRepulsion = 100.0f; // upward force per unit of depth below the ground
constexpr float ropeGroundFriction = 0.2f;    // friction on horizontal motion below the ground
constexpr float ropeGroundAbsorption = 2.0f;  // friction on downward motion below the ground
constexpr float ropeGroundHeight = -1.5f;     // y of the ground plane

// Measures the real time between two idle calls for the rope.
extern IntervalTimer ropeTimer;
// The scene's one rope, created before main and never released.
extern RopeSimulation* rope;

// Gives the rope's free end its one kick.
void kickRope();
// Draws the rope as yellow segments between neighbouring masses.
void drawRope();
