#include "app/Camera.h"

float cameraDistance = 15.0f;
float cameraPanX = 0.0f;
float cameraPanY = -2.0f;
float cameraPitch = 0.0f;
float cameraYaw = 0.001f;
