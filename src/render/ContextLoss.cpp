#include "render/ContextLoss.h"

#ifdef __EMSCRIPTEN__
#include "render/BatchedRenderer.h"

#include <emscripten/html5.h>

#include <cstdio>
#include <string>

namespace {

// The program's canvas, as the page names it.
constexpr char canvas[] = "#canvas";

EM_BOOL onContextLost(int, const void*, void* renderer) {
    static_cast<BatchedRenderer*>(renderer)->loseContext();
    // Consumed: the browser then calls preventDefault, which asks it to give the context back.
    return EM_TRUE;
}

EM_BOOL onContextRestored(int, const void*, void* renderer) {
    const std::string failure = static_cast<BatchedRenderer*>(renderer)->restoreContext();
    if (!failure.empty()) {
        std::fprintf(stderr, "projectiles: the graphics came back, but %s; nothing can be drawn\n",
                     failure.c_str());
    }
    return EM_TRUE;
}

} // namespace

void followContextLoss(BatchedRenderer& renderer) {
    emscripten_set_webglcontextlost_callback(canvas, &renderer, EM_FALSE, onContextLost);
    emscripten_set_webglcontextrestored_callback(canvas, &renderer, EM_FALSE, onContextRestored);
}
#else
void followContextLoss(BatchedRenderer&) {}
#endif
