// Which back end draws in the GL tests' window, whose context the program's own window code made:
// the one that the context's version runs.

#include "render/RendererChoice.h"
#include "support/RendererOverride.h"

#include <GL/freeglut.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <string>

namespace {

std::string contextVersion() {
    const auto* version = reinterpret_cast<const char*>(glGetString(GL_VERSION));
    return version != nullptr ? version : "";
}

// A context that runs the batched back end draws with it: had its set-up failed, the tests meant
// for it would quietly test the fallback. One that does not draws with fixed-function OpenGL.
// Where Mesa is told which version to report, as the tests run again on the fallback tell it,
// the context reports that version: otherwise the word never reached Mesa (on Windows, through
// Wine's environment to its Unix side) and those runs tested the batched back end once more.
TEST(BackEndChoice, IsTheOneTheContextsVersionRuns) {
    const std::string version = contextVersion();
    ASSERT_FALSE(version.empty());
    RecordProperty("GL_VERSION", version);
    RecordProperty("back_end", programDrawsWithFixedFunction() ? "fixed-function" : "batched");
    EXPECT_EQ(programDrawsWithFixedFunction(), !runsBatchedRenderer(version.c_str()))
        << "GL_VERSION is " << version;

    const char* forced = std::getenv("MESA_GL_VERSION_OVERRIDE");
    if (forced != nullptr && version.find("Mesa") != std::string::npos) {
        // The override's number, without a profile's letters such as "FC" or "COMPAT".
        const std::string number(forced, std::strspn(forced, "0123456789."));
        EXPECT_EQ(version.rfind(number + ' ', 0), 0u)
            << "MESA_GL_VERSION_OVERRIDE is " << forced << ", GL_VERSION is " << version;
    }
}

} // namespace
