/*
 * Moves the gizmo's tip half a unit per key press: left and right along x, up and down along z,
 * the page keys along y.
 */
#include "app/Callbacks.h"
#include "app/Scene.h"

#include <GL/glut.h>

constexpr float tipStep = 0.5f; // scene units per key press

void onSpecialKey(int key, int, int) {
    // A reference, so the cases below change the gizmo's own tip.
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
