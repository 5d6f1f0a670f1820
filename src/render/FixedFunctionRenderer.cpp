#include "render/FixedFunctionRenderer.h"

#include "ballistics/NearTarget.h"
#include "ballistics/Projectile.h"
#include "render/BackFaceCulling.h"
#include "render/BallSphere.h"
#include "render/SolidSphere.h"
#include "render/WireTorus.h"

#include <GL/glu.h>
#include <GL/glut.h>

#include <algorithm>

namespace {

// Spheres sent between two flushes of GL's commands. A software renderer such as Mesa's
// llvmpipe sorts a frame's triangles into screen tiles and rasterises them only once they are
// flushed: flushing every few hundred spheres lets its threads rasterise while the rest of the
// frame is sent, and reuses the memory that holds the sorted triangles instead of taking a whole
// frame's worth from the system each frame. Each flush has a cost of its own: measured in the
// running program, every 400 spheres did best, and every 200 no better than no flush at all.
constexpr unsigned spheresPerFlush = 400;

// The colour of a trail point: red near the target, the projectile's own elsewhere.
void setPointColour(const TrailPoint& point, const Projectile& projectile) {
    if (nearTarget(Vector3(point.x, point.y, point.z), projectile.target)) {
        glColor3f(1.0f, 0.0f, 0.0f);
    } else {
        glColor3f(projectile.color[0], projectile.color[1], projectile.color[2]);
    }
}

} // namespace

void FixedFunctionRenderer::enableDepthTest() {
    glEnable(GL_DEPTH_TEST);
}

void FixedFunctionRenderer::setClearColour(float red, float green, float blue, float alpha) {
    glClearColor(red, green, blue, alpha);
}

void FixedFunctionRenderer::setClearDepth(double depth) {
    glClearDepth(depth);
}

void FixedFunctionRenderer::useFlatShading() {
    glShadeModel(GL_FLAT);
}

void FixedFunctionRenderer::preferNicestPerspective() {
    glHint(GL_PERSPECTIVE_CORRECTION_HINT, GL_NICEST);
}

void FixedFunctionRenderer::setViewport(int width, int height) {
    glViewport(0, 0, width, height);
}

void FixedFunctionRenderer::setPerspective(double fieldOfViewDegrees, double aspect,
                                           double nearDistance, double farDistance) {
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    gluPerspective(fieldOfViewDegrees, aspect, nearDistance, farDistance);
    glMatrixMode(GL_MODELVIEW);
}

void FixedFunctionRenderer::clear() {
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
}

void FixedFunctionRenderer::loadIdentity() {
    glLoadIdentity();
}

void FixedFunctionRenderer::pushMatrix() {
    glPushMatrix();
}

void FixedFunctionRenderer::popMatrix() {
    glPopMatrix();
}

void FixedFunctionRenderer::translate(float x, float y, float z) {
    glTranslatef(x, y, z);
}

void FixedFunctionRenderer::rotate(float degrees, float x, float y, float z) {
    glRotatef(degrees, x, y, z);
}

void FixedFunctionRenderer::colour(float red, float green, float blue) {
    glColor3f(red, green, blue);
}

void FixedFunctionRenderer::colourBytes(unsigned char red, unsigned char green,
                                        unsigned char blue) {
    glColor3ub(red, green, blue);
}

void FixedFunctionRenderer::lineWidth(float pixels) {
    glLineWidth(pixels);
}

void FixedFunctionRenderer::beginLines(Lines kind) {
    glBegin(kind == Lines::loop ? GL_LINE_LOOP : GL_LINES);
}

void FixedFunctionRenderer::vertex(float x, float y, float z) {
    glVertex3f(x, y, z);
}

void FixedFunctionRenderer::endLines() {
    glEnd();
}

void FixedFunctionRenderer::wireTorus(double innerRadius, double outerRadius, int sides,
                                      int rings) {
    drawWireTorus(innerRadius, outerRadius, sides, rings);
}

void FixedFunctionRenderer::projectile(const Projectile& projectile) {
    this->projectile(projectile, currentView());
}

void FixedFunctionRenderer::projectile(const Projectile& projectile, const ViewFrustum& view) {
    // A trail grows without end while most of it falls out of view, so everything that lies
    // wholly outside the view is passed over: first whole runs by their boxes, then single
    // points. The test is in world space, where points behind the eye need no special case.
    const double radius = static_cast<double>(ballSphereRadius);
    const Vector3& position = projectile.position;
    const Trail& trail = projectile.trail;
    BackFaceCulling culling(view, radius);
    // The ball takes the current colour, which the fleet has set to this projectile's.
    if (!view.excludesSphere(position.x, position.y, position.z, radius)) {
        culling.before(position.x, position.y, position.z);
        sphereAt(position.x, position.y, position.z);
    }
    const std::size_t count = trail.size();
    bool lastDrawn = true;
    for (std::size_t run = 0; run < trail.runCount(); ++run) {
        if (view.excludesBox(trail.runBounds(run), radius)) {
            lastDrawn = false;
            continue;
        }
        const std::size_t end = std::min(count, (run + 1) * Trail::runLength);
        for (std::size_t i = run * Trail::runLength; i < end; ++i) {
            const TrailPoint& point = trail[i];
            lastDrawn = !view.excludesSphere(point.x, point.y, point.z, radius);
            if (lastDrawn) {
                setPointColour(point, projectile);
                culling.before(point.x, point.y, point.z);
                sphereAt(point.x, point.y, point.z);
            }
        }
    }
    // Whatever is drawn next without a colour of its own takes the last point's, as it would
    // had every point been drawn.
    if (!lastDrawn) {
        setPointColour(trail.back(), projectile);
    }
}

void FixedFunctionRenderer::sphereAt(float x, float y, float z) {
    glPushMatrix();
    glTranslatef(x, y, z);
    drawSolidSphere(static_cast<double>(ballSphereRadius), ballSphereSlices, ballSphereStacks);
    glPopMatrix();
    // A flush changes no pixel, only when the renderer's work starts.
    if (++spheresSinceFlush == spheresPerFlush) {
        spheresSinceFlush = 0;
        glFlush();
    }
}

void FixedFunctionRenderer::finishFrame() {}

void FixedFunctionRenderer::present() {
    glutSwapBuffers();
}

ViewFrustum FixedFunctionRenderer::currentView() {
    double modelView[16];
    double projection[16];
    glGetDoublev(GL_MODELVIEW_MATRIX, modelView);
    glGetDoublev(GL_PROJECTION_MATRIX, projection);
    return ViewFrustum::fromMatrices(modelView, projection);
}
