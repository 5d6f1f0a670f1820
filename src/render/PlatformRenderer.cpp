#include "render/FixedFunctionRenderer.h"
#include "render/Renderer.h"

Renderer& platformRenderer() {
    // Made at the first drawing call, which comes once the window and its GL context exist.
    static FixedFunctionRenderer renderer;
    return renderer;
}
