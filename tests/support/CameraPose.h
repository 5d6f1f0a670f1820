#pragma once

#include "app/Camera.h"
#include "ballistics/TrailPoint.h"

#include <cmath>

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

// A pose with the eye on the line from `from` through `to`, looking along it, with `from` on the
// near plane, distance in front of the eye.
inline CameraPose lookingAlong(const TrailPoint& from, const TrailPoint& to, double distance) {
    constexpr double degreesPerRadian = 57.29577951308232;
    double d[3] = {static_cast<double>(to.x) - from.x, static_cast<double>(to.y) - from.y,
                   static_cast<double>(to.z) - from.z};
    const double length = std::sqrt(d[0] * d[0] + d[1] * d[1] + d[2] * d[2]);
    for (double& c : d) {
        c /= length;
    }
    // The frame turns by yaw about y, then by pitch about x; the line of sight is then -z.
    const double pitch = std::asin(-d[1]);
    const double yaw = std::atan2(d[0], -d[2]);
    const double eye[3] = {from.x - distance * d[0], from.y - distance * d[1],
                           from.z - distance * d[2]};
    const double x1 = std::cos(yaw) * eye[0] + std::sin(yaw) * eye[2];
    const double z1 = -std::sin(yaw) * eye[0] + std::cos(yaw) * eye[2];
    const double y2 = std::cos(pitch) * eye[1] - std::sin(pitch) * z1;
    const double z2 = std::sin(pitch) * eye[1] + std::cos(pitch) * z1;
    return CameraPose{static_cast<float>(z2), static_cast<float>(-x1), static_cast<float>(-y2),
                      static_cast<float>(pitch * degreesPerRadian),
                      static_cast<float>(yaw * degreesPerRadian)};
}
