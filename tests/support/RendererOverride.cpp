/*
 * Sends calls of chosenRenderer() that the linker wraps to the renderer of the newest
 * RendererOverride, or to the real choice when none is alive.
 */
#include "support/RendererOverride.h"

#include "render/FixedFunctionRenderer.h"

namespace {

Renderer* overriding = nullptr;

} // namespace

// The mangled name of chosenRenderer(), which the link wraps.
extern "C" {
Renderer& __real__Z14chosenRendererv();
Renderer& __wrap__Z14chosenRendererv() {
    return overriding != nullptr ? *overriding : __real__Z14chosenRendererv();
}
}

RendererOverride::RendererOverride(Renderer& renderer) : previous(overriding) {
    overriding = &renderer;
}

RendererOverride::~RendererOverride() {
    // Overrides may nest, so they have to end in the reverse order of their creation.
    overriding = previous;
}

Renderer& programRenderer() {
    return __real__Z14chosenRendererv();
}

bool programDrawsWithFixedFunction() {
    return dynamic_cast<FixedFunctionRenderer*>(&programRenderer()) != nullptr;
}
