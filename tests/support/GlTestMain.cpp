// A GoogleTest main for tests that need the program's real window and GL context.

#include "app/Callbacks.h"
#include "app/Frame.h"
#include "app/Window.h"
#include "support/WindowShown.h"

#include <GL/freeglut.h>
#include <gtest/gtest.h>

// After the test framework, whose names Xlib's macros (None) would otherwise replace.
#include <GL/glx.h>

#include <cstdio>
#include <dlfcn.h>
#include <string>

// Mesa unloads its driver at exit, before the leak checker runs, which leaves the checker
// unable to name the driver's own lifetime allocations. Keeping the driver mapped lets the
// suppressions for it apply.
void keepGlDriverMapped() {
    for (const char* driver : {"swrast_dri.so", "kms_swrast_dri.so"}) {
        for (const char* folder : {"/usr/lib/x86_64-linux-gnu/dri/", "/usr/lib/dri/"}) {
            const std::string path = std::string(folder) + driver;
            dlopen(path.c_str(), RTLD_NOW | RTLD_GLOBAL | RTLD_NODELETE);
        }
    }
}

// Test processes run side by side on one X server, and their windows overlap. A window that is
// uncovered would be sent an exposure, which GLUT turns into a redisplay that no test asked
// for; with the server keeping the window's contents, no exposure comes.
void keepContentsWhenCovered() {
    XSetWindowAttributes attributes{};
    attributes.backing_store = Always;
    XChangeWindowAttributes(glXGetCurrentDisplay(), glXGetCurrentDrawable(), CWBackingStore,
                            &attributes);
}

int main(int argc, char** argv) {
    ::testing::InitGoogleTest(&argc, argv);
    if (::testing::GTEST_FLAG(list_tests)) {
        return RUN_ALL_TESTS();
    }
    keepGlDriverMapped();
    openWindow(&argc, argv);
    // Out of the way of the program's own window at (0, 0), which end-to-end tests drive on the
    // same X server, and titled apart so they never mistake one for the other.
    glutSetWindowTitle("Projectiles... (GL test)");
    glutPositionWindow(1800, 0);
    keepContentsWhenCovered();
    // Tests draw frames themselves with drawFrame.
    if (!waitUntilShown()) {
        std::fprintf(stderr, "the test window was never shown\n");
        return 1;
    }
    initScene();
    onReshape(1680, 1050);
    const int result = RUN_ALL_TESTS();
    // Releases the GL context and its buffers before exit, so the leak checker sees only what
    // the program itself keeps.
    glutDestroyWindow(glutGetWindow());
    glutMainLoopEvent();
    return result;
}
