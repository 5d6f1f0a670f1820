#include "RedisplayProbe.h"

#include <GL/freeglut.h>
#include <GL/glx.h>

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
    // Waits until the server has answered everything asked of it so far (the window's mapping,
    // moves, resizes), so that their events are in the queue for the settling turns, however
    // slowly a loaded server sends them.
    XSync(glXGetCurrentDisplay(), False);
    for (int i = 0; i < settlingEvents; ++i) {
        glutMainLoopEvent();
    }
    displays = 0;
    action();
    glutMainLoopEvent();
    return displays > 0;
}
