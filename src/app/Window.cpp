#include "app/Callbacks.h"

#include <GL/glut.h>

constexpr unsigned int displayMode = GLUT_RGB | GLUT_DOUBLE | GLUT_DEPTH;
constexpr int windowWidth = 1680;  // pixels
constexpr int windowHeight = 1050; // pixels
constexpr char windowTitle[] = "Projectiles...";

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
