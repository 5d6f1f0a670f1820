#include "support/GlTestWindow.h"

#ifdef _WIN32
// No leak checker runs on Windows, and Windows has no window attribute that keeps a covered
// window's contents: there is nothing to set up beyond GLUT's own window.
void keepGlDriverMapped() {}

void keepContentsWhenCovered() {}

// Windows posts a window's messages by the time the calls that cause them return.
void waitForWindowSystem() {}
#else
#include <GL/glx.h>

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

void waitForWindowSystem() {
    XSync(glXGetCurrentDisplay(), False);
}
#endif
