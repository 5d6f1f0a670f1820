/*
 * Builds, steps and frees an array of separately allocated masses; forces are summed afresh in
 * each step before they move anything.
 */
#include "physics/Simulation.h"

Simulation::Simulation(int massCount, float mass)
    : massCount(massCount), masses(new PointMass*[massCount]) {
    // Declared outside the try so that the handler knows how many masses exist.
    int built = 0;
    try {
        for (; built < massCount; ++built) {
            masses[built] = new PointMass(mass);
        }
    } catch (...) {
        // The failure still propagates; only what was already built is given back first.
        for (int i = 0; i < built; ++i) {
            delete masses[i];
        }
        delete[] masses;
        throw;
    }
}

void Simulation::dispose() {
    if (masses != nullptr) {
        for (int i = 0; i < massCount; ++i) {
            delete masses[i];
            masses[i] = nullptr;
        }
    }
    delete[] masses;
    // Null makes a second call skip the loop, and delete[] on null does nothing.
    masses = nullptr;
}

void Simulation::resetForces() {
    for (int i = 0; i < massCount; ++i) {
        masses[i]->clearForce();
    }
}

void Simulation::applyForces() {}

void Simulation::integrate(float dt) {
    for (int i = 0; i < massCount; ++i) {
        masses[i]->advance(dt);
    }
}

void Simulation::step(float dt) {
    // addForce only accumulates, so without this the last step's forces would count again.
    resetForces();
    applyForces();
    integrate(dt);
}

PointMass* Simulation::massAt(int index) const {
    if (index < 0 || index >= massCount) {
        return nullptr;
    }
    return masses[index];
}
