#pragma once

// a0 b0 + a1 b1 + a2 b2, added left to right in double and rounded to float once: how every dot
// product and squared length of the system is formed, so that no partial sum rounds to float.
inline float sumOfProducts(float a0, float b0, float a1, float b1, float a2, float b2) {
    return static_cast<float>((static_cast<double>(a0) * static_cast<double>(b0) +
                               static_cast<double>(a1) * static_cast<double>(b1)) +
                              static_cast<double>(a2) * static_cast<double>(b2));
}
