#pragma once

#include "physics/PointMass.h"

// A set of equal point masses advanced by a fixed step: clear the forces, apply the model's
// forces, integrate. Models derive from it and override the phases.
//
// There is deliberately no virtual destructor and the destructor releases nothing: dispose()
// is the only release, and nothing ever deletes a simulation through a base pointer.
class Simulation {
  public:
    int massCount;
    PointMass** masses;

    // Builds massCount masses of the given mass, at the origin and at rest. A negative count
    // fails with the standard allocation failure.
    Simulation(int massCount, float mass);
    Simulation(const Simulation&) = delete;
    Simulation& operator=(const Simulation&) = delete;

    // Frees every mass and the mass array; massCount keeps its value. A second call does nothing.
    virtual void dispose();
    // Clears the force of every mass.
    virtual void resetForces();
    // Adds the model's forces; the plain simulation has none.
    virtual void applyForces();
    // Advances every mass by dt seconds.
    virtual void integrate(float dt);
    // One whole step of dt seconds: resetForces, applyForces, integrate, each through the
    // virtual interface.
    virtual void step(float dt);

    // The mass at index, or null when index is outside 0 to massCount - 1.
    PointMass* massAt(int index) const;
};
