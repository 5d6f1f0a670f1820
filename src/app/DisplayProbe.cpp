/*
 * Ties an X connection to the probe's lifetime, opened by the constructor and closed by the
 * destructor.
 */
#include "app/DisplayProbe.h"

#if defined(_WIN32) || defined(__EMSCRIPTEN__)
DisplayProbe::DisplayProbe(int, char**) : opened(true) {}

DisplayProbe::~DisplayProbe() = default;
#else
#include <X11/Xlib.h>

#include <cstring>

DisplayProbe::DisplayProbe(int argc, char** argv) {
    const char* name = nullptr;
    // Ends before the last argument, so a trailing -display reads no value; the last pair wins.
    for (int i = 1; i + 1 < argc; ++i) {
        if (std::strcmp(argv[i], "-display") == 0) {
            name = argv[i + 1];
        }
    }
    connection = XOpenDisplay(name);
    opened = connection != nullptr;
}

DisplayProbe::~DisplayProbe() {
    if (connection != nullptr) {
        XCloseDisplay(static_cast<Display*>(connection));
    }
}
#endif
