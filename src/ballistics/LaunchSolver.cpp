#include "ballistics/LaunchSolver.h"

#include "ballistics/Gravity.h"

#include <cmath>

namespace {

constexpr double pi = 3.141592653589793;          // radians in a half turn
constexpr double halfTurnDegrees = 180.0;         // degrees in a half turn
constexpr double ballisticFactor = 2.0;           // the 2 of 2 v^2 cos^2 in the ballistic equation
constexpr float referenceDirectionLength = 10.0f; // length of the +x reference before normalising

// The library functions in float form: computed in double, rounded to float once.
float floatCos(float radians) {
    return static_cast<float>(std::cos(static_cast<double>(radians)));
}
float floatSin(float radians) {
    return static_cast<float>(std::sin(static_cast<double>(radians)));
}
float floatTan(float radians) {
    return static_cast<float>(std::tan(static_cast<double>(radians)));
}
float floatAcos(float value) {
    return static_cast<float>(std::acos(static_cast<double>(value)));
}
float floatSqrt(float value) {
    return static_cast<float>(std::sqrt(static_cast<double>(value)));
}

} // namespace

float degToRad(float degrees) {
    return static_cast<float>((static_cast<double>(degrees) * pi) / halfTurnDegrees);
}

float radToDeg(float radians) {
    return static_cast<float>((static_cast<double>(radians) * halfTurnDegrees) / pi);
}

Vector3 launchVelocity(Vector3 start, Vector3 target, float angleDegrees) {
    const float dy = target.y - start.y;
    const float d = length(Vector3(target.x - start.x, 0.0f, target.z - start.z));
    const float c = floatCos(degToRad(angleDegrees));
    const float t = floatTan(degToRad(angleDegrees));

    // The ballistic equation dy = d tan(a) - g d^2 / (2 v^2 cos^2(a)) solved for v^2, in double
    // and rounded once. No case is singled out: a target at the start gives 0/0, one on the
    // launch line a division by zero, one above it a negative square.
    const double numerator =
        (static_cast<double>(d) * static_cast<double>(d)) * static_cast<double>(gravity);
    const double denominator =
        ((static_cast<double>(c) * ballisticFactor) * static_cast<double>(c)) *
        ((static_cast<double>(d) * static_cast<double>(t)) - static_cast<double>(dy));
    const float q = static_cast<float>(numerator / denominator);
    const float v = floatSqrt(q);

    float vx = floatCos(degToRad(angleDegrees)) * v;
    const float vy = floatSin(degToRad(angleDegrees)) * v;
    if (target.x < start.x) {
        vx = -vx;
    }
    Vector3 result(vx, vy, 0.0f);

    // != is also true for a NaN difference, which then flows into every component.
    if (target.z != start.z) {
        const float dx = target.x - start.x;
        const float dz = target.z - start.z;
        // The horizontal direction is carried as (dx, dz) in the first two components.
        Vector3 toTarget(dx, dz, 0.0f);
        toTarget.normalize();
        Vector3 reference(referenceDirectionLength, 0.0f, 0.0f);
        reference.normalize();
        float theta = radToDeg(floatAcos(reference.dot(toTarget)));
        if (dz > 0.0f) {
            theta = -theta;
        }
        if (dx < 0.0f) {
            theta = static_cast<float>(static_cast<double>(theta) + halfTurnDegrees);
        }
        // z first: both turned components are taken from the unturned vx.
        result.z = static_cast<float>(
            -(static_cast<double>(floatSin(degToRad(theta))) * static_cast<double>(vx)));
        result.x = floatCos(degToRad(theta)) * vx;
    }
    return result;
}
