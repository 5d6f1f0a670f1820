#pragma once

#include "math/Vector3.h"

// An editable vector drawn from the origin with its projection on the x-y plane and a chord
// between the two at one fifth of their lengths.
class VectorGizmo {
  public:
    // The two ends of the chord: a on the vector, b on its projection.
    struct Chord {
        Vector3 a;
        Vector3 b;
    };

    // The vector's end point; the gizmo allocates it once and keeps it for the whole run.
    Vector3* tip;

    // Allocates the tip at (0, 0, 0). The tip is never released: the gizmo lives until exit.
    VectorGizmo();

    // The chord's ends, one fifth of the way along the vector and along its projection.
    Chord chordEnds() const;

    // Draws the vector in white, its projection in red and the chord in yellow, in one batch.
    void draw() const;
};

// The scene's one gizmo, moved only by the arrow and page keys (onSpecialKey).
extern VectorGizmo aimGizmo;
