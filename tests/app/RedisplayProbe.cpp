#include "RedisplayProbe.h"

#include "support/GlTestWindow.h"

#include <GL/freeglut.h>

namespace {

constexpr int settlingEvents = 5; // event-loop turns that let earlier redisplays run

int displays = 0;

void countDisplay() {
    ++displays;
}

} // namespace

bool requestsRedisplay(const std::function<void()>& action) {
    // GLUT reports a pending redisplay only by calling the display callback, so one that counts
    // stands in for the program's (which would also swap the buffers).
    glutDisplayFunc(countDisplay);
    // Their events in the queue for the settling turns, however slowly a loaded server sends them.
    waitForWindowSystem();
    for (int i = 0; i < settlingEvents; ++i) {
        glutMainLoopEvent();
    }
    displays = 0;
    action();
    glutMainLoopEvent();
    return displays > 0;
}
