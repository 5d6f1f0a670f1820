#include "app/VectorGizmo.h"

#include "app/Callbacks.h"
#include "render/Renderer.h"

#include <GL/glut.h>

constexpr float chordFraction = 0.2f;  // how far along both lines the chord meets them
constexpr float gizmoLineWidth = 4.0f; // pixels, for the gizmo's own lines
constexpr float tipStep = 0.5f;        // scene units per key press

VectorGizmo::VectorGizmo() : tip(new Vector3(0.0f, 0.0f, 0.0f)) {}

VectorGizmo::Chord VectorGizmo::chordEnds() const {
    Vector3 a = *tip;
    Vector3 b(tip->x, tip->y, 0.0f);
    const float la = length(a);
    const float lb = length(b);
    // A zero vector stays zero through normalize and the scaling by its zero length, so a tip
    // on the z axis or at the origin gives no NaN.
    b.normalize();
    a.normalize();
    a *= la * chordFraction;
    b *= lb * chordFraction;
    return Chord{a, b};
}

void VectorGizmo::draw() const {
    const Chord chord = chordEnds();
    Renderer& lines = chosenRenderer();
    lines.lineWidth(gizmoLineWidth);
    lines.beginLines(Renderer::Lines::segments);
    lines.colour(1.0f, 1.0f, 1.0f);
    lines.vertex(0.0f, 0.0f, 0.0f);
    lines.vertex(tip->x, tip->y, tip->z);
    lines.colour(1.0f, 0.0f, 0.0f);
    lines.vertex(0.0f, 0.0f, 0.0f);
    lines.vertex(tip->x, tip->y, 0.0f);
    lines.colour(1.0f, 1.0f, 0.0f);
    lines.vertex(chord.a.x, chord.a.y, chord.a.z);
    lines.vertex(chord.b.x, chord.b.y, chord.b.z);
    lines.endLines();
    lines.lineWidth(defaultLineWidth);
}

void onSpecialKey(int key, int, int) {
    Vector3& tip = *aimGizmo.tip;
    switch (key) {
    case GLUT_KEY_LEFT:
        tip.x = tip.x - tipStep;
        break;
    case GLUT_KEY_UP:
        tip.z = tip.z - tipStep;
        break;
    case GLUT_KEY_RIGHT:
        tip.x = tip.x + tipStep;
        break;
    case GLUT_KEY_DOWN:
        tip.z = tip.z + tipStep;
        break;
    case GLUT_KEY_PAGE_UP:
        tip.y = tip.y + tipStep;
        break;
    case GLUT_KEY_PAGE_DOWN:
        tip.y = tip.y - tipStep;
        break;
    default:
        break;
    }
    glutPostRedisplay();
}
