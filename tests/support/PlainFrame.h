#pragma once

#include "app/Callbacks.h"
#include "app/Fleet.h"
#include "app/Frame.h"
#include "app/RopeScene.h"
#include "app/VectorGizmo.h"
#include "ballistics/Projectile.h"
#include "math/Vector3.h"
#include "render/FixedFunctionRenderer.h"
#include "support/BallRadius.h"
#include "support/RendererOverride.h"

#include <GL/glut.h>

// The frame drawn plainly, as the reference that the program's frame must match pixel for
// pixel: all of it through fixed-function OpenGL, whichever back end the program chose, and
// every ball and trail point sent, in view or not, as a whole sphere with face culling off,
// coloured as the projectile's own drawing colours it.

// One ball or trail point: 10 slices and 10 stacks.
inline void drawPlainSphere(float x, float y, float z) {
    glPushMatrix();
    glTranslatef(x, y, z);
    glutSolidSphere(ballRadius, 10, 10);
    glPopMatrix();
}

// The ball in the current colour, then every trail point, red within 0.1 of the target.
inline void drawPlainProjectile(const Projectile& p) {
    glDisable(GL_CULL_FACE);
    drawPlainSphere(p.position.x, p.position.y, p.position.z);
    for (const TrailPoint& point : p.trail) {
        const bool nearTarget =
            static_cast<double>(distance(Vector3(point.x, point.y, point.z), p.target)) < 0.1;
        if (nearTarget) {
            glColor3f(1.0f, 0.0f, 0.0f);
        } else {
            glColor3f(p.color[0], p.color[1], p.color[2]);
        }
        drawPlainSphere(point.x, point.y, point.z);
    }
}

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
