#include "app/Camera.h"

#include "app/Callbacks.h"
#include "render/Renderer.h"

#include <GL/glut.h>

constexpr float rotationRate = 0.5f; // degrees per pixel of pointer movement
constexpr float panZoomRate = 0.05f; // scene units per pixel of pointer movement

float cameraDistance = 15.0f;
float cameraPanX = 0.0f;
float cameraPanY = -2.0f;
float cameraPitch = 0.0f;
float cameraYaw = 0.001f;

int lastMouseX = 0;
int lastMouseY = 0;
bool rotateDrag = false;
bool panDrag = false;
bool zoomDrag = false;

void applyCamera() {
    Renderer& renderer = chosenRenderer();
    renderer.translate(0.0f, 0.0f, -cameraDistance);
    renderer.translate(cameraPanX, cameraPanY, 0.0f);
    renderer.rotate(cameraPitch, 1.0f, 0.0f, 0.0f);
    renderer.rotate(cameraYaw, 0.0f, 1.0f, 0.0f);
}

// The stored float moved by pixels times rate, formed in double and rounded once when stored.
static float moved(float value, int pixels, float rate) {
    return static_cast<float>(static_cast<double>(value) +
                              static_cast<double>(pixels) * static_cast<double>(rate));
}

void onMouse(int button, int state, int x, int y) {
    lastMouseX = x;
    lastMouseY = y;
    const bool down = state == GLUT_DOWN;
    if (button == GLUT_LEFT_BUTTON) {
        rotateDrag = down;
    } else if (button == GLUT_MIDDLE_BUTTON) {
        panDrag = down;
    } else if (button == GLUT_RIGHT_BUTTON) {
        zoomDrag = down;
    }
    glutPostRedisplay();
}

void onMotion(int x, int y) {
    const int dx = x - lastMouseX;
    const int dy = y - lastMouseY;
    lastMouseX = x;
    lastMouseY = y;
    // One mode per movement, so holding several buttons never mixes zoom, turn and pan.
    if (zoomDrag) {
        // Only horizontal movement zooms; dragging right brings the camera closer.
        cameraDistance = moved(cameraDistance, -dx, panZoomRate);
    } else if (rotateDrag) {
        cameraPitch = moved(cameraPitch, dy, rotationRate);
        cameraYaw = moved(cameraYaw, dx, rotationRate);
    } else if (panDrag) {
        // Window y grows downwards while the scene's grows upwards.
        cameraPanX = moved(cameraPanX, dx, panZoomRate);
        cameraPanY = moved(cameraPanY, -dy, panZoomRate);
    }
    glutPostRedisplay();
}
