#include "render/ImpostorFit.h"
#include "render/Matrix4.h"
#include "render/ViewFrustum.h"
#include "support/BallRadius.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace {

constexpr int width = 1680; // the program's window, in pixels
constexpr int height = 1050;

// The program's perspective from an eye 4 units back from the origin, looking down -z.
struct Eye {
    Matrix4 projection =
        Matrix4::perspective(45.0, static_cast<double>(width) / height, 0.1, 100.0);
    Matrix4 base = Matrix4::identity();
    Matrix4 linear;
    ViewFrustum frustum;

    Eye() {
        base.translate(0.0f, 0.0f, -4.0f);
        linear = Matrix4::product(projection, base);
        frustum = ViewFrustum::fromMatrices(base, projection);
    }
};

// x at the right edge of the view at distance from the eye: tan(22.5 degrees) times the aspect.
float edgeX(float distance) {
    return distance * 0.41421356f * static_cast<float>(width) / static_cast<float>(height);
}

struct FitCase {
    const char* name;
    float x, y, z;
    bool fits;
};

TEST(ImpostorFit, DrawsAsImpostorsOnlySmallSpheresWhollyInView) {
    const Eye eye;
    const ImpostorFit fit(eye.linear, eye.frustum, width, height);
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const FitCase cases[] = {
        {"in the middle of the view", 0.0f, 0.0f, 0.0f, true},
        {"far off, a pixel or two across", 0.0f, 0.0f, -90.0f, true},
        {"just inside the right edge", edgeX(4.0f) - 0.08f, 0.0f, 0.0f, true},
        {"across the right edge", edgeX(4.0f) - 0.02f, 0.0f, 0.0f, false},
        {"out of view", edgeX(4.0f) + 1.0f, 0.0f, 0.0f, false},
        {"across the near plane", 0.0f, 0.0f, 3.92f, false},
        {"beyond the near plane but too large on screen", 0.0f, 0.0f, 3.5f, false},
        {"across the far plane", 0.0f, 0.0f, -95.98f, false},
        {"at no place", nan, 0.0f, 0.0f, false},
    };
    for (const FitCase& c : cases) {
        EXPECT_EQ(fit.fits(c.x, c.y, c.z, ballRadius), c.fits) << c.name;
    }
}

// A sphere that fits is drawn into a sprite no larger than the impostor takes: at the nearest
// distance that fits, the sphere's image is still well under the largest sprite.
TEST(ImpostorFit, KeepsTheSphereWithinTheLargestSprite) {
    const Eye eye;
    const ImpostorFit fit(eye.linear, eye.frustum, width, height);
    float z = 3.0f;
    while (!fit.fits(0.0f, 0.0f, z, ballRadius)) {
        z -= 0.01f;
    }
    // Pixels per scene unit at the sphere's distance from the eye, across the window's height.
    const double distance = 4.0 - static_cast<double>(z);
    const double across = 2.0 * ballRadius / distance * (height / 2.0) / 0.41421356;
    EXPECT_LT(across, ImpostorFit::largestSprite - 4.0);
    EXPECT_GT(across, ImpostorFit::largestSprite / 2.0);
}

} // namespace
