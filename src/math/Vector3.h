#pragma once

#include "math/SumOfProducts.h"

#include <cmath>

// The scene's three-component float vector: positions, velocities, targets and the gizmo's tip.
class Vector3 {
  public:
    float x;
    float y;
    float z;

    // Leaves the components unset; in static storage they start at zero.
    Vector3() = default;
    // Stores the three components.
    Vector3(float x, float y, float z) : x(x), y(y), z(z) {}

    // Scales every component by s in place.
    Vector3& operator*=(float s) {
        x = x * s;
        y = y * s;
        z = z * s;
        return *this;
    }

    // Returns a copy scaled by s.
    Vector3 operator*(float s) const { return Vector3(x * s, y * s, z * s); }

    // Adds b component by component; a += a doubles a because each component of b is read
    // before the same component of the target is written.
    Vector3& operator+=(const Vector3& b) {
        x = x + b.x;
        y = y + b.y;
        z = z + b.z;
        return *this;
    }

    // The dot product, summed in double and rounded to float once.
    float dot(const Vector3& b) const { return sumOfProducts(x, b.x, y, b.y, z, b.z); }

    // Scales to unit length; a vector whose float squared length is zero or NaN is left as it is.
    void normalize() {
        const float squared = sumOfProducts(x, x, y, y, z, z);
        if (!(squared > 0.0f)) {
            return;
        }
        const float len = static_cast<float>(std::sqrt(static_cast<double>(squared)));
        const float inv = 1.0f / len;
        x = x * inv;
        y = y * inv;
        z = z * inv;
    }
};

// The length of a: the square root of its float squared length, taken in double.
inline float length(const Vector3& a) {
    return static_cast<float>(
        std::sqrt(static_cast<double>(sumOfProducts(a.x, a.x, a.y, a.y, a.z, a.z))));
}

// The distance between a and b; each difference is rounded to float before it is squared.
inline float distance(const Vector3& a, const Vector3& b) {
    return length(Vector3(a.x - b.x, a.y - b.y, a.z - b.z));
}
