#pragma once

// The seven GLUT callbacks, all run on the one GLUT thread; registerCallbacks in Window.cpp
// hands them to GLUT. Each is defined in the room of the scene whose state it changes.

// Window.cpp: Enter stops the fleet, Space launches it, Esc ends the program.
void onKeyboard(unsigned char key, int x, int y);
// Frame.cpp: draws one frame and shows it.
void onDisplay();
// VectorGizmo.cpp: the arrow and page keys move the gizmo's tip.
void onSpecialKey(int key, int x, int y);
// Window.cpp: keeps the projection right for the window's new size.
void onReshape(int width, int height);
// Camera.cpp: records the pointer and which buttons are held.
void onMouse(int button, int state, int x, int y);
// Camera.cpp: turns a drag into a change of the camera.
void onMotion(int x, int y);
// RopeScene.cpp: steps the rope by a thousandth of the real time since the last call.
void onIdle();
