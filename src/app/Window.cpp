#include "app/Window.h"

#include "app/Callbacks.h"
#include "app/ConsoleFlush.h"
#include "app/Fleet.h"
#include "app/ProgramExit.h"
#include "app/RopeScene.h"

#include <GL/glu.h>
#include <GL/glut.h>

constexpr unsigned int displayMode = GLUT_RGB | GLUT_DOUBLE | GLUT_DEPTH;
constexpr int windowWidth = 1680;  // pixels
constexpr int windowHeight = 1050; // pixels
constexpr char windowTitle[] = "Projectiles...";

constexpr double fieldOfViewDegrees = 45.0; // vertical
constexpr double nearPlane = 0.1;           // scene units from the eye
constexpr double farPlane = 100.0;          // scene units from the eye

constexpr unsigned char keyEnter = 13;
constexpr unsigned char keyEscape = 27;
constexpr unsigned char keySpace = 32;

void openWindow(int* argc, char** argv) {
    glutInit(argc, argv);
    glutInitDisplayMode(displayMode);
    glutInitWindowSize(windowWidth, windowHeight);
    glutInitWindowPosition(0, 0);
    glutCreateWindow(windowTitle);
}

void registerCallbacks() {
    glutKeyboardFunc(onKeyboard);
    glutDisplayFunc(onDisplay);
    glutSpecialFunc(onSpecialKey);
    glutReshapeFunc(onReshape);
    glutMouseFunc(onMouse);
    glutMotionFunc(onMotion);
    glutIdleFunc(onIdle);
}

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

void onKeyboard(unsigned char key, int, int) {
    if (key == keyEnter) {
        stopFleet();
    } else if (key == keyEscape) {
        exitProgram(consoleExitStatus());
    } else if (key == keySpace) {
        launchFleet();
    }
    glutPostRedisplay();
}
