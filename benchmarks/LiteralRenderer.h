#pragma once

#include "render/FixedFunctionRenderer.h"

// The program's drawing as it was before any of its speed work: fixed-function OpenGL, with
// every ball and trail point sent to glutSolidSphere, in view or not, no face culled and no
// flush between the spheres.
class LiteralRenderer final : public FixedFunctionRenderer {
  public:
    void projectile(const Projectile& projectile) override;
};
