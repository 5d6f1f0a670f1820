#pragma once

#include "app/Callbacks.h"
#include "app/Fleet.h"
#include "app/Frame.h"
#include "app/RopeScene.h"
#include "app/VectorGizmo.h"
#include "ballistics/Projectile.h"
#include "render/FixedFunctionRenderer.h"
#include "support/PlainProjectile.h"
#include "support/RendererOverride.h"

#include <GL/glut.h>

// The frame drawn plainly, as the reference that the program's frame must match pixel for
// pixel: all of it through fixed-function OpenGL, whichever back end the program chose, with
// every projectile drawn plainly (PlainProjectile.h).

// The fixed-function back end that draws the reference frames.
inline FixedFunctionRenderer& plainRenderer() {
    static FixedFunctionRenderer renderer;
    return renderer;
}

// The program's frame, in its order, with every projectile drawn plainly.
inline void drawPlainFrame() {
    const RendererOverride use(plainRenderer());
    // GL's own projection, for the window's size, which a batched back end leaves alone.
    GLint viewport[4];
    glGetIntegerv(GL_VIEWPORT, viewport);
    onReshape(viewport[2], viewport[3]);
    beginFrame();
    for (Projectile& projectile : projectiles) {
        drawRing(projectile);
        projectile.update();
        drawPlainProjectile(projectile);
    }
    drawRope();
    aimGizmo.draw();
}
