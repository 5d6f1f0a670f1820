#pragma once

#include <GL/freeglut.h>

#include <chrono>

// Runs GLUT's events until the current window is first drawn, or until timeout; whether it
// was. Until the window is mapped its framebuffer may not exist, and a plain display callback
// tells when GLUT first draws it. Leaves that callback installed: the caller draws its frames
// itself.
inline bool waitUntilShown(std::chrono::seconds timeout = std::chrono::seconds(20)) {
    static bool shown = false;
    glutDisplayFunc([] { shown = true; });
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    while (!shown && std::chrono::steady_clock::now() < deadline) {
        glutMainLoopEvent();
    }
    return shown;
}
