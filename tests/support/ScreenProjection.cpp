/*
 * Works out in plain arithmetic where a world point falls in the window, reading the camera
 * globals afresh at each call.
 */
#include "support/ScreenProjection.h"

#include "app/Camera.h"

#include <cmath>

namespace {

constexpr double pi = 3.14159265358979323846;
constexpr double fieldOfViewDegrees = 45.0;
constexpr double nearPlane = 0.1;
constexpr double farPlane = 100.0;

} // namespace

ScreenPoint projectToScreen(double x, double y, double z, int width, int height) {
    // The frame applies yaw about y, then pitch about x, then the pan, then the distance.
    const double yaw = cameraYaw * pi / 180.0;
    const double x1 = std::cos(yaw) * x + std::sin(yaw) * z;
    const double z1 = -std::sin(yaw) * x + std::cos(yaw) * z;
    const double pitch = cameraPitch * pi / 180.0;
    const double y2 = std::cos(pitch) * y - std::sin(pitch) * z1;
    const double z2 = std::sin(pitch) * y + std::cos(pitch) * z1;
    const double xe = x1 + cameraPanX;
    const double ye = y2 + cameraPanY;
    const double ze = z2 - cameraDistance;

    const double aspect =
        static_cast<double>(width) / static_cast<double>(height == 0 ? 1 : height);
    // Dividing by 360 rather than 180 halves the angle: tan(22.5 degrees) is about 0.414, so f is
    // about 2.414.
    const double f = 1.0 / std::tan(fieldOfViewDegrees * pi / 360.0);
    // The eye looks along negative z, so ze = -10 gives w = 10.
    const double w = -ze;
    ScreenPoint point;
    // Maps -1..1 to pixels: xe = 0 at width 1680 gives 840.
    point.x = (f / aspect * xe / w + 1.0) * 0.5 * width;
    point.y = (f * ye / w + 1.0) * 0.5 * height;
    point.inFront = w > nearPlane && w < farPlane;
    point.depth = w;
    return point;
}
