#pragma once

// The program's one window: opening it, handing GLUT the callbacks, the OpenGL and scene state
// set once before the main loop, and the keys that act on the whole program.

// Initialises GLUT with the process arguments and opens the program's window.
void openWindow(int* argc, char** argv);
// Registers the seven callbacks with GLUT, in the program's fixed order.
void registerCallbacks();
// Sets the OpenGL state and the scene's start values; runs once, before the main loop.
void initScene();
