#include "physics/RopeSimulation.h"

RopeSimulation::RopeSimulation(int massCount, float mass, float stiffness, float restLength,
                               float damping, SimVector gravity, float airFriction,
                               float groundRepulsion, float groundFriction, float groundAbsorption,
                               float groundHeight)
    : Simulation(massCount, mass), springs(nullptr), gravity(gravity),
      groundRepulsion(groundRepulsion), groundFriction(groundFriction),
      groundAbsorption(groundAbsorption), groundHeight(groundHeight), airFriction(airFriction) {
    for (int i = 0; i < massCount; ++i) {
        masses[i]->position = SimVector(static_cast<float>(i) * restLength, 0.0f, 0.0f);
    }
    const int springCount = massCount - 1;
    int built = 0;
    try {
        // With no mass the count is -1, and the array allocation fails.
        springs = new SpringLink*[springCount];
        for (; built < springCount; ++built) {
            springs[built] =
                new SpringLink(masses[built], masses[built + 1], stiffness, restLength, damping);
        }
    } catch (...) {
        // The failure still propagates; what was already built is given back first, since a
        // constructor that does not complete leaves nobody to call dispose.
        for (int i = 0; i < built; ++i) {
            delete springs[i];
        }
        delete[] springs;
        springs = nullptr;
        Simulation::dispose();
        throw;
    }
}

void RopeSimulation::dispose() {
    Simulation::dispose();
    if (springs != nullptr) {
        for (int i = 0; i < massCount - 1; ++i) {
            delete springs[i];
            springs[i] = nullptr;
        }
    }
    delete[] springs;
    springs = nullptr;
}

void RopeSimulation::applyForces() {
    // Every spring first, then the per-mass forces: the order of the float sums is fixed, so
    // a run is reproducible bit for bit.
    for (int i = 0; i < massCount - 1; ++i) {
        springs[i]->exertForces();
    }
    for (int i = 0; i < massCount; ++i) {
        PointMass* m = masses[i];
        m->addForce(gravity * m->mass);
        m->addForce((-m->velocity) * airFriction);
        if (m->position.y < groundHeight) {
            SimVector sliding = m->velocity;
            sliding.y = 0.0f;
            m->addForce((-sliding) * groundFriction);

            SimVector falling = m->velocity;
            falling.x = 0.0f;
            falling.z = 0.0f;
            // Only a mass moving into the ground is braked; one rising out of it is not held.
            if (falling.y < 0.0f) {
                m->addForce((-falling) * groundAbsorption);
            }

            const float depth = groundHeight - m->position.y;
            m->addForce(SimVector(0.0f, groundRepulsion, 0.0f) * depth);
        }
    }
}

void RopeSimulation::integrate(float dt) {
    Simulation::integrate(dt);
    anchorPosition += anchorVelocity * dt;
    if (anchorPosition.y < groundHeight) {
        anchorPosition.y = groundHeight;
        anchorVelocity.y = 0.0f;
    }
    // The anchor is driven, not free: whatever the integration made of mass 0 is replaced.
    masses[0]->position = anchorPosition;
    masses[0]->velocity = anchorVelocity;
}
