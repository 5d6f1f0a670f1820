#include "render/RendererChoice.h"

#include "render/BatchedRenderer.h"
#include "render/ContextLoss.h"
#include "render/GlApi.h"
#include "render/Renderer.h"

#ifndef __EMSCRIPTEN__
#include "render/FixedFunctionRenderer.h"
#endif

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>

namespace {

std::unique_ptr<Renderer> chosen;

// The oldest versions that run the batched back end: desktop OpenGL's and OpenGL ES's.
constexpr long desktopMajor = 3;
constexpr long desktopMinor = 3;
constexpr long esMajor = 3;
constexpr long esMinor = 0;

// GL's error flags are few (one per kind of error): this many reads clears them all.
constexpr int errorFlags = 8;

// Reads the whole number at the start of text into value and moves text past it; false when
// there is none.
bool readNumber(const char*& text, long& value) {
    if (*text < '0' || *text > '9') {
        return false;
    }
    char* end = nullptr;
    value = std::strtol(text, &end, 10);
    text = end;
    return true;
}

// Whether text starts with a version "major.minor" of at least the one given.
bool versionAtLeast(const char* text, long major, long minor) {
    long readMajor = 0;
    long readMinor = 0;
    if (!readNumber(text, readMajor) || *text++ != '.' || !readNumber(text, readMinor)) {
        return false;
    }
    return readMajor > major || (readMajor == major && readMinor >= minor);
}

const char* errorName(GLenum error) {
    switch (error) {
    case GL_INVALID_ENUM:
        return "GL_INVALID_ENUM";
    case GL_INVALID_VALUE:
        return "GL_INVALID_VALUE";
    case GL_INVALID_OPERATION:
        return "GL_INVALID_OPERATION";
    case GL_INVALID_FRAMEBUFFER_OPERATION:
        return "GL_INVALID_FRAMEBUFFER_OPERATION";
    case GL_OUT_OF_MEMORY:
        return "GL_OUT_OF_MEMORY";
    default:
        return "an unknown GL error";
    }
}

// The errors GL has flagged since they were last read, as "GL_INVALID_ENUM (0x0500), ...",
// and none flagged any more; empty when there were none.
std::string takeErrors() {
    std::string errors;
    for (int k = 0; k < errorFlags; ++k) {
        const GLenum error = glGetError();
        if (error == GL_NO_ERROR) {
            break;
        }
        char code[16];
        std::snprintf(code, sizeof code, " (0x%04X)", static_cast<unsigned>(error));
        errors += (errors.empty() ? "" : ", ") + std::string(errorName(error)) + code;
    }
    return errors;
}

// The batched back end for the current context, or none with why not in failure.
std::unique_ptr<Renderer> batchedRenderer(std::string& failure) {
    if (const char* why = loadGlFunctions()) {
        failure = std::string("GLEW could not load the OpenGL functions: ") + why;
        return nullptr;
    }
    // Errors left by what came before are not the back end's.
    takeErrors();
    std::unique_ptr<BatchedRenderer> batched = BatchedRenderer::create(failure);
    const std::string errors = takeErrors();
    if (batched && !errors.empty()) {
        failure = "OpenGL reported " + errors + " while the batched back end was set up";
        batched.reset();
    }
#ifndef __EMSCRIPTEN__
    // Where the lasting layer is refused at the start, the fallback draws faster than the
    // batched back end without it. The page has no fallback and draws without the layer.
    if (batched && !batched->layerWorks(failure)) {
        batched.reset();
    }
#endif
    if (batched) {
        followContextLoss(*batched);
    }
    return batched;
}

} // namespace

bool runsBatchedRenderer(const char* version) {
    if (version == nullptr) {
        return false;
    }
    if (reportsOpenGlEs(version)) {
        return versionAtLeast(version + sizeof openGlEsPrefix - 1, esMajor, esMinor);
    }
    return versionAtLeast(version, desktopMajor, desktopMinor);
}

void chooseRenderer() {
    chosen.reset();
    const char* version = reinterpret_cast<const char*>(glGetString(GL_VERSION));
    std::string failure;
    if (runsBatchedRenderer(version)) {
        chosen = batchedRenderer(failure);
    }
    if (chosen) {
        return;
    }
#ifdef __EMSCRIPTEN__
    // The page's WebGL 2 has nothing to fall back to.
    std::fprintf(stderr, "projectiles: %s; the page cannot draw without it\n",
                 failure.empty() ? "this browser's WebGL is not WebGL 2" : failure.c_str());
    std::exit(1);
#else
    if (!failure.empty()) {
        std::fprintf(stderr, "projectiles: %s; drawing with fixed-function OpenGL instead\n",
                     failure.c_str());
    }
    chosen = std::make_unique<FixedFunctionRenderer>();
#endif
}

void releaseRenderer() {
    chosen.reset();
}

Renderer& chosenRenderer() {
    // Made at the first drawing call where nothing chose before it; it comes once the window
    // and its GL context exist.
    if (!chosen) {
        chooseRenderer();
    }
    return *chosen;
}

void reportSetupErrors() {
    const std::string errors = takeErrors();
    if (!errors.empty()) {
        std::fprintf(stderr, "projectiles: OpenGL reported %s while the window was set up\n",
                     errors.c_str());
    }
}
