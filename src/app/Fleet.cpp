#include "app/Fleet.h"

#include "app/ConsoleFlush.h"
#include "render/Renderer.h"

namespace {

// Each projectile's target, the centre of its ring, in scene units, by index.
const Vector3 targetTable[projectileCount] = {
    Vector3(5, 0, 0),   Vector3(5, -2, 0), Vector3(5, 2, 0),   Vector3(-5, -2, 0),
    Vector3(-5, 2, 0),  Vector3(-5, 0, 0), Vector3(5, 1, 2),   Vector3(5, 1, -4),
    Vector3(5, -1, -2), Vector3(5, -1, 4), Vector3(-5, -1, 2), Vector3(-5, -1, -4),
    Vector3(-5, 1, -2), Vector3(-5, 1, 4),
};

constexpr double ringTubeRadius = 0.1;   // scene units, the torus's inner radius
constexpr double ringRadius = 0.3;       // scene units, the torus's outer radius
constexpr int ringSides = 8;             // segments around the tube
constexpr int ringSegments = 20;         // segments around the ring
constexpr float ringTiltDegrees = 90.0f; // about x, so the ring lies flat with its axis vertical

} // namespace

void drawRing(const Projectile& projectile) {
    const Vector3 centre = projectile.getTarget();
    Renderer& renderer = chosenRenderer();
    renderer.pushMatrix();
    renderer.translate(centre.x, centre.y, centre.z);
    renderer.rotate(ringTiltDegrees, 1.0f, 0.0f, 0.0f);
    renderer.colour(projectile.color[0], projectile.color[1], projectile.color[2]);
    renderer.wireTorus(ringTubeRadius, ringRadius, ringSides, ringSegments);
    renderer.popMatrix();
}

void assignTargets() {
    for (int i = 0; i < projectileCount; ++i) {
        projectiles[i].setTarget(targetTable[i]);
    }
}

void drawFleet() {
    bool printed = false;
    for (int i = 0; i < projectileCount; ++i) {
        Projectile& projectile = projectiles[i];
        drawRing(projectile);
        // An active projectile prints its interval in update.
        printed = printed || projectile.active;
        projectile.update();
        projectile.draw();
    }
    // Once per frame, so a terminal or a pipe sees the intervals promptly and in whole frames.
    if (printed) {
        flushConsole();
    }
}

void stopFleet() {
    for (int i = 0; i < projectileCount; ++i) {
        projectiles[i].active = false;
    }
}

void launchFleet() {
    for (int i = 0; i < projectileCount; ++i) {
        projectiles[i].launch(launchOrigin);
    }
}
