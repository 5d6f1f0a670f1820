#include "app/WideLine.h"

#include <GL/gl.h>

#ifdef __EMSCRIPTEN__
#include <cmath>

namespace {

// A point in clip coordinates.
struct ClipPoint {
    float x, y, z, w;
};

ClipPoint toClip(const GLfloat m[16], const ClipPoint& p) {
    return {m[0] * p.x + m[4] * p.y + m[8] * p.z + m[12] * p.w,
            m[1] * p.x + m[5] * p.y + m[9] * p.z + m[13] * p.w,
            m[2] * p.x + m[6] * p.y + m[10] * p.z + m[14] * p.w,
            m[3] * p.x + m[7] * p.y + m[11] * p.z + m[15] * p.w};
}

ClipPoint between(const ClipPoint& a, const ClipPoint& b, float t) {
    return {a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t, a.z + (b.z - a.z) * t,
            a.w + (b.w - a.w) * t};
}

} // namespace

// WebGL draws every line one pixel wide, so a wide line becomes a quad that faces the screen,
// built in clip coordinates so that its depth and perspective are the line's own.
void drawWideLine(float ax, float ay, float az, float bx, float by, float bz, float width) {
    glLineWidth(width);
    GLfloat modelView[16];
    GLfloat projection[16];
    GLint viewport[4];
    glGetFloatv(GL_MODELVIEW_MATRIX, modelView);
    glGetFloatv(GL_PROJECTION_MATRIX, projection);
    glGetIntegerv(GL_VIEWPORT, viewport);
    ClipPoint a = toClip(projection, toClip(modelView, {ax, ay, az, 1.0f}));
    ClipPoint b = toClip(projection, toClip(modelView, {bx, by, bz, 1.0f}));

    // Only what lies beyond the near plane is drawn, as GL clips a line.
    const float nearA = a.z + a.w;
    const float nearB = b.z + b.w;
    if (nearA < 0.0f && nearB < 0.0f) {
        return;
    }
    if (nearA < 0.0f) {
        a = between(a, b, nearA / (nearA - nearB));
    } else if (nearB < 0.0f) {
        b = between(b, a, nearB / (nearB - nearA));
    }
    if (a.w <= 0.0f || b.w <= 0.0f) {
        return;
    }
    const float halfWidth = static_cast<float>(viewport[2]) * 0.5f;
    const float halfHeight = static_cast<float>(viewport[3]) * 0.5f;
    const float dx = (b.x / b.w - a.x / a.w) * halfWidth;
    const float dy = (b.y / b.w - a.y / a.w) * halfHeight;
    const float pixels = std::sqrt(dx * dx + dy * dy);
    if (!(pixels > 0.0f)) {
        return;
    }
    // Half the width across the line, in normalised device units per axis.
    const float offsetX = -dy / pixels * width * 0.5f / halfWidth;
    const float offsetY = dx / pixels * width * 0.5f / halfHeight;

    glMatrixMode(GL_PROJECTION);
    glPushMatrix();
    glLoadIdentity();
    glMatrixMode(GL_MODELVIEW);
    glPushMatrix();
    glLoadIdentity();
    glBegin(GL_TRIANGLE_STRIP);
    glVertex4f(a.x + offsetX * a.w, a.y + offsetY * a.w, a.z, a.w);
    glVertex4f(a.x - offsetX * a.w, a.y - offsetY * a.w, a.z, a.w);
    glVertex4f(b.x + offsetX * b.w, b.y + offsetY * b.w, b.z, b.w);
    glVertex4f(b.x - offsetX * b.w, b.y - offsetY * b.w, b.z, b.w);
    glEnd();
    glPopMatrix();
    glMatrixMode(GL_PROJECTION);
    glPopMatrix();
    glMatrixMode(GL_MODELVIEW);
}
#else
void drawWideLine(float ax, float ay, float az, float bx, float by, float bz, float width) {
    glLineWidth(width);
    glBegin(GL_LINES);
    glVertex3f(ax, ay, az);
    glVertex3f(bx, by, bz);
    glEnd();
}
#endif
