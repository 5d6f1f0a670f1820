// Test windows open aside rather than at (0, 0), where the program's window opens.

#include <GL/freeglut.h>

namespace {

// Pixels from the screen's left edge where a test window opens: out of the way of the program's
// own window at (0, 0), which end-to-end tests drive and read back on the same X server. It must
// open there, not be moved there: setting up the drawing for its context takes long enough for a
// capture of the program's window to find the test window over it.
constexpr int testWindowX = 1800;

} // namespace

// The program's window code asks for (0, 0); the link wraps the request so that the test window
// opens aside.
extern "C" {
void __real_glutInitWindowPosition(int x, int y);
void __wrap_glutInitWindowPosition(int, int y) {
    __real_glutInitWindowPosition(testWindowX, y);
}
}
