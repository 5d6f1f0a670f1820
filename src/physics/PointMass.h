#pragma once

#include "math/SimVector.h"

// A point with a mass, a position, a velocity and the sum of the forces applied to it.
class PointMass {
  public:
    float mass;
    SimVector position;
    SimVector velocity;
    SimVector force;

    // A point of the given mass at the origin, at rest, with no force.
    explicit PointMass(float mass) : mass(mass) {}

    // Sets the accumulated force to exactly (0, 0, 0), whatever it held.
    void clearForce() {
        force.x = 0.0f;
        force.y = 0.0f;
        force.z = 0.0f;
    }

    // Adds f to the accumulated force.
    void addForce(SimVector f) { force += f; }

    // Moves the point through one time step of dt seconds under the accumulated force.
    void advance(float dt) {
        // Semi-implicit Euler: the velocity is updated first and the new velocity moves the
        // point. It stays stable for the stiff rope springs at the step lengths the scene uses.
        const SimVector acceleration = force / mass;
        velocity += acceleration * dt;
        position += velocity * dt;
    }
};
