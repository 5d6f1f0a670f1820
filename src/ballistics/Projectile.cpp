#include "ballistics/Projectile.h"

#include "ballistics/Gravity.h"
#include "ballistics/LaunchSolver.h"
#include "ballistics/SolidSphere.h"

#include <GL/glut.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <ctime>

namespace {

constexpr float elevationDegrees = 45.0f; // launch elevation above the horizontal plane
constexpr double hitDistance = 0.1;       // scene units; nearer than this to the target is a hit
constexpr float ballRadius = 0.05f;       // scene units, for the ball and every trail point
constexpr int sphereSlices = 10;          // around the sphere's axis
constexpr int sphereStacks = 10;          // along the sphere's axis
constexpr int randomSpan = 32768;         // values 0 to 32767 are taken from the generator
constexpr double randomDivisor = 32767.0; // the largest of them maps to hi

// glibc's generator goes up to 2^31 - 1; a remainder is uniform only while the generator's
// range is a whole multiple of the span taken from it.
static_assert((static_cast<long long>(RAND_MAX) + 1) % randomSpan == 0,
              "rand() % 32768 would not be uniform with this RAND_MAX");

// The strict test against the double 0.1; a NaN distance never passes.
bool nearTarget(const Vector3& point, const Vector3& target) {
    return static_cast<double>(distance(point, target)) < hitDistance;
}

// The colour of a trail point: red near the target, the projectile's own elsewhere.
void setPointColour(const TrailPoint& point, const Vector3& target, const float color[3]) {
    if (nearTarget(Vector3(point.x, point.y, point.z), target)) {
        glColor3f(1.0f, 0.0f, 0.0f);
    } else {
        glColor3f(color[0], color[1], color[2]);
    }
}

// Spheres sent between two flushes of GL's commands. A software renderer such as Mesa's
// llvmpipe sorts a frame's triangles into screen tiles and rasterises them only once they are
// flushed: flushing every few hundred spheres lets its threads rasterise while the rest of the
// frame is sent, and reuses the memory that holds the sorted triangles instead of taking a whole
// frame's worth from the system each frame. Each flush has a cost of its own: measured in the
// running program, every 400 spheres did best, and every 200 no better than no flush at all.
constexpr unsigned spheresPerFlush = 400;

void drawBallAt(float x, float y, float z) {
    glPushMatrix();
    glTranslatef(x, y, z);
    drawSolidSphere(static_cast<double>(ballRadius), sphereSlices, sphereStacks);
    glPopMatrix();
    // Counted across projectiles and frames: a flush changes no pixel, only when work starts.
    static unsigned spheresSinceFlush = 0;
    if (++spheresSinceFlush == spheresPerFlush) {
        spheresSinceFlush = 0;
        glFlush();
    }
}

// Back-face culling for one projectile's spheres. A sphere is one colour, closed and convex, so
// seen from outside its back faces lie behind its front faces and never win a pixel: culling
// them only spares the renderer their triangles. Through a cut of the near plane its inner
// faces would show, so a sphere that the near plane may cut is drawn whole. The capability is
// switched only where this changes from one sphere to the next, and is off again once the
// projectile is drawn, so the rest of the frame finds it as before.
class BackFaceCulling {
  public:
    explicit BackFaceCulling(const ViewFrustum& view) : view(view) {}
    ~BackFaceCulling() {
        if (enabled) {
            glDisable(GL_CULL_FACE);
        }
    }
    BackFaceCulling(const BackFaceCulling&) = delete;
    BackFaceCulling& operator=(const BackFaceCulling&) = delete;

    // Sets culling for the sphere about to be drawn around (x, y, z).
    void before(float x, float y, float z) {
        const bool wanted = view.sphereBeyondNearPlane(x, y, z, static_cast<double>(ballRadius));
        if (wanted != enabled) {
            if (wanted) {
                glEnable(GL_CULL_FACE);
            } else {
                glDisable(GL_CULL_FACE);
            }
            enabled = wanted;
        }
    }

  private:
    const ViewFrustum& view;
    bool enabled = false;
};

} // namespace

Projectile::Projectile() {
    startPoint = Vector3(0.0f, 0.0f, 0.0f);
    position = startPoint;
    // Not launched yet: the projectile rests at the origin, inactive, until its first launch
    // gives it a target to solve for. Solving now, for the zero target, would give NaN.
    velocity = Vector3(0.0f, 0.0f, 0.0f);
    acceleration = Vector3(0.0f, -gravity, 0.0f);
    active = false;
    clock.start();
    frameSeconds = 0.0f;
    launchAngle = elevationDegrees;
    color[0] = randomBetween(0.0f, 1.0f);
    color[1] = randomBetween(0.0f, 1.0f);
    color[2] = randomBetween(0.0f, 1.0f);
    bounced = false;
    // After the colour, so the first colour of a projectile comes before its own seeding.
    std::srand(static_cast<unsigned int>(std::time(nullptr)));
}

Projectile::~Projectile() = default;

void Projectile::setTarget(Vector3 newTarget) {
    target = newTarget;
}

Vector3 Projectile::getTarget() const {
    return target;
}

void Projectile::launch(Vector3 from) {
    startPoint = from;
    position = startPoint;
    acceleration = Vector3(0.0f, -gravity, 0.0f);
    velocity = computeLaunchVelocity();
    active = true;
    bounced = false;
    clock.start();
    frameSeconds = 0.0f;
    color[0] = randomBetween(0.0f, 1.0f);
    color[1] = randomBetween(0.0f, 1.0f);
    color[2] = randomBetween(0.0f, 1.0f);
    trail.clear();
}

void Projectile::update() {
    if (!active) {
        return;
    }
    frameSeconds = clock.elapsedSeconds();
    std::printf("%f\t", static_cast<double>(frameSeconds));
    // Semi-implicit Euler: the position moves with the velocity already updated.
    velocity += acceleration * frameSeconds;
    position += velocity * frameSeconds;
    trail.append(position.x, position.y, position.z);
    if (!bounced && nearTarget(position, target)) {
        bounce();
    }
}

void Projectile::draw() {
    draw(ViewFrustum::current());
}

void Projectile::draw(const ViewFrustum& view) {
    // A trail grows without end while most of it falls out of view, so everything that lies
    // wholly outside the view is passed over: first whole runs by their boxes, then single
    // points. The test is in world space, where points behind the eye need no special case.
    const double radius = static_cast<double>(ballRadius);
    BackFaceCulling culling(view);
    // The ball takes the current colour, which the fleet has set to this projectile's.
    if (!view.excludesSphere(position.x, position.y, position.z, radius)) {
        culling.before(position.x, position.y, position.z);
        drawBallAt(position.x, position.y, position.z);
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
                setPointColour(point, target, color);
                culling.before(point.x, point.y, point.z);
                drawBallAt(point.x, point.y, point.z);
            }
        }
    }
    // Whatever is drawn next without a colour of its own takes the last point's, as it would
    // had every point been drawn.
    if (!lastDrawn) {
        setPointColour(trail.back(), target, color);
    }
    glutPostRedisplay();
}

void Projectile::bounce() {
    velocity.y = -velocity.y;
    bounced = true;
}

Vector3 Projectile::computeLaunchVelocity() const {
    return launchVelocity(startPoint, target, launchAngle);
}

float Projectile::randomBetween(float lo, float hi) {
    const int r = std::rand() % randomSpan;
    return static_cast<float>(
        static_cast<double>(lo) +
        (static_cast<double>(r) * (static_cast<double>(hi) - static_cast<double>(lo))) /
            randomDivisor);
}
