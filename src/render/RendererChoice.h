#pragma once

// Which back end draws: picked once the window's OpenGL context exists, from the version the
// context reports. The batched back end wherever the context runs it, fixed-function OpenGL
// everywhere else and wherever the batched back end could not be set up.

// Whether a context whose glGetString(GL_VERSION) is version runs the batched back end: desktop
// OpenGL 3.3 or later, or OpenGL ES 3.0 or later. A missing or unreadable version does not.
bool runsBatchedRenderer(const char* version);

// Picks the back end for the current context, for chosenRenderer() to return. Where the batched
// back end should run but its set-up fails (a shader or a framebuffer that the driver refuses,
// a GL error), says so once on standard error and draws with fixed-function OpenGL instead.
void chooseRenderer();

// Releases the chosen back end with the GL objects it holds, while the context still exists.
void releaseRenderer();

// Says once on standard error which GL errors the set-up of the window and the scene left, if
// any; called once, at the end of the set-up.
void reportSetupErrors();
