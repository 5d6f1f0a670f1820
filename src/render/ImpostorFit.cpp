#include "render/ImpostorFit.h"

#include <algorithm>
#include <cmath>

namespace {

double rowLength(const Matrix4& m, int row) {
    double sum = 0.0;
    for (int column = 0; column < 3; ++column) {
        const double e = static_cast<double>(m.m[column * 4 + row]);
        sum += e * e;
    }
    return std::sqrt(sum);
}

} // namespace

ImpostorFit::ImpostorFit(const Matrix4& linear, const ViewFrustum& frustum, int width, int height)
    : frustum(frustum), rowX(rowLength(linear, 0)), rowY(rowLength(linear, 1)),
      rowW(rowLength(linear, 3)), halfWidth(static_cast<double>(width) / 2.0),
      halfHeight(static_cast<double>(height) / 2.0) {
    for (int column = 0; column < 4; ++column) {
        w[column] = static_cast<double>(linear.m[column * 4 + 3]);
    }
}

bool ImpostorFit::fits(float x, float y, float z, double radius) const {
    return frustum.sphereWhollyInside(x, y, z, radius) && fitsInside(x, y, z, radius);
}

bool ImpostorFit::fitsInside(float x, float y, float z, double radius) const {
    // The sprite's size as the vertex shader bounds it: for a centre in view, |cx| <= cw, so
    // the reach in x is at most radius (|rx| + |rw|) / (cw - radius |rw|), and so in y.
    const double centreW = w[0] * static_cast<double>(x) + w[1] * static_cast<double>(y) +
                           w[2] * static_cast<double>(z) + w[3];
    const double nearest = centreW - radius * rowW;
    if (!(nearest > 0.0)) {
        return false;
    }
    const double reach =
        radius / nearest * std::max((rowX + rowW) * halfWidth, (rowY + rowW) * halfHeight);
    // A pixel for the rounding of the vertices and of the sprite, and a pixel more for the
    // float sums between here and the shader.
    return 2.0 * reach + 4.0 <= largestSprite;
}
