#include "physics/SpringLink.h"

void SpringLink::exertForces() {
    const SimVector d = massA->position - massB->position;
    const float r = d.length();
    SimVector f;
    // Two ends at one point have no direction; the spring term is left out rather than
    // divided by zero. A NaN length still enters, so a broken state stays visible.
    if (r != 0.0f) {
        const float stretch = r - restLength;
        f += ((d / r) * stretch) * (-stiffness);
    }
    f += (-(massA->velocity - massB->velocity)) * damping;
    massA->addForce(f);
    massB->addForce(-f);
}
