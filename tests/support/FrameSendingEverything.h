#pragma once

#include "app/Camera.h"
#include "app/Fleet.h"
#include "app/Frame.h"
#include "app/RopeScene.h"
#include "app/VectorGizmo.h"
#include "ballistics/ViewFrustum.h"

#include <GL/gl.h>

// The program's frame as drawFrame draws it, except that every ball and trail point is sent to
// OpenGL, in view or not: the reference that passing over what lies out of view must match.
inline void drawFrameSendingEverything() {
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    glLoadIdentity();
    applyCamera();
    drawGrid();
    drawAxes();
    glColor3f(1.0f, 1.0f, 1.0f);
    for (Projectile& projectile : projectiles) {
        drawRing(projectile);
        projectile.update();
        projectile.draw(ViewFrustum::everywhere());
    }
    drawRope();
    aimGizmo.draw();
}
