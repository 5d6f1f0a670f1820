#include "render/GlMatrix.h"

void readGlMatrix(GLenum which, double values[16]) {
#ifdef __EMSCRIPTEN__
    // The browser's GL emulation has no glGetDoublev. GL holds its matrices in float, so reading
    // them as floats and widening loses nothing.
    GLfloat floats[16];
    glGetFloatv(which, floats);
    for (int i = 0; i < 16; ++i) {
        values[i] = static_cast<double>(floats[i]);
    }
#else
    glGetDoublev(which, values);
#endif
}
