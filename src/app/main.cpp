#include "app/DisplayCheck.h"
#include "app/Window.h"

#include <GL/glut.h>

#include <cstdio>

int main(int argc, char** argv) {
    if (!displayAvailable(argc, argv)) {
        std::fprintf(stderr, "projectiles: no X display could be opened; run it from a desktop "
                             "session or set DISPLAY to a running X server.\n");
        return 1;
    }
    openWindow(&argc, argv);
    registerCallbacks();
    initScene();
    glutMainLoop();
    return 0;
}
