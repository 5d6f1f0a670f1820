#pragma once

// One point of a projectile's trail: where the ball was after one update.
struct TrailPoint {
    float x;
    float y;
    float z;

    // Stores the three coordinates.
    TrailPoint(float x, float y, float z) : x(x), y(y), z(z) {}
};
