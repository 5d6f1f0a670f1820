#pragma once

// The program's start-up and the GLUT callbacks; all run on the one GLUT thread.

// Initialises GLUT with the process arguments and opens the program's window.
void openWindow(int* argc, char** argv);
// Registers the seven callbacks with GLUT, in the program's fixed order.
void registerCallbacks();
// Sets the OpenGL state and the scene's start values; runs once, before the main loop.
void initScene();

// Draws one whole frame into the back buffer, without swapping; cullBackFaces as for
// Projectile::draw.
void drawFrame(bool cullBackFaces = true);

void onKeyboard(unsigned char key, int x, int y);
void onDisplay();
void onSpecialKey(int key, int x, int y);
void onReshape(int width, int height);
void onMouse(int button, int state, int x, int y);
void onMotion(int x, int y);
void onIdle();
