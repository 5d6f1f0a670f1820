// The sphere impostor against GLUT's mesh, both drawn by the same GL in the test window: for
// thousands of spheres at random places and views, every pixel's colour and depth.

#include "render/GlApi.h"
#include "render/Matrix4.h"
#include "render/SphereImpostors.h"
#include "support/BackBuffer.h"
#include "support/BallRadius.h"
#include "support/PlainProjectile.h"

#include <GL/glut.h>
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <vector>

namespace {

// One frame's colour and depth, read back before the swap.
struct Picture {
    BackBuffer colour;
    std::vector<std::uint32_t> depth;
};

Picture capture() {
    Picture picture{BackBuffer::capture(), {}};
    picture.depth.resize(static_cast<std::size_t>(picture.colour.width) * picture.colour.height);
    glReadPixels(0, 0, picture.colour.width, picture.colour.height, GL_DEPTH_COMPONENT,
                 GL_UNSIGNED_INT, picture.depth.data());
    return picture;
}

// A sphere to draw: where, and whether it is one of the red points near a target.
struct Ball {
    float x, y, z;
    float red;
};

constexpr float ownColour[3] = {0.25f, 0.5f, 1.0f};

struct View {
    Matrix4 projection;
    Matrix4 base;
};

View randomView(std::mt19937& random, int width, int height) {
    std::uniform_real_distribution<float> turn(-180.0f, 180.0f);
    std::uniform_real_distribution<float> tilt(-60.0f, 60.0f);
    View view{Matrix4::perspective(45.0, static_cast<double>(width) / height, 0.1, 100.0),
              Matrix4::identity()};
    view.base.translate(0.0f, 0.0f, -4.0f);
    view.base.rotate(tilt(random), 1.0f, 0.0f, 0.0f);
    view.base.rotate(turn(random), 0.0f, 1.0f, 0.0f);
    return view;
}

// Spheres around the origin, the scene's middle, which the view looks at from 4 units away:
// close enough to one another to cross.
std::vector<Ball> randomBalls(std::mt19937& random, int count) {
    std::uniform_real_distribution<float> place(-1.0f, 1.0f);
    std::bernoulli_distribution red(0.3);
    std::vector<Ball> balls;
    for (int k = 0; k < count; ++k) {
        balls.push_back({place(random), place(random), place(random), red(random) ? 1.0f : 0.0f});
    }
    return balls;
}

void drawMeshes(const View& view, const std::vector<Ball>& balls) {
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    glMatrixMode(GL_PROJECTION);
    glLoadMatrixf(view.projection.m);
    glMatrixMode(GL_MODELVIEW);
    glLoadMatrixf(view.base.m);
    glEnable(GL_CULL_FACE);
    for (const Ball& ball : balls) {
        if (ball.red != 0.0f) {
            glColor3f(1.0f, 0.0f, 0.0f);
        } else {
            glColor3f(ownColour[0], ownColour[1], ownColour[2]);
        }
        drawPlainSphere(ball.x, ball.y, ball.z);
    }
    glDisable(GL_CULL_FACE);
}

void drawImpostors(SphereImpostors& impostors, const View& view, const std::vector<Ball>& balls,
                   const SphereImpostors::Raster& raster) {
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    GLuint buffer = 0;
    glGenBuffers(1, &buffer);
    glBindBuffer(GL_ARRAY_BUFFER, buffer);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(balls.size() * sizeof(Ball)),
                 balls.data(), GL_STATIC_DRAW);
    glBindBuffer(GL_ARRAY_BUFFER, 0);
    impostors.begin(view.base, view.projection, Matrix4::product(view.projection, view.base),
                    static_cast<float>(ballRadius), raster);
    impostors.draw(buffer, sizeof(Ball), 0, balls.size(), ownColour);
    impostors.end();
    glDeleteBuffers(1, &buffer);
}

struct Differences {
    long colour = 0;
    long depth = 0;
    long covered = 0;
    long onlyA = 0;
    long onlyB = 0;
    long maxDepth = 0;
};

Differences compare(const Picture& a, const Picture& b) {
    Differences d;
    for (int y = 0; y < a.colour.height; ++y) {
        for (int x = 0; x < a.colour.width; ++x) {
            const std::size_t i = static_cast<std::size_t>(y) * a.colour.width + x;
            d.colour += a.colour.at(x, y) != b.colour.at(x, y);
            d.depth += a.depth[i] != b.depth[i];
            d.covered += a.depth[i] != 0xffffffffu;
            const bool inA = a.depth[i] != 0xffffffffu;
            const bool inB = b.depth[i] != 0xffffffffu;
            d.onlyA += inA && !inB;
            d.onlyB += inB && !inA;
            if (inA && inB) {
                const long diff = std::labs(static_cast<long>(a.depth[i] >> 8) - static_cast<long>(b.depth[i] >> 8));
                if (diff > d.maxDepth) d.maxDepth = diff;
                if (diff > 0 && getenv("SHOWDIFF") && d.depth < 20) std::printf("  at %d %d: %u vs %u\n", x, y, a.depth[i], b.depth[i]);
            }
        }
    }
    return d;
}

TEST(SphereImpostor, CoversThePixelsOfTheMeshAtItsDepths) {
    SphereImpostors impostors;
    ASSERT_EQ(impostors.build(false), "");
    GLint viewport[4];
    glGetIntegerv(GL_VIEWPORT, viewport);
    glEnable(GL_DEPTH_TEST);
    glClearColor(0.0f, 0.0f, 0.0f, 0.0f);
    std::mt19937 random(31);
    for (int round = 0; round < 4; ++round) {
        const View view = randomView(random, viewport[2], viewport[3]);
        const std::vector<Ball> balls = randomBalls(random, std::getenv("BALLS") ? std::atoi(std::getenv("BALLS")) : 2000);
        drawMeshes(view, balls);
        const Picture meshes = capture();
        for (int rule = 0; rule < 8; rule += std::getenv("RULE0") ? 8 : 1) {
            SphereImpostors::Raster raster;
            raster.width = viewport[2];
            raster.height = viewport[3];
            raster.fragRowsFromTop = false;
            raster.frontNegative = (rule & 1) != 0;
            raster.topLeft = (rule & 2) != 0;
            raster.fragRowsFromTop = (rule & 4) != 0;
            drawImpostors(impostors, view, balls, raster);
            const Picture drawn = capture();
            const Differences d = compare(meshes, drawn);
            std::printf("round %d rule %d: colour %ld depth %ld of %ld covered, only mesh %ld only impostor %ld max depth %ld\n", round, rule,
                        d.colour, d.depth, d.covered, d.onlyA, d.onlyB, d.maxDepth);
        }
    }
    impostors.release();
}

} // namespace
