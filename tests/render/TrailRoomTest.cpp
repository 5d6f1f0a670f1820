// The batched back end when GL gives a trail's buffers no more room: GL_OUT_OF_MEMORY on making
// a new block of points. The test stands in for the driver from its side: it puts a refusing
// glBufferData in GLEW's global for it, and the link wraps glGetError (an OpenGL 1.1 function)
// so that the error it reports follows the refusal, as a driver's would.

#include "app/Callbacks.h"
#include "app/Camera.h"
#include "ballistics/Projectile.h"
#include "render/BatchedRenderer.h"
#include "render/FixedFunctionRenderer.h"
#include "render/GlApi.h"
#include "render/RendererChoice.h"
#include "render/TrailBlocks.h"
#include "support/BackBuffer.h"
#include "support/CameraPose.h"
#include "support/Palette.h"
#include "support/RendererOverride.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <memory>
#include <ostream>
#include <string>

namespace {

PFNGLBUFFERDATAPROC realBufferData = nullptr;
bool refuseRoom = false;
int refusals = 0;
GLenum refusedError = GL_NO_ERROR;

// A block of trail points is a store of its size made without data; every other store is made.
void GLAPIENTRY refusingBufferData(GLenum target, GLsizeiptr size, const void* data, GLenum usage) {
    if (refuseRoom && data == nullptr && size == static_cast<GLsizeiptr>(TrailBlocks::blockBytes)) {
        ++refusals;
        refusedError = GL_OUT_OF_MEMORY;
        return;
    }
    realBufferData(target, size, data, usage);
}

} // namespace

extern "C" {
GLenum __real_glGetError();
GLenum __wrap_glGetError() {
    if (refusedError != GL_NO_ERROR) {
        const GLenum error = refusedError;
        refusedError = GL_NO_ERROR;
        return error;
    }
    return __real_glGetError();
}
}

namespace {

constexpr std::size_t blockPoints = TrailBlocks::blockPoints;

// Point i of a trail at height y: the first block's points along x from -5 to -0.5, the next
// block's from 0.5 on, so that the window's left half shows the first block and its right half
// the second.
void extendTrail(Trail& trail, std::size_t points, float y) {
    constexpr float step = 4.5f / static_cast<float>(blockPoints);
    for (std::size_t i = trail.size(); i < points; ++i) {
        const float x = i < blockPoints ? -5.0f + step * static_cast<float>(i)
                                        : 0.5f + step * static_cast<float>(i - blockPoints);
        trail.append(x, y, 0.0f);
    }
}

// How many pixels of the colour lie left of the window's middle, and how many right of it.
struct Halves {
    int left = 0;
    int right = 0;
};

Halves countHalves(const BackBuffer& frame, Rgb colour) {
    Halves h;
    for (int y = 0; y < frame.height; ++y) {
        for (int x = 0; x < frame.width; ++x) {
            if (frame.at(x, y) == colour) {
                ++(2 * x < frame.width ? h.left : h.right);
            }
        }
    }
    return h;
}

struct RoomCase {
    std::string name;
    std::size_t pointsBeforeRefusal; // in each trail's first block, which GL then already gave
};

void PrintTo(const RoomCase& c, std::ostream* os) {
    *os << c.name;
}

class TrailRoom : public ::testing::TestWithParam<RoomCase> {
  protected:
    void SetUp() override {
        if (!runsBatchedRenderer(reinterpret_cast<const char*>(glGetString(GL_VERSION)))) {
            GTEST_SKIP() << "this context does not run the batched back end";
        }
        realBufferData = glBufferData;
        glBufferData = refusingBufferData;
        refuseRoom = false;
        refusals = 0;
        applyPose(defaultPose);
        for (Projectile* p : {&long_, &short_}) {
            p->target = Vector3(100.0f, 100.0f, 100.0f);
            p->position = Vector3(0.0f, 50.0f, 0.0f); // the ball out of view
        }
        const float greenColour[3] = {0.0f, 1.0f, 0.0f};
        const float blueColour[3] = {0.0f, 0.0f, 1.0f};
        std::copy(greenColour, greenColour + 3, long_.color);
        std::copy(blueColour, blueColour + 3, short_.color);
    }
    void TearDown() override {
        if (realBufferData != nullptr) {
            glBufferData = realBufferData;
        }
        refuseRoom = false;
    }

    static std::unique_ptr<BatchedRenderer> makeRenderer() {
        std::string failure;
        std::unique_ptr<BatchedRenderer> renderer = BatchedRenderer::create(failure);
        EXPECT_TRUE(renderer) << failure;
        if (renderer) {
            const RendererOverride use(*renderer);
            onReshape(1680, 1050);
            renderer->enableDepthTest();
            renderer->setClearColour(0.0f, 0.0f, 0.0f, 0.0f);
            renderer->setClearDepth(1.0);
        }
        return renderer;
    }

    // The two trails drawn in a frame of their own, as the back buffer holds it; GL is left
    // without an error of its own.
    BackBuffer frame(Renderer& renderer) {
        const RendererOverride use(renderer);
        renderer.clear();
        renderer.loadIdentity();
        applyCamera();
        renderer.projectile(long_);
        renderer.projectile(short_);
        renderer.finishFrame();
        BackBuffer drawn = BackBuffer::capture();
        EXPECT_EQ(__real_glGetError(), static_cast<GLenum>(GL_NO_ERROR));
        return drawn;
    }

    // Both reach into a second block; the long one far into it.
    static constexpr std::size_t longPoints = blockPoints + 8000;
    static constexpr std::size_t shortPoints = blockPoints + 300;
    Projectile long_;
    Projectile short_;
};

TEST_P(TrailRoom, KeepsDrawingWhatTheBuffersHoldSaysSoOnceAndDrawsTheRestOnceThereIsRoom) {
    const RoomCase& c = GetParam();
    extendTrail(long_.trail, longPoints, 1.0f);
    extendTrail(short_.trail, shortPoints, -1.0f);
    std::unique_ptr<BatchedRenderer> fresh = makeRenderer();
    ASSERT_TRUE(fresh);
    const BackBuffer whole = frame(*fresh);
    const Halves wholeGreen = countHalves(whole, green);
    const Halves wholeBlue = countHalves(whole, blue);
    ASSERT_GT(wholeGreen.right, 1000) << "the second block in view";
    ASSERT_GT(wholeBlue.right, 50);
    fresh.reset();
    {
        FixedFunctionRenderer fixedFunction;
        const RendererOverride use(fixedFunction);
        onReshape(1680, 1050);
        EXPECT_EQ(frame(fixedFunction).differingPixels(whole), 0) << "every block in its place";
    }

    long_.trail.clear();
    short_.trail.clear();
    extendTrail(long_.trail, c.pointsBeforeRefusal, 1.0f);
    extendTrail(short_.trail, c.pointsBeforeRefusal, -1.0f);
    std::unique_ptr<BatchedRenderer> renderer = makeRenderer();
    ASSERT_TRUE(renderer);
    frame(*renderer);

    refuseRoom = true;
    extendTrail(long_.trail, longPoints, 1.0f);
    extendTrail(short_.trail, shortPoints, -1.0f);
    constexpr int refusedFrames = 3;
    testing::internal::CaptureStderr();
    BackBuffer refused;
    for (int k = 0; k < refusedFrames; ++k) {
        refused = frame(*renderer);
    }
    const std::string said = testing::internal::GetCapturedStderr();
    EXPECT_EQ(std::count(said.begin(), said.end(), '\n'), 1) << said;
    EXPECT_EQ(said.rfind("projectiles: ", 0), 0u) << said;
    EXPECT_NE(said.find("GL_OUT_OF_MEMORY"), std::string::npos) << said;
    EXPECT_EQ(refusals, 2 * refusedFrames) << "each trail asks again in every frame";
    EXPECT_EQ(long_.trail.size(), longPoints) << "every point stays in the flight";
    EXPECT_EQ(short_.trail.size(), shortPoints);

    const Halves green = countHalves(refused, ::green);
    const Halves blue = countHalves(refused, ::blue);
    if (c.pointsBeforeRefusal > 0) {
        EXPECT_EQ(green.left, wholeGreen.left) << "the first block, whole";
        EXPECT_EQ(blue.left, wholeBlue.left);
    } else {
        EXPECT_EQ(green.left, 0);
        EXPECT_EQ(blue.left, 0);
    }
    EXPECT_EQ(green.right, 0);
    EXPECT_EQ(blue.right, 0);

    refuseRoom = false;
    testing::internal::CaptureStderr();
    const BackBuffer roomAgain = frame(*renderer);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
    EXPECT_EQ(whole.differingPixels(roomAgain), 0) << "every point drawn";
}

INSTANTIATE_TEST_SUITE_P(Refusals, TrailRoom,
                         ::testing::Values(RoomCase{"OfTheSecondBlock", blockPoints / 2},
                                           RoomCase{"OfTheFirstBlock", 0}),
                         [](const ::testing::TestParamInfo<RoomCase>& info) {
                             return info.param.name;
                         });

} // namespace
