// The sphere impostor against GLUT's mesh, both drawn by the same GL in the test window: for
// thousands of spheres at random places and views, every pixel's colour and depth.

#include "render/GlApi.h"
#include "render/ImpostorFit.h"
#include "render/Matrix4.h"
#include "render/SphereImpostors.h"
#include "render/StaticLayer.h"
#include "render/ViewFrustum.h"
#include "support/BallRadius.h"
#include "support/DepthPicture.h"
#include "support/PlainProjectile.h"

#include <GL/glut.h>
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <random>
#include <vector>

namespace {

// A sphere to draw: where, packed as a trail's points are, and whether it is one of the red
// points near a target.
struct Ball {
    float x, y, z;
};
struct Balls {
    std::vector<Ball> places;
    std::vector<bool> red;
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
// close enough to one another to cross, those that the impostor draws.
Balls randomBalls(std::mt19937& random, const View& view, int width, int height, int count) {
    std::uniform_real_distribution<float> place(-1.0f, 1.0f);
    // Runs of each colour, as a trail's are, of a few points each.
    std::bernoulli_distribution turnsRed(0.1);
    std::bernoulli_distribution staysRed(0.7);
    const ViewFrustum frustum = ViewFrustum::fromMatrices(view.base, view.projection);
    const ImpostorFit fit(Matrix4::product(view.projection, view.base), frustum, width, height);
    Balls balls;
    bool red = false;
    while (static_cast<int>(balls.places.size()) < count) {
        const Ball ball{place(random), place(random), place(random)};
        if (fit.fits(ball.x, ball.y, ball.z, ballRadius)) {
            red = red ? staysRed(random) : turnsRed(random);
            balls.places.push_back(ball);
            balls.red.push_back(red);
        }
    }
    return balls;
}

// Spheres along random walks of small steps, as a trail lies where the program draws fast:
// walks of walkLength, each in one colour, with every four from a walk's start within the span
// that the draw list groups.
Balls walkedBalls(std::mt19937& random, const View& view, int width, int height, int count) {
    constexpr int walkLength = 40; // spheres, a multiple of four
    constexpr float longestStep = static_cast<float>(ImpostorFit::groupSpan / 3.0); // scene units
    std::uniform_real_distribution<float> place(-0.8f, 0.8f);
    std::uniform_real_distribution<float> step(0.004f, longestStep);
    std::normal_distribution<float> bend(0.0f, 0.3f);
    std::bernoulli_distribution isRed(0.3);
    const ViewFrustum frustum = ViewFrustum::fromMatrices(view.base, view.projection);
    const ImpostorFit fit(Matrix4::product(view.projection, view.base), frustum, width, height);
    Balls balls;
    while (static_cast<int>(balls.places.size()) < count) {
        Ball at{place(random), place(random), place(random)};
        float dx = bend(random);
        float dy = bend(random);
        float dz = bend(random);
        std::vector<Ball> walk;
        for (int k = 0; k < walkLength && fit.fits(at.x, at.y, at.z, ballRadius); ++k) {
            walk.push_back(at);
            dx += bend(random);
            dy += bend(random);
            dz += bend(random);
            const float length = std::sqrt(dx * dx + dy * dy + dz * dz);
            const float stride = step(random) / length;
            at = {at.x + dx * stride, at.y + dy * stride, at.z + dz * stride};
        }
        if (static_cast<int>(walk.size()) == walkLength) {
            const bool red = isRed(random);
            balls.places.insert(balls.places.end(), walk.begin(), walk.end());
            balls.red.insert(balls.red.end(), walk.size(), red);
        }
    }
    return balls;
}

void drawMeshes(const View& view, const Balls& balls) {
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    glMatrixMode(GL_PROJECTION);
    glLoadMatrixf(view.projection.m);
    glMatrixMode(GL_MODELVIEW);
    glLoadMatrixf(view.base.m);
    glEnable(GL_CULL_FACE);
    for (std::size_t k = 0; k < balls.places.size(); ++k) {
        if (balls.red[k]) {
            glColor3f(1.0f, 0.0f, 0.0f);
        } else {
            glColor3f(ownColour[0], ownColour[1], ownColour[2]);
        }
        drawPlainSphere(balls.places[k].x, balls.places[k].y, balls.places[k].z);
    }
    glDisable(GL_CULL_FACE);
}

// Each run of one colour in one draw, four spheres to a sprite where grouped.
void drawImpostors(SphereImpostors& impostors, const View& view, const Balls& balls,
                   const SphereImpostors::Raster& raster, bool grouped) {
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    GLuint buffer = 0;
    glGenBuffers(1, &buffer);
    glBindBuffer(GL_ARRAY_BUFFER, buffer);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(balls.places.size() * sizeof(Ball)),
                 balls.places.data(), GL_STATIC_DRAW);
    glBindBuffer(GL_ARRAY_BUFFER, 0);
    impostors.begin(view.base, view.projection, Matrix4::product(view.projection, view.base),
                    static_cast<float>(ballRadius), raster);
    const float red[3] = {1.0f, 0.0f, 0.0f};
    for (std::size_t first = 0; first < balls.places.size();) {
        std::size_t end = first + 1;
        while (end < balls.places.size() && balls.red[end] == balls.red[first]) {
            ++end;
        }
        impostors.draw(buffer, sizeof(Ball), first, end - first, balls.red[first] ? red : ownColour,
                       grouped);
        first = end;
    }
    impostors.end();
    glDeleteBuffers(1, &buffer);
}

// Where the spheres are drawn: straight into the window, or into a lasting layer that is then
// copied into it, colour and depth.
enum class Target { window, layer };

using MakeBalls = Balls (*)(std::mt19937&, const View&, int, int, int);

class SphereImpostorTest : public ::testing::TestWithParam<Target> {
  protected:
    void SetUp() override {
        if (!SphereImpostors::repeatsRasteriserOf(
                reinterpret_cast<const char*>(glGetString(GL_VERSION)),
                reinterpret_cast<const char*>(glGetString(GL_RENDERER)))) {
            GTEST_SKIP() << "the impostor repeats the rasterisation of Mesa's llvmpipe only";
        }
        ASSERT_EQ(impostors.build(), "");
        GLint viewport[4];
        glGetIntegerv(GL_VIEWPORT, viewport);
        raster.width = viewport[2];
        raster.height = viewport[3];
        raster.fragRowsFromTop = GetParam() == Target::layer;
        glEnable(GL_DEPTH_TEST);
        glClearColor(0.0f, 0.0f, 0.0f, 0.0f);
    }
    void TearDown() override {
        impostors.release();
        layer.release();
        glDisable(GL_DEPTH_TEST);
    }

    template <typename Draw> DepthPicture drawn(Draw draw) {
        if (GetParam() == Target::layer) {
            EXPECT_TRUE(layer.fit(raster.width, raster.height));
            layer.bind();
            draw();
            layer.copyToWindow();
        } else {
            draw();
        }
        return DepthPicture::capture();
    }

    // Four random views onto 2000 spheres from makeBalls, drawn as the mesh and as impostors (four
    // to a sprite where grouped): every pixel's colour and depth must be the mesh's. The mesh must
    // cover at least leastCovered pixels, leastRed of them red, so that both colours meet.
    void expectThePixelsOfTheMesh(unsigned seed, MakeBalls makeBalls, bool grouped,
                                  int leastCovered, int leastRed) {
        std::mt19937 random(seed);
        for (int round = 0; round < 4; ++round) {
            const View view = randomView(random, raster.width, raster.height);
            const Balls balls = makeBalls(random, view, raster.width, raster.height, 2000);
            const DepthPicture meshes = drawn([&] { drawMeshes(view, balls); });
            EXPECT_GT(meshes.covered(), leastCovered) << "round " << round;
            EXPECT_GT(meshes.colour.count({255, 0, 0}), leastRed) << "round " << round;
            const DepthPicture sprites =
                drawn([&] { drawImpostors(impostors, view, balls, raster, grouped); });
            const DepthPicture::Differences d = meshes.differencesFrom(sprites);
            EXPECT_EQ(d.colour, 0) << "round " << round;
            EXPECT_EQ(d.depth, 0) << "round " << round;
        }
    }

    SphereImpostors impostors;
    SphereImpostors::Raster raster;
    StaticLayer layer;
};

// Random views from every side onto 2000 spheres that cross one another, in two colours: the
// sprites' fragments must find the very pixels of the mesh's front faces, by the rasteriser's
// own fill rule where a pixel centre lies on an edge, and their depths to the bit, which decide
// between crossing spheres of both colours. The spheres cover a good part of the window.
TEST_P(SphereImpostorTest, CoversThePixelsOfTheMeshAtItsDepths) {
    expectThePixelsOfTheMesh(31, randomBalls, false, 100000, 10000);
}

// Walks of spheres a few pixels apart, as dense trails lie, four to a sprite: each pixel must be
// the nearest facet among the four and among the sprites before, to the bit.
TEST_P(SphereImpostorTest, CoversThePixelsOfTheMeshAtItsDepthsFourSpheresToASprite) {
    expectThePixelsOfTheMesh(47, walkedBalls, true, 20000, 2000);
}

INSTANTIATE_TEST_SUITE_P(Targets, SphereImpostorTest,
                         ::testing::Values(Target::window, Target::layer),
                         [](const ::testing::TestParamInfo<Target>& info) {
                             return info.param == Target::window ? "Window" : "LastingLayer";
                         });

} // namespace
