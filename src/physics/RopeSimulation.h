#pragma once

#include "math/SimVector.h"
#include "physics/Simulation.h"
#include "physics/SpringLink.h"

// A rope: a chain of masses joined by damped springs, under gravity and air friction, held up
// by a soft ground plane, with its first mass (the anchor) driven at a set velocity.
class RopeSimulation : public Simulation {
  public:
    SpringLink** springs;
    SimVector gravity;
    SimVector anchorPosition;
    SimVector anchorVelocity;
    float groundRepulsion;
    float groundFriction;
    float groundAbsorption;
    float groundHeight;
    float airFriction;

    // A straight rope along +x from the origin, every mass at rest, every spring at its rest
    // length. massCount must be at least 1; 0 fails with the standard allocation failure.
    RopeSimulation(int massCount, float mass, float stiffness, float restLength, float damping,
                   SimVector gravity, float airFriction, float groundRepulsion,
                   float groundFriction, float groundAbsorption, float groundHeight);

    // Frees the masses, the springs and both arrays. A second call does nothing.
    void dispose() override;
    // Adds every spring's force, then gravity, air friction and ground contact to every mass.
    void applyForces() override;
    // Advances every mass, then moves the anchor and puts mass 0 on it.
    void integrate(float dt) override;

    // The anchor's velocity from the next integration on.
    void setAnchorVelocity(SimVector v) { anchorVelocity = v; }
};
