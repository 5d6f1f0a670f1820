// A GoogleTest main for tests that need the program's real window and GL context.

#include "app/Callbacks.h"
#include "app/Window.h"
#include "support/GlTestWindow.h"
#include "support/WindowShown.h"

#include <GL/freeglut.h>
#include <gtest/gtest.h>

#include <cstdio>

int main(int argc, char** argv) {
    ::testing::InitGoogleTest(&argc, argv);
    if (::testing::GTEST_FLAG(list_tests)) {
        return RUN_ALL_TESTS();
    }
    keepGlDriverMapped();
    openWindow(&argc, argv);
    // Titled apart from the program's window, so that end-to-end tests never mistake one for the
    // other.
    glutSetWindowTitle("Projectiles... (GL test)");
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
