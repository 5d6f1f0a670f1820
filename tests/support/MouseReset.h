#pragma once

#include "app/Camera.h"
#include "support/CameraPose.h"

// Puts the camera back to its start-up pose and the mouse back to no button held at (0, 0).
inline void resetCameraAndMouse() {
    applyPose(defaultPose);
    lastMouseX = 0;
    lastMouseY = 0;
    rotateDrag = false;
    panDrag = false;
    zoomDrag = false;
}
