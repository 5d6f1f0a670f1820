#include "app/Camera.h"

#include <GL/gl.h>

float cameraDistance = 15.0f;
float cameraPanX = 0.0f;
float cameraPanY = -2.0f;
float cameraPitch = 0.0f;
float cameraYaw = 0.001f;

void applyCamera() {
    glTranslatef(0.0f, 0.0f, -cameraDistance);
    glTranslatef(cameraPanX, cameraPanY, 0.0f);
    glRotatef(cameraPitch, 1.0f, 0.0f, 0.0f);
    glRotatef(cameraYaw, 0.0f, 1.0f, 0.0f);
}
