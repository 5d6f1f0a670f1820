#pragma once

// The camera that every frame applies, and the mouse that alone moves it: left drag turns,
// middle drag pans, right drag zooms.

// The camera, in scene units and degrees.
extern float cameraDistance;
extern float cameraPanX;
extern float cameraPanY;
extern float cameraPitch;
extern float cameraYaw;

// What the mouse callbacks remember between events.
// Pointer x in window pixels from the left edge, at the last button event or drag movement.
extern int lastMouseX;
// Pointer y in window pixels from the top edge, at the same moment.
extern int lastMouseY;
// The left button is held: dragging turns the view.
extern bool rotateDrag;
// The middle button is held: dragging pans the view.
extern bool panDrag;
// The right button is held: dragging zooms the view.
extern bool zoomDrag;

// Turns the model-view matrix into the camera's view: back by the distance, over by the pan,
// then pitched and turned.
void applyCamera();
