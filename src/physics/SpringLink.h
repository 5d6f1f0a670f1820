#pragma once

#include "physics/PointMass.h"

// A damped spring between two point masses that it does not own.
class SpringLink {
  public:
    PointMass* massA;
    PointMass* massB;
    float stiffness;
    float restLength;
    float damping;

    // Joins massA and massB with the given spring constant, natural length and damping.
    SpringLink(PointMass* massA, PointMass* massB, float stiffness, float restLength, float damping)
        : massA(massA), massB(massB), stiffness(stiffness), restLength(restLength),
          damping(damping) {}

    // Adds the spring and damping force to massA and its opposite to massB.
    void exertForces();
};
