#include "render/Renderer.h"

#ifdef __EMSCRIPTEN__
#include "render/Gles3Renderer.h"
using PlatformBackEnd = Gles3Renderer;
#else
#include "render/FixedFunctionRenderer.h"
using PlatformBackEnd = FixedFunctionRenderer;
#endif

Renderer& platformRenderer() {
    // Made at the first drawing call, which comes once the window and its GL context exist.
    static PlatformBackEnd renderer;
    return renderer;
}
