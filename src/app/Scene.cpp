#include "app/Scene.h"

// Definition order is construction order.
Vector3 launchOrigin;
IntervalTimer ropeTimer;
VectorGizmo aimGizmo;
