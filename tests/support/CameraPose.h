#pragma once

#include "app/Camera.h"

// A value for each of the five camera globals, in their units (scene units and degrees).
struct CameraPose {
    float distance;
    float panX;
    float panY;
    float pitch;
    float yaw;
};

// The program's start-up camera.
constexpr CameraPose defaultPose{15.0f, 0.0f, -2.0f, 0.0f, 0.001f};

// Sets the camera globals to pose.
inline void applyPose(const CameraPose& pose) {
    cameraDistance = pose.distance;
    cameraPanX = pose.panX;
    cameraPanY = pose.panY;
    cameraPitch = pose.pitch;
    cameraYaw = pose.yaw;
}

// Whether the two poses are equal component by component.
inline bool samePose(const CameraPose& a, const CameraPose& b) {
    return a.distance == b.distance && a.panX == b.panX && a.panY == b.panY && a.pitch == b.pitch &&
           a.yaw == b.yaw;
}
