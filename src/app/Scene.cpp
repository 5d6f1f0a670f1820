// The scene's global objects. Each belongs to a room of the program and is declared in its
// header, but all are defined here, in one file, because only within one file does the order
// of definition fix the order of construction before main.

#include "app/Fleet.h"
#include "app/RopeScene.h"
#include "app/VectorGizmo.h"

Projectile projectiles[projectileCount];
Vector3 launchOrigin;
IntervalTimer ropeTimer;
VectorGizmo aimGizmo;
RopeSimulation* rope =
    new RopeSimulation(ropeMassCount, ropeMass, ropeStiffness, ropeRestLength, ropeDamping,
                       SimVector(0.0f, ropeGravityY, 0.0f), ropeAirFriction, ropeGroundRepulsion,
                       ropeGroundFriction, ropeGroundAbsorption, ropeGroundHeight);
