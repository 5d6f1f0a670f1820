#pragma once

#include "render/Renderer.h"

// For as long as it lives, every drawing call of the program goes to the given back end instead
// of the one chosen at start. GL test executables are linked with chosenRenderer() wrapped (by
// its mangled name), so that this can stand in for the choice from the test's side.
class RendererOverride {
  public:
    explicit RendererOverride(Renderer& renderer);
    ~RendererOverride();
    RendererOverride(const RendererOverride&) = delete;
    RendererOverride& operator=(const RendererOverride&) = delete;

  private:
    Renderer* previous;
};

// The back end the program chose at start, whatever is overriding it.
Renderer& programRenderer();
// Whether that is the fixed-function back end.
bool programDrawsWithFixedFunction();
