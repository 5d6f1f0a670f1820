#pragma once

// The OpenGL functions of the batched back end: OpenGL ES 3.0 in the browser, where they are
// WebGL 2's; desktop OpenGL 3.3 elsewhere, whose functions past OpenGL 1.1 GLEW looks up from
// the driver once the window's context exists (loadGlFunctions).
#ifdef __EMSCRIPTEN__
#include <GLES3/gl3.h>
#else
#include <GL/glew.h>
#endif

#include <cstring>

// Looks up the functions of the current context: null when it could, else the loader's reason.
// Needs the context current, and looks them up once: the program has one window.
const char* loadGlFunctions();

// The text by which glGetString(GL_VERSION) tells an OpenGL ES context (WebGL's among them)
// from a desktop OpenGL one, and whether version starts with it.
constexpr char openGlEsPrefix[] = "OpenGL ES ";
inline bool reportsOpenGlEs(const char* version) {
    return version != nullptr &&
           std::strncmp(version, openGlEsPrefix, sizeof openGlEsPrefix - 1) == 0;
}

// Sets the depth that a clear writes. OpenGL ES takes it as a float; desktop OpenGL before 4.1
// only as a double.
inline void setGlClearDepth(float depth) {
#ifdef __EMSCRIPTEN__
    glClearDepthf(depth);
#else
    glClearDepth(static_cast<double>(depth));
#endif
}
