#pragma once

#include "ballistics/Projectile.h"
#include "math/Vector3.h"
#include "support/BallRadius.h"

#include <GL/glut.h>

// A projectile drawn plainly, through fixed-function OpenGL: every ball and trail point sent, in
// view or not, as a whole sphere with face culling off, coloured as the projectile's own drawing
// colours it. The reference frames draw it so, and so did the program before its drawing was
// made faster.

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
