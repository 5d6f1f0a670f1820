#include "app/Frame.h"

#include "app/Callbacks.h"
#include "app/Camera.h"
#include "app/Fleet.h"
#include "app/RopeScene.h"
#include "app/VectorGizmo.h"

#include <GL/glut.h>

constexpr int gridHalfExtent = 10; // the grid spans -10 to 10 on x and z
constexpr float gridGrey = 0.2f;   // red, green and blue of the grid lines

void drawGrid() {
    const float extent = static_cast<float>(gridHalfExtent);
    glColor3f(gridGrey, gridGrey, gridGrey);
    glBegin(GL_LINES);
    for (int i = -gridHalfExtent; i <= gridHalfExtent; ++i) {
        const float line = static_cast<float>(i);
        glVertex3f(line, 0.0f, -extent);
        glVertex3f(line, 0.0f, extent);
        glVertex3f(extent, 0.0f, line);
        glVertex3f(-extent, 0.0f, line);
    }
    glEnd();
}

void drawAxes() {
    glBegin(GL_LINES);
    glColor3f(1.0f, 0.0f, 0.0f);
    glVertex3f(0.0f, 0.0f, 0.0f);
    glVertex3f(1.0f, 0.0f, 0.0f);
    glColor3f(0.0f, 1.0f, 0.0f);
    glVertex3f(0.0f, 0.0f, 0.0f);
    glVertex3f(0.0f, 1.0f, 0.0f);
    glColor3f(0.0f, 0.0f, 1.0f);
    glVertex3f(0.0f, 0.0f, 0.0f);
    glVertex3f(0.0f, 0.0f, 1.0f);
    glEnd();
}

void drawFrame() {
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    glLoadIdentity();
    applyCamera();
    drawGrid();
    drawAxes();
    glColor3f(1.0f, 1.0f, 1.0f);
    drawFleet();
    drawRope();
    aimGizmo.draw();
}

void onDisplay() {
    drawFrame();
    glutSwapBuffers();
}
