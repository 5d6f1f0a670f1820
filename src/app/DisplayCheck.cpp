/*
 * Tests the display by opening an X connection and closing it at once; on Windows and in the
 * browser the answer is simply true.
 */
#include "app/DisplayCheck.h"

#if defined(_WIN32) || defined(__EMSCRIPTEN__)
bool displayAvailable(int, char**) {
    return true;
}
#else
#include <X11/Xlib.h>

#include <cstring>

bool displayAvailable(int argc, char** argv) {
    const char* name = nullptr;
    for (int i = 1; i + 1 < argc; ++i) {
        if (std::strcmp(argv[i], "-display") == 0) {
            name = argv[i + 1];
        }
    }
    // A null name makes Xlib use DISPLAY.
    Display* display = XOpenDisplay(name);
    if (display == nullptr) {
        return false;
    }
    XCloseDisplay(display);
    return true;
}
#endif
