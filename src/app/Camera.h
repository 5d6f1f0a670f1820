#pragma once

// The camera that every frame applies, in degrees and scene units; only the mouse changes it.

extern float cameraDistance;
extern float cameraPanX;
extern float cameraPanY;
extern float cameraPitch;
extern float cameraYaw;

// Turns the model-view matrix into the camera's view: back by the distance, over by the pan,
// then pitched and turned.
void applyCamera();
