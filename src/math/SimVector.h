#pragma once

#include "math/SumOfProducts.h"

#include <cmath>

// The rope physics' own three-component float vector; every operand is taken by value.
class SimVector {
  public:
    float x = 0.0f;
    float y = 0.0f;
    float z = 0.0f;

    // (0, 0, 0): force accumulators, positions and velocities rely on starting at zero.
    SimVector() = default;
    // Stores the three components.
    SimVector(float x, float y, float z) : x(x), y(y), z(z) {}
    SimVector(const SimVector&) = default;

    // Copies b into this vector.
    SimVector& operator=(SimVector b) {
        x = b.x;
        y = b.y;
        z = b.z;
        return *this;
    }

    // Adds b component by component; b is a copy, so a += a doubles a.
    SimVector& operator+=(SimVector b) {
        x = x + b.x;
        y = y + b.y;
        z = z + b.z;
        return *this;
    }

    // Returns the component-wise difference.
    SimVector operator-(SimVector b) const { return SimVector(x - b.x, y - b.y, z - b.z); }

    // Returns a copy scaled by s.
    SimVector operator*(float s) const { return SimVector(x * s, y * s, z * s); }

    // Returns a copy with every component truly divided by s (not multiplied by 1 / s).
    SimVector operator/(float s) const { return SimVector(x / s, y / s, z / s); }

    // Returns the negated copy.
    SimVector operator-() const { return SimVector(-x, -y, -z); }

    // The length: the squares summed in double, rounded to float, then the root taken in double.
    float length() const {
        const float squared = sumOfProducts(x, x, y, y, z, z);
        return static_cast<float>(std::sqrt(static_cast<double>(squared)));
    }
};
