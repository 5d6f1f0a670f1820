/*
 * Opens the GLUT window, connects its events to the program and sets the state that lasts the
 * whole run. The order matters: openWindow creates the context and chooses the renderer that
 * initScene and onReshape then fetch, and registerCallbacks needs the window because GLUT attaches
 * callbacks to the current one. The projection is left to onReshape, which GLUT calls before the
 * first display and again after a resize.
 */
#include "app/Window.h"

#include "app/Callbacks.h"
#include "app/ConsoleFlush.h"
#include "app/Fleet.h"
#include "app/ProgramExit.h"
#include "app/RopeScene.h"
#include "render/Renderer.h"
#include "render/RendererChoice.h"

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
    // The window's context now exists and says what it can run.
    chooseRenderer();
}

void registerCallbacks() {
    glutKeyboardFunc(onKeyboard);
    glutDisplayFunc(onDisplay);
    glutSpecialFunc(onSpecialKey);
    glutReshapeFunc(onReshape);
    glutMouseFunc(onMouse);
    // GLUT reports this motion only while a mouse button is held.
    glutMotionFunc(onMotion);
    glutIdleFunc(onIdle);
}

void initScene() {
    Renderer& renderer = chosenRenderer();
    renderer.enableDepthTest();
    assignTargets();
    launchOrigin = Vector3(0.0f, 0.0f, 0.0f);
    kickRope();
    renderer.setClearColour(0.0f, 0.0f, 0.0f, 0.5f);
    renderer.setClearDepth(1.0);
    renderer.useFlatShading();
    renderer.preferNicestPerspective();
    reportSetupErrors();
    // Last, so the rope's first step is measured from the end of the set-up.
    ropeTimer.start();
}

void onReshape(int width, int height) {
    // A zero height would leave the aspect ratio below without a finite value, so it counts as one
    // pixel. At 1680 by 1050 the ratio is 1.6.
    if (height == 0) {
        height = 1;
    }
    Renderer& renderer = chosenRenderer();
    renderer.setViewport(width, height);
    renderer.setPerspective(fieldOfViewDegrees,
                            static_cast<double>(width) / static_cast<double>(height), nearPlane,
                            farPlane);
    renderer.loadIdentity();
}

void onKeyboard(unsigned char key, int, int) {
    if (key == keyEnter) {
        stopFleet();
    } else if (key == keyEscape) {
        exitProgram(consoleExitStatus());
    } else if (key == keySpace) {
        launchFleet();
    }
    // Keys with no action of their own reach this too and ask for a redraw.
    glutPostRedisplay();
}
