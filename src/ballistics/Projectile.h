#pragma once

#include "ballistics/Trail.h"
#include "math/IntervalTimer.h"
#include "math/Vector3.h"

// One ballistic shot: its target, colour, flight under constant gravity, trail and single bounce.
class Projectile {
  public:
    // Whether the projectile is in flight; update moves it only while this is set.
    bool active = false;
    // Red, green and blue, each from 0 to 1; the fleet draws the target ring in it too.
    float color[3] = {0.0f, 0.0f, 0.0f};
    Vector3 startPoint = Vector3(0.0f, 0.0f, 0.0f);
    Vector3 target = Vector3(0.0f, 0.0f, 0.0f);
    Vector3 acceleration = Vector3(0.0f, 0.0f, 0.0f);
    Vector3 velocity = Vector3(0.0f, 0.0f, 0.0f);
    Vector3 position = Vector3(0.0f, 0.0f, 0.0f);
    // Measures the real time between two updates.
    IntervalTimer clock;
    // The interval in seconds that moved the latest update.
    float frameSeconds = 0.0f;
    // Elevation of the launch in degrees.
    float launchAngle = 0.0f;
    // Whether the current flight has bounced already.
    bool bounced = false;
    // The position after each update of the current flight, oldest first.
    Trail trail;

    // Waits unlaunched at the origin with a random colour, and seeds the random generator.
    Projectile();
    // Releases the trail.
    ~Projectile();

    // Sets the target; the velocity is solved only at the next launch.
    void setTarget(Vector3 newTarget);
    // A copy of the target.
    Vector3 getTarget() const;
    // Starts a new flight from `from`, with a new colour and an empty trail.
    void launch(Vector3 from);
    // While active: advances the flight by the interval since the previous update, prints it,
    // extends the trail and bounces on the first approach within 0.1 of the target.
    void update();
    // Draws the ball in the current colour and the trail (red near the target) where they can be
    // seen, leaves the colour of the last trail point current, then requests a redisplay. The
    // drawing belongs to the render library, which defines this.
    void draw();
    // Reverses the vertical velocity and marks the flight as bounced.
    void bounce();
    // The velocity that carries a shot from startPoint through target at launchAngle.
    Vector3 computeLaunchVelocity() const;
    // A pseudo-random value from lo to hi inclusive, from the process-wide C generator.
    float randomBetween(float lo, float hi);
};
