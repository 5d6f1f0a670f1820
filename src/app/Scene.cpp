#include "app/Scene.h"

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

// Definition order is construction order.
Projectile projectiles[projectileCount];
Vector3 launchOrigin;
IntervalTimer ropeTimer;
VectorGizmo aimGizmo;
RopeSimulation* rope =
    new RopeSimulation(ropeMassCount, ropeMass, ropeStiffness, ropeRestLength, ropeDamping,
                       SimVector(0.0f, ropeGravityY, 0.0f), ropeAirFriction, ropeGroundRepulsion,
                       ropeGroundFriction, ropeGroundAbsorption, ropeGroundHeight);
