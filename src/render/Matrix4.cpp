#include "render/Matrix4.h"

#include <cmath>

namespace {

constexpr double pi = 3.14159265358979323846;
constexpr double halfTurnDegrees = 180.0;
// Mesa takes an axis this short for no axis at all.
constexpr float shortestAxis = 1.0e-4f;

// Element (row, column) of a matrix stored by columns.
float& at(float* m, int row, int column) {
    return m[column * 4 + row];
}
float at(const float* m, int row, int column) {
    return m[column * 4 + row];
}

// a times b into product, which may be a itself. Each element is summed left to right in float,
// with the terms of zeros too, since they decide the signs of zeros and the spread of NaN.
void multiply(float* product, const float* a, const float* b, bool affine) {
    float result[16];
    for (int i = 0; i < 4; ++i) {
        const float ai0 = at(a, i, 0);
        const float ai1 = at(a, i, 1);
        const float ai2 = at(a, i, 2);
        const float ai3 = at(a, i, 3);
        if (affine) {
            if (i == 3) {
                break;
            }
            at(result, i, 0) = ai0 * at(b, 0, 0) + ai1 * at(b, 1, 0) + ai2 * at(b, 2, 0);
            at(result, i, 1) = ai0 * at(b, 0, 1) + ai1 * at(b, 1, 1) + ai2 * at(b, 2, 1);
            at(result, i, 2) = ai0 * at(b, 0, 2) + ai1 * at(b, 1, 2) + ai2 * at(b, 2, 2);
            at(result, i, 3) = ai0 * at(b, 0, 3) + ai1 * at(b, 1, 3) + ai2 * at(b, 2, 3) + ai3;
        } else {
            for (int j = 0; j < 4; ++j) {
                at(result, i, j) = ai0 * at(b, 0, j) + ai1 * at(b, 1, j) + ai2 * at(b, 2, j) +
                                   ai3 * at(b, 3, j);
            }
        }
    }
    if (affine) {
        at(result, 3, 0) = 0.0f;
        at(result, 3, 1) = 0.0f;
        at(result, 3, 2) = 0.0f;
        at(result, 3, 3) = 1.0f;
    }
    for (int k = 0; k < 16; ++k) {
        product[k] = result[k];
    }
}

} // namespace

Matrix4 Matrix4::identity() {
    return Matrix4{{1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1}, true};
}

Matrix4 Matrix4::perspective(double fieldOfViewDegrees, double aspect, double nearDistance,
                             double farDistance) {
    Matrix4 result = identity();
    const double radians = fieldOfViewDegrees / 2 * pi / halfTurnDegrees;
    const double depth = farDistance - nearDistance;
    const double sine = std::sin(radians);
    if (depth == 0 || sine == 0 || aspect == 0) {
        return result;
    }
    const double cotangent = std::cos(radians) / sine;
    double p[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
    p[0] = cotangent / aspect;
    p[5] = cotangent;
    p[10] = -(farDistance + nearDistance) / depth;
    p[11] = -1;
    p[14] = -2 * nearDistance * farDistance / depth;
    p[15] = 0;
    // GL keeps floats: the doubles are rounded before they are multiplied in.
    float rounded[16];
    for (int k = 0; k < 16; ++k) {
        rounded[k] = static_cast<float>(p[k]);
    }
    multiply(result.m, result.m, rounded, false);
    result.affine = false;
    return result;
}

Matrix4 Matrix4::product(const Matrix4& a, const Matrix4& b) {
    Matrix4 result{};
    result.affine = a.affine && b.affine;
    multiply(result.m, a.m, b.m, result.affine);
    return result;
}

void Matrix4::translate(float x, float y, float z) {
    m[12] = m[0] * x + m[4] * y + m[8] * z + m[12];
    m[13] = m[1] * x + m[5] * y + m[9] * z + m[13];
    m[14] = m[2] * x + m[6] * y + m[10] * z + m[14];
    m[15] = m[3] * x + m[7] * y + m[11] * z + m[15];
}

void Matrix4::rotate(float degrees, float x, float y, float z) {
    // GL skips a rotation by no angle altogether, rather than multiplying by an identity, which
    // would change the signs of zeros.
    if (degrees == 0.0f) {
        return;
    }
    // The angle is turned to radians in double, as Mesa does, and the float functions take it.
    const float s = std::sin(static_cast<float>(degrees * pi / halfTurnDegrees));
    const float c = std::cos(static_cast<float>(degrees * pi / halfTurnDegrees));
    Matrix4 r = identity();
    float* rm = r.m;
    // A rotation about one of the axes has its own short form in Mesa, with the signs of the
    // sines taken from the axis's direction.
    if (x == 0.0f && y == 0.0f && z != 0.0f) {
        at(rm, 0, 0) = c;
        at(rm, 1, 1) = c;
        at(rm, 0, 1) = z < 0.0f ? s : -s;
        at(rm, 1, 0) = z < 0.0f ? -s : s;
    } else if (x == 0.0f && y != 0.0f && z == 0.0f) {
        at(rm, 0, 0) = c;
        at(rm, 2, 2) = c;
        at(rm, 0, 2) = y < 0.0f ? -s : s;
        at(rm, 2, 0) = y < 0.0f ? s : -s;
    } else if (x != 0.0f && y == 0.0f && z == 0.0f) {
        at(rm, 1, 1) = c;
        at(rm, 2, 2) = c;
        at(rm, 1, 2) = x < 0.0f ? s : -s;
        at(rm, 2, 1) = x < 0.0f ? -s : s;
    } else if (x == 0.0f && y == 0.0f && z == 0.0f) {
        return;
    } else {
        const float magnitude = std::sqrt(x * x + y * y + z * z);
        if (magnitude <= shortestAxis) {
            return;
        }
        x /= magnitude;
        y /= magnitude;
        z /= magnitude;
        const float xx = x * x;
        const float yy = y * y;
        const float zz = z * z;
        const float xy = x * y;
        const float yz = y * z;
        const float zx = z * x;
        const float xs = x * s;
        const float ys = y * s;
        const float zs = z * s;
        const float oneMinusC = 1.0f - c;
        at(rm, 0, 0) = (oneMinusC * xx) + c;
        at(rm, 0, 1) = (oneMinusC * xy) - zs;
        at(rm, 0, 2) = (oneMinusC * zx) + ys;
        at(rm, 1, 0) = (oneMinusC * xy) + zs;
        at(rm, 1, 1) = (oneMinusC * yy) + c;
        at(rm, 1, 2) = (oneMinusC * yz) - xs;
        at(rm, 2, 0) = (oneMinusC * zx) - ys;
        at(rm, 2, 1) = (oneMinusC * yz) + xs;
        at(rm, 2, 2) = (oneMinusC * zz) + c;
    }
    multiply(m, m, rm, affine);
}

void Matrix4::transformPoint(float x, float y, float z, float out[4]) const {
    for (int row = 0; row < 4; ++row) {
        out[row] = at(m, row, 0) * x + at(m, row, 1) * y + at(m, row, 2) * z + at(m, row, 3);
    }
}
