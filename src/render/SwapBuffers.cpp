/*
 * Presents the current GLUT window's back buffer through a one-line forward.
 */
#include "render/SwapBuffers.h"

#include <GL/glut.h>

void swapWindowBuffers() {
    glutSwapBuffers();
}
