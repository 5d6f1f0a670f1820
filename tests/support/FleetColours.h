#pragma once

#include "app/Fleet.h"
#include "support/BackBuffer.h"

// Colours that nothing else in the scene uses and that read back exactly, one per projectile.
inline Rgb distinctColour(int i) {
    return Rgb{static_cast<unsigned char>(40 + 15 * i), static_cast<unsigned char>(235 - 13 * i),
               static_cast<unsigned char>(i % 2 == 0 ? 90 : 200)};
}

// Gives a projectile (and so its ring, ball and trail) the colour.
inline void paint(Projectile& p, Rgb colour) {
    p.color[0] = static_cast<float>(colour.r) / 255.0f;
    p.color[1] = static_cast<float>(colour.g) / 255.0f;
    p.color[2] = static_cast<float>(colour.b) / 255.0f;
}

// Gives every projectile of the fleet its distinct colour.
inline void paintFleet() {
    for (int i = 0; i < projectileCount; ++i) {
        paint(projectiles[i], distinctColour(i));
    }
}
