#include "ballistics/Projectile.h"

#include "ballistics/Gravity.h"
#include "ballistics/LaunchSolver.h"
#include "ballistics/NearTarget.h"

#include <cstdio>
#include <cstdlib>
#include <ctime>

namespace {

constexpr float elevationDegrees = 45.0f; // launch elevation above the horizontal plane
constexpr double hitDistance = 0.1;       // scene units; nearer than this to the target is a hit
constexpr int randomSpan = 32768;         // values 0 to 32767 are taken from the generator
constexpr double randomDivisor = 32767.0; // the largest of them maps to hi

// glibc's generator goes up to 2^31 - 1; a remainder is uniform only while the generator's
// range is a whole multiple of the span taken from it.
static_assert((static_cast<long long>(RAND_MAX) + 1) % randomSpan == 0,
              "rand() % 32768 would not be uniform with this RAND_MAX");

} // namespace

bool nearTarget(const Vector3& point, const Vector3& target) {
    return static_cast<double>(distance(point, target)) < hitDistance;
}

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
