#include "app/ConsoleFlush.h"
#include "app/DisplayProbe.h"
#include "app/OutputDescriptor.h"
#include "app/Window.h"
#include "app/WindowClose.h"

#include <GL/glut.h>

#include <cstdio>

int main(int argc, char** argv) {
    // First, before the display probe's connection or any library's file could take a closed
    // standard output's descriptor.
    reserveClosedStandardOutput();
    {
        // The probe stays connected until GLUT has its own connection: an X server that resets
        // when its last client leaves (a plain Xvfb or xinit) would otherwise reset in the gap
        // and refuse GLUT.
        const DisplayProbe display(argc, argv);
        if (!display.available()) {
            std::fprintf(stderr, "projectiles: no X display could be opened; run it from a "
                                 "desktop session or set DISPLAY to a running X server.\n");
            return 1;
        }
        openWindow(&argc, argv);
    }
    returnFromMainLoopOnClose();
    registerCallbacks();
    initScene();
    glutMainLoop();
    // The window was closed.
    return consoleExitStatus();
}
