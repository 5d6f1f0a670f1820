#pragma once

// The camera that every frame applies, in degrees and scene units; only the mouse changes it.

extern float cameraDistance;
extern float cameraPanX;
extern float cameraPanY;
extern float cameraPitch;
extern float cameraYaw;
