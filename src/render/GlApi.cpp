#include "render/GlApi.h"

#ifdef __EMSCRIPTEN__
// WebGL 2's functions are the browser's, there from the start.
const char* loadGlFunctions() {
    return nullptr;
}
#else
const char* loadGlFunctions() {
    // GLEW looks the functions up into globals of its own, once; the program has one context.
    static const GLenum result = glewInit();
    return result == GLEW_OK ? nullptr : reinterpret_cast<const char*>(glewGetErrorString(result));
}
#endif
