#include "app/Scene.h"

// Definition order is construction order.
Projectile projectiles[projectileCount];
Vector3 launchOrigin;
IntervalTimer ropeTimer;
VectorGizmo aimGizmo;
