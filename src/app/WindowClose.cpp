#include "app/WindowClose.h"

#ifdef __EMSCRIPTEN__
// The page's canvas has no window to close, and Emscripten's GLUT has no such option.
void returnFromMainLoopOnClose() {}
#else
#include "render/RendererChoice.h"

#include <GL/freeglut.h>

// freeglut's default on a close is exit(0) from inside its event loop, right after tearing its
// windows and display down. With this option it does the same teardown and then returns from
// glutMainLoop, and main's return passes through the same exit, so the registered destructors
// run as before; only the status is now the program's to give.
void returnFromMainLoopOnClose() {
    glutSetOption(GLUT_ACTION_ON_WINDOW_CLOSE, GLUT_ACTION_GLUTMAINLOOP_RETURNS);
    // freeglut calls it with the window's context current, before it destroys them.
    glutCloseFunc(releaseRenderer);
}
#endif
