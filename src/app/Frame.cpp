#include "app/Frame.h"

#include "app/Callbacks.h"
#include "app/Camera.h"
#include "app/Fleet.h"
#include "app/LineBatch.h"
#include "app/RopeScene.h"
#include "app/VectorGizmo.h"

#include <GL/glut.h>

constexpr int gridHalfExtent = 10; // the grid spans -10 to 10 on x and z
constexpr float gridGrey = 0.2f;   // red, green and blue of the grid lines

void drawGrid() {
    const float extent = static_cast<float>(gridHalfExtent);
    glColor3f(gridGrey, gridGrey, gridGrey);
    LineBatch lines(GL_LINES);
    for (int i = -gridHalfExtent; i <= gridHalfExtent; ++i) {
        const float line = static_cast<float>(i);
        lines.vertex(line, 0.0f, -extent);
        lines.vertex(line, 0.0f, extent);
        lines.vertex(extent, 0.0f, line);
        lines.vertex(-extent, 0.0f, line);
    }
    lines.end();
}

void drawAxes() {
    LineBatch lines(GL_LINES);
    lines.colour(1.0f, 0.0f, 0.0f);
    lines.vertex(0.0f, 0.0f, 0.0f);
    lines.vertex(1.0f, 0.0f, 0.0f);
    lines.colour(0.0f, 1.0f, 0.0f);
    lines.vertex(0.0f, 0.0f, 0.0f);
    lines.vertex(0.0f, 1.0f, 0.0f);
    lines.colour(0.0f, 0.0f, 1.0f);
    lines.vertex(0.0f, 0.0f, 0.0f);
    lines.vertex(0.0f, 0.0f, 1.0f);
    lines.end();
}

void beginFrame() {
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    glLoadIdentity();
    applyCamera();
    drawGrid();
    drawAxes();
    glColor3f(1.0f, 1.0f, 1.0f);
}

void drawFrame() {
    beginFrame();
    drawFleet();
    drawRope();
    aimGizmo.draw();
}

void onDisplay() {
    drawFrame();
    glutSwapBuffers();
}
