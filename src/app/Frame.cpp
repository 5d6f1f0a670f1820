#include "app/Callbacks.h"
#include "app/Camera.h"
#include "app/Fleet.h"
#include "app/RopeScene.h"
#include "app/Scene.h"

#include <GL/glu.h>
#include <GL/glut.h>

#include <cstdlib>

constexpr double fieldOfViewDegrees = 45.0; // vertical
constexpr double nearPlane = 0.1;           // scene units from the eye
constexpr double farPlane = 100.0;          // scene units from the eye
constexpr int gridHalfExtent = 10;          // the grid spans -10 to 10 on x and z
constexpr float gridGrey = 0.2f;            // red, green and blue of the grid lines

constexpr unsigned char keyEnter = 13;
constexpr unsigned char keyEscape = 27;
constexpr unsigned char keySpace = 32;

void initScene() {
    glEnable(GL_DEPTH_TEST);
    assignTargets();
    launchOrigin = Vector3(0.0f, 0.0f, 0.0f);
    kickRope();
    glClearColor(0.0f, 0.0f, 0.0f, 0.5f);
    glClearDepth(1.0);
    glShadeModel(GL_FLAT);
    glHint(GL_PERSPECTIVE_CORRECTION_HINT, GL_NICEST);
    // Last, so the rope's first step is measured from the end of the set-up.
    ropeTimer.start();
}

void onReshape(int width, int height) {
    if (height == 0) {
        height = 1;
    }
    glViewport(0, 0, width, height);
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    gluPerspective(fieldOfViewDegrees, static_cast<double>(width) / static_cast<double>(height),
                   nearPlane, farPlane);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
}

static void applyCamera() {
    glTranslatef(0.0f, 0.0f, -cameraDistance);
    glTranslatef(cameraPanX, cameraPanY, 0.0f);
    glRotatef(cameraPitch, 1.0f, 0.0f, 0.0f);
    glRotatef(cameraYaw, 0.0f, 1.0f, 0.0f);
}

static void drawGrid() {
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

static void drawAxes() {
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

void drawFrame(bool cullBackFaces) {
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    glLoadIdentity();
    applyCamera();
    drawGrid();
    drawAxes();
    glColor3f(1.0f, 1.0f, 1.0f);
    drawFleet(cullBackFaces);
    drawRope();
    aimGizmo.draw();
}

void onDisplay() {
    drawFrame();
    glutSwapBuffers();
}

void onKeyboard(unsigned char key, int, int) {
    if (key == keyEnter) {
        stopFleet();
    } else if (key == keyEscape) {
        std::exit(0);
    } else if (key == keySpace) {
        launchFleet();
    }
    glutPostRedisplay();
}
