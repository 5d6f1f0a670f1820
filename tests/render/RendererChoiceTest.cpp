// The back end the program picks at start, and what it does where the batched back end's set-up
// fails on some driver: the calls that set it up are made to fail from here, by putting failing
// functions in the place of those that GLEW looked up.

#include "render/RendererChoice.h"
#include "app/Callbacks.h"
#include "app/Frame.h"
#include "render/BatchedRenderer.h"
#include "render/GlApi.h"
#include "support/BackBuffer.h"
#include "support/FrameDifferences.h"
#include "support/Palette.h"
#include "support/PlainFrame.h"
#include "support/RendererOverride.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <functional>
#include <ostream>
#include <string>

namespace {

const char* glVersion() {
    return reinterpret_cast<const char*>(glGetString(GL_VERSION));
}

bool programDrawsBatched() {
    return dynamic_cast<BatchedRenderer*>(&programRenderer()) != nullptr;
}

TEST(RendererChoice, FollowsTheVersionTheContextReports) {
    const char* version = glVersion();
    ASSERT_NE(version, nullptr);
    EXPECT_EQ(programDrawsBatched(), runsBatchedRenderer(version)) << version;
    EXPECT_NE(programDrawsBatched(), programDrawsWithFixedFunction());
    // Where the run forces the fallback, the context says so, and the fallback draws.
    const char* forced = std::getenv("MESA_GL_VERSION_OVERRIDE");
    if (forced != nullptr && std::strcmp(forced, "2.1") == 0) {
        EXPECT_EQ(std::strncmp(version, "2.1 ", 4), 0) << version;
        EXPECT_TRUE(programDrawsWithFixedFunction());
    }
}

TEST(RendererChoice, SaysOnceWhichGlErrorsTheSetUpLeft) {
    testing::internal::CaptureStderr();
    reportSetupErrors();
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "") << "no error, nothing said";

    // GL keeps the first error until it is read; Mesa drops those that come after it.
    glEnable(0x1234);
    testing::internal::CaptureStderr();
    reportSetupErrors();
    reportSetupErrors();
    EXPECT_EQ(
        testing::internal::GetCapturedStderr(),
        "projectiles: OpenGL reported GL_INVALID_ENUM (0x0500) while the window was set up\n");
}

// ---- Faults of the batched back end's set-up ----

PFNGLSHADERSOURCEPROC realShaderSource = nullptr;
PFNGLCHECKFRAMEBUFFERSTATUSPROC realCheckFramebufferStatus = nullptr;
PFNGLUNIFORMBLOCKBINDINGPROC realUniformBlockBinding = nullptr;

void GLAPIENTRY sourceThatDoesNotCompile(GLuint shader, GLsizei, const GLchar* const*,
                                         const GLint*) {
    const GLchar* text = "#version 330 core\nthis is not a shader\n";
    realShaderSource(shader, 1, &text, nullptr);
}

// The fragment shader takes the vertex shader's colour as a value of another type: each
// compiles, and the link of the two fails.
void GLAPIENTRY fragmentThatDoesNotLink(GLuint shader, GLsizei count, const GLchar* const* texts,
                                        const GLint* lengths) {
    std::string source(texts[0]);
    const std::string colourIn = "flat in vec3 shade;";
    const std::size_t at = source.find(colourIn);
    if (at == std::string::npos) {
        realShaderSource(shader, count, texts, lengths);
        return;
    }
    source.replace(at, colourIn.size(), "flat in vec4 shade;");
    source.replace(source.find("vec4(shade, 1.0)"), 16, "shade");
    const GLchar* text = source.c_str();
    realShaderSource(shader, 1, &text, nullptr);
}

GLenum GLAPIENTRY framebufferUnsupported(GLenum) {
    return GL_FRAMEBUFFER_UNSUPPORTED;
}

void GLAPIENTRY bindingOfNoBlock(GLuint program, GLuint, GLuint binding) {
    realUniformBlockBinding(program, 12345, binding);
}

struct FaultCase {
    std::string name;
    std::function<std::function<void()>()> inject; // makes the fault; returns what undoes it
    std::string cause;                             // what the line says first
    std::string driverWords;                       // what of the driver's own it must carry
};

void PrintTo(const FaultCase& c, std::ostream* os) {
    *os << c.name;
}

// Replaces the GLEW function in slot by the one given, keeping the real one in real.
template <typename Function>
std::function<void()> replace(Function& slot, Function& real, Function by) {
    real = slot;
    slot = by;
    return [&slot, &real] { slot = real; };
}

class RendererFaults : public ::testing::TestWithParam<FaultCase> {
  protected:
    void SetUp() override {
        if (!runsBatchedRenderer(glVersion())) {
            GTEST_SKIP() << "this context does not run the batched back end";
        }
    }
    void TearDown() override {
        if (IsSkipped()) {
            return;
        }
        // The program's batched back end again, set up as at start.
        chooseRenderer();
        setUpChosenRenderer();
        ASSERT_TRUE(programDrawsBatched());
    }

    // The drawing state that the set-up of the scene gives the chosen back end, and the window's
    // size that the first reshape gives it.
    static void setUpChosenRenderer() {
        Renderer& renderer = chosenRenderer();
        renderer.enableDepthTest();
        renderer.setClearColour(0.0f, 0.0f, 0.0f, 0.5f);
        renderer.setClearDepth(1.0);
        renderer.useFlatShading();
        renderer.preferNicestPerspective();
        onReshape(1680, 1050);
    }
};

TEST_P(RendererFaults, SayWhatTheDriverRefusedOnOneLineAndFallBackToFixedFunction) {
    const FaultCase& c = GetParam();
    const std::function<void()> undo = c.inject();
    testing::internal::CaptureStderr();
    chooseRenderer();
    const std::string said = testing::internal::GetCapturedStderr();
    undo();
    setUpChosenRenderer();

    const std::string start = "projectiles: " + c.cause;
    const std::string end = "; drawing with fixed-function OpenGL instead\n";
    EXPECT_EQ(said.rfind(start, 0), 0u) << said;
    EXPECT_NE(said.find(c.driverWords, start.size()), std::string::npos) << said;
    ASSERT_GE(said.size(), end.size()) << said;
    EXPECT_EQ(said.substr(said.size() - end.size()), end) << said;
    EXPECT_EQ(said.find('\n'), said.size() - 1) << "one line: " << said;
    EXPECT_TRUE(programDrawsWithFixedFunction());

    // The fallback draws the frame, and nothing more is said.
    testing::internal::CaptureStderr();
    drawFrame();
    const BackBuffer frame = BackBuffer::capture();
    drawFrame();
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
    EXPECT_GT(frame.width * frame.height - frame.count(black), 10000) << "not a black window";
    drawPlainFrame();
    expectSameFrame(BackBuffer::capture(), frame);
}

INSTANTIATE_TEST_SUITE_P(
    Faults, RendererFaults,
    ::testing::Values(
        FaultCase{
            "ShaderThatDoesNotCompile",
            [] { return replace(glShaderSource, realShaderSource, sourceThatDoesNotCompile); },
            "the graphics driver could not compile the shape vertex shader: ", "error"},
        FaultCase{"ProgramThatDoesNotLink",
                  [] { return replace(glShaderSource, realShaderSource, fragmentThatDoesNotLink); },
                  "the graphics driver could not link the shape shader program: ", "shade"},
        FaultCase{"FramebufferRefused",
                  [] {
                      return replace(glCheckFramebufferStatus, realCheckFramebufferStatus,
                                     framebufferUnsupported);
                  },
                  "the graphics driver refused every framebuffer of 1680 by 1050 pixels for the "
                  "lasting layer",
                  "framebuffer status 0x8CDD"},
        FaultCase{
            "GlErrorWhileSettingUp",
            [] {
                return replace(glUniformBlockBinding, realUniformBlockBinding, bindingOfNoBlock);
            },
            "OpenGL reported GL_INVALID_VALUE (0x0501) while the batched back end was set up", ""}),
    [](const ::testing::TestParamInfo<FaultCase>& info) { return info.param.name; });

} // namespace
