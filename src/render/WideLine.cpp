#include "render/WideLine.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace {

// A point in the window, in the coordinates where the rule is worked out: pixels from the left
// edge and down from the top edge, as the rasteriser of Mesa, whose lines these must match,
// addresses a window's pixels; z is the depth.
struct WindowPoint {
    float x, y, z;
};

// The viewport's transform from normalised device coordinates to the window and back.
struct WindowTransform {
    float scale[3];
    float offset[3];

    WindowTransform(int width, int height) {
        const float halfWidth = 0.5f * static_cast<float>(width);
        const float halfHeight = 0.5f * static_cast<float>(height);
        // y turned over: the window counts rows from its top, normalised coordinates upwards.
        scale[0] = halfWidth;
        scale[1] = -halfHeight;
        scale[2] = 0.5f;
        offset[0] = halfWidth;
        offset[1] = static_cast<float>(height) - halfHeight;
        offset[2] = 0.5f;
    }

    WindowPoint toWindow(const ClipPoint& p) const {
        const float overW = 1.0f / p.w;
        return {p.x * overW * scale[0] + offset[0], p.y * overW * scale[1] + offset[1],
                p.z * overW * scale[2] + offset[2]};
    }

    void toDevice(const WindowPoint& p, float out[3]) const {
        out[0] = (p.x - offset[0]) / scale[0];
        out[1] = (p.y - offset[1]) / scale[1];
        out[2] = (p.z - offset[2]) / scale[2];
    }
};

// The planes of the view volume (right, left, top, bottom, near, far), each positive inside.
constexpr float viewVolume[6][4] = {{-1, 0, 0, 1}, {1, 0, 0, 1}, {0, -1, 0, 1},
                                    {0, 1, 0, 1},  {0, 0, 1, 1}, {0, 0, -1, 1}};

// The signed distance of p from a plane, summed over all four coordinates as GL's clipper sums
// them.
float distanceFrom(const float plane[4], const ClipPoint& p) {
    return p.x * plane[0] + p.y * plane[1] + p.z * plane[2] + p.w * plane[3];
}

// out moved the fraction t of the way towards in.
ClipPoint between(float t, const ClipPoint& out, const ClipPoint& in) {
    return {out.x + t * (in.x - out.x), out.y + t * (in.y - out.y), out.z + t * (in.z - out.z),
            out.w + t * (in.w - out.w)};
}

bool atOrAbove(float x) {
    return x >= 0;
}

float fraction(float f) {
    return f - std::floor(f);
}

} // namespace

bool clipToViewVolume(ClipPoint& a, ClipPoint& b) {
    float ta = 0.0f;
    float tb = 0.0f;
    bool aOutside = false;
    bool bOutside = false;
    for (const float* plane : viewVolume) {
        const float da = distanceFrom(plane, a);
        const float db = distanceFrom(plane, b);
        if (!std::isfinite(da) || !std::isfinite(db)) {
            return false;
        }
        if (db < 0.0f) {
            tb = std::max(tb, db / (db - da));
            bOutside = true;
        }
        if (da < 0.0f) {
            ta = std::max(ta, da / (da - db));
            aOutside = true;
        }
        if (ta + tb >= 1.0f) {
            return false;
        }
    }
    const ClipPoint originalA = a;
    if (aOutside) {
        a = between(ta, a, b);
    }
    if (bOutside) {
        b = between(tb, b, originalA);
    }
    return true;
}

bool wideLineCorners(const ClipPoint& a, const ClipPoint& b, float width, int viewportWidth,
                     int viewportHeight, float corners[4][3]) {
    const WindowTransform window(viewportWidth, viewportHeight);
    WindowPoint v1 = window.toWindow(a);
    WindowPoint v2 = window.toWindow(b);
    float dx = v1.x - v2.x;
    float dy = v1.y - v2.y;
    if (dx * dx + dy * dy == 0.0f) {
        return false;
    }
    // The width is a whole number of pixels, half of it on either side.
    const float halfWidth = static_cast<float>(std::lround(std::max(1.0f, width))) * 0.5f;

    // Where each end lies in its pixel, from the pixel's centre.
    float x1diff = v1.x - std::floor(v1.x) - 0.5f;
    float y1diff = v1.y - std::floor(v1.y) - 0.5f;
    float x2diff = v2.x - std::floor(v2.x) - 0.5f;
    float y2diff = v2.y - std::floor(v2.y) - 0.5f;
    float xOffset = 0.0f;
    float yOffset = 0.0f;
    float xOffsetEnd = 0.0f;
    float yOffsetEnd = 0.0f;
    const bool xMajor = std::fabs(dx) >= std::fabs(dy);

    // The diamond-exit rule: a one-pixel line covers its first end's pixel when it leaves that
    // pixel's diamond, and not its last end's pixel unless it leaves that one's too. Where the
    // parallelogram's ends would decide otherwise, they are moved by half a pixel.
    if (xMajor) {
        const float dydx = dy / dx;
        if (y2diff == -0.5f && dy < 0) {
            y2diff = 0.5f;
        }
        bool drawStart;
        if (std::fabs(x1diff) + std::fabs(y1diff) < 0.5f) {
            drawStart = true;
        } else if (atOrAbove(x1diff) == atOrAbove(-dx)) {
            drawStart = false;
        } else if (atOrAbove(-y1diff) != atOrAbove(dy)) {
            drawStart = true;
        } else {
            const float crossing = fraction(v1.y) + x1diff * dydx;
            drawStart = crossing < 1.0f && crossing > 0.0f;
        }
        bool drawEnd;
        if (std::fabs(x2diff) + std::fabs(y2diff) < 0.5f) {
            drawEnd = false;
        } else if (atOrAbove(x2diff) != atOrAbove(-dx)) {
            drawEnd = false;
        } else if (atOrAbove(-y2diff) == atOrAbove(dy)) {
            drawEnd = true;
        } else {
            const float crossing = fraction(v2.y) + x2diff * dydx;
            drawEnd = crossing < 1.0f && crossing > 0.0f;
        }
        const bool drawsStart = atOrAbove(-x1diff) != atOrAbove(dx);
        const bool drawsEnd = (atOrAbove(x2diff) == atOrAbove(-dx)) || x2diff == 0;
        if (dx < 0) {
            std::swap(v1, v2);
            dx = -dx;
            dy = -dy;
            if (drawsStart != drawStart) {
                xOffsetEnd = static_cast<float>(-x1diff - 0.5);
                yOffsetEnd = xOffsetEnd * dydx;
            }
            if (drawsEnd != drawEnd) {
                xOffset = static_cast<float>(-x2diff - 0.5);
                yOffset = xOffset * dydx;
            }
        } else {
            if (drawsStart != drawStart) {
                xOffset = static_cast<float>(-x1diff + 0.5);
                yOffset = xOffset * dydx;
            }
            if (drawsEnd != drawEnd) {
                xOffsetEnd = static_cast<float>(-x2diff + 0.5);
                yOffsetEnd = xOffsetEnd * dydx;
            }
        }
    } else {
        const float dxdy = dx / dy;
        if (x2diff == -0.5f && dx < 0) {
            x2diff = 0.5f;
        }
        bool drawStart;
        if (std::fabs(x1diff) + std::fabs(y1diff) < 0.5f) {
            drawStart = true;
        } else if (atOrAbove(-y1diff) == atOrAbove(dy)) {
            drawStart = false;
        } else if (atOrAbove(x1diff) != atOrAbove(-dx)) {
            drawStart = true;
        } else {
            const float crossing = fraction(v1.x) + y1diff * dxdy;
            drawStart = crossing < 1.0f && crossing > 0.0f;
        }
        bool drawEnd;
        if (std::fabs(x2diff) + std::fabs(y2diff) < 0.5f) {
            drawEnd = false;
        } else if (atOrAbove(-y2diff) != atOrAbove(dy)) {
            drawEnd = false;
        } else if (atOrAbove(x2diff) == atOrAbove(-dx)) {
            drawEnd = true;
        } else {
            const float crossing = fraction(v2.x) + y2diff * dxdy;
            drawEnd = crossing < 1.0f && crossing >= 0.0f;
        }
        const bool drawsStart = atOrAbove(y1diff) == atOrAbove(dy);
        const bool drawsEnd = (atOrAbove(-y2diff) == atOrAbove(dy)) || y2diff == 0;
        if (dy > 0) {
            std::swap(v1, v2);
            dx = -dx;
            dy = -dy;
            if (drawsStart != drawStart) {
                yOffsetEnd = static_cast<float>(-y1diff + 0.5);
                xOffsetEnd = yOffsetEnd * dxdy;
            }
            if (drawsEnd != drawEnd) {
                yOffset = static_cast<float>(-y2diff + 0.5);
                xOffset = yOffset * dxdy;
            }
        } else {
            if (drawsStart != drawStart) {
                yOffset = static_cast<float>(-y1diff - 0.5);
                xOffset = yOffset * dxdy;
            }
            if (drawsEnd != drawEnd) {
                yOffsetEnd = static_cast<float>(-y2diff - 0.5);
                xOffsetEnd = yOffsetEnd * dxdy;
            }
        }
    }

    // The ends moved along the line; the depth follows the major axis, as GL interpolates it
    // along a wide line, so an end that stays keeps its own.
    const float slope = xMajor ? (v2.z - v1.z) / (v2.x - v1.x) : (v2.z - v1.z) / (v2.y - v1.y);
    const WindowPoint start{v1.x + xOffset, v1.y + yOffset,
                            v1.z + (xMajor ? xOffset : yOffset) * slope};
    const WindowPoint end{v2.x + xOffsetEnd, v2.y + yOffsetEnd,
                          v2.z + (xMajor ? xOffsetEnd : yOffsetEnd) * slope};
    WindowPoint quad[4];
    if (xMajor) {
        quad[0] = {start.x, start.y - halfWidth, start.z};
        quad[1] = {end.x, end.y - halfWidth, end.z};
        quad[2] = {end.x, end.y + halfWidth, end.z};
        quad[3] = {start.x, start.y + halfWidth, start.z};
    } else {
        quad[0] = {start.x - halfWidth, start.y, start.z};
        quad[1] = {end.x - halfWidth, end.y, end.z};
        quad[2] = {end.x + halfWidth, end.y, end.z};
        quad[3] = {start.x + halfWidth, start.y, start.z};
    }
    for (int k = 0; k < 4; ++k) {
        window.toDevice(quad[k], corners[k]);
    }
    return true;
}
