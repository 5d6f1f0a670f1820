// Closing the window releases the drawing's GL objects while the window's context is still
// current. Released later, at exit, they would go to a context that freeglut has destroyed: Mesa
// ignores GL calls without a current context, so nothing would show here, but other drivers may
// not ignore them.

#include "app/WindowClose.h"
#include "app/Callbacks.h"
#include "app/Window.h"
#include "render/GlApi.h"
#include "render/RendererChoice.h"
#include "support/GlTestWindow.h"

// Before X11's headers, whose macros (None, Bool) would rename GoogleTest's own names.
#include <gtest/gtest.h>

#include <GL/freeglut.h>
#include <GL/glx.h>
#include <X11/Xlib.h>

#include <type_traits>

namespace {

// What the back end's GL delete calls found while the test watched them.
struct Deletes {
    int inTheWindowsContext = 0;
    int outsideIt = 0; // with no context current, or another one
    int programs = 0;  // glDeleteProgram, which only the release of the back end calls
};

Deletes seen;
bool watching = false;
GLXContext windowContext = nullptr;

void record() {
    if (!watching) {
        return;
    }
    if (glXGetCurrentContext() == windowContext) {
        ++seen.inTheWindowsContext;
    } else {
        ++seen.outsideIt;
    }
}

// GLEW keeps each function it loads in a global pointer, which the test points at a wrapper of
// its own that records the call and then calls the driver's function.
template <auto& entry> std::remove_reference_t<decltype(entry)> driver = nullptr;

template <auto& entry> void GLAPIENTRY deleteNames(GLsizei count, const GLuint* names) {
    record();
    driver<entry>(count, names);
}

template <auto& entry> void GLAPIENTRY deleteProgram(GLuint name) {
    record();
    ++seen.programs;
    driver<entry>(name);
}

template <auto& entry, typename Wrapper> void watch(Wrapper wrapper) {
    driver<entry> = entry;
    entry = wrapper;
}

void watchDeletes() {
    watch<glDeleteBuffers>(deleteNames<glDeleteBuffers>);
    watch<glDeleteVertexArrays>(deleteNames<glDeleteVertexArrays>);
    watch<glDeleteFramebuffers>(deleteNames<glDeleteFramebuffers>);
    watch<glDeleteRenderbuffers>(deleteNames<glDeleteRenderbuffers>);
    watch<glDeleteProgram>(deleteProgram<glDeleteProgram>);
}

// The window manager's close request, as a user's click on the window's close button sends it.
void requestClose() {
    Display* display = glXGetCurrentDisplay();
    const Window window = glXGetCurrentDrawable();
    XEvent event{};
    event.xclient.type = ClientMessage;
    event.xclient.window = window;
    event.xclient.message_type = XInternAtom(display, "WM_PROTOCOLS", False);
    event.xclient.format = 32;
    event.xclient.data.l[0] = static_cast<long>(XInternAtom(display, "WM_DELETE_WINDOW", False));
    event.xclient.data.l[1] = CurrentTime;
    XSendEvent(display, window, False, NoEventMask, &event);
    XFlush(display);
}

} // namespace

// The window opens, draws and is closed as in the program's main; glutMainLoop returns after
// freeglut has destroyed the window and its context.
TEST(WindowClose, ReleasesTheDrawingsGlObjectsWhileTheWindowsContextIsCurrent) {
    keepGlDriverMapped();
    int argc = 1;
    char name[] = "window_close_tests";
    char* argv[] = {name, nullptr};
    openWindow(&argc, argv);
    // Titled apart from the program's window, so that end-to-end tests never mistake one for the
    // other.
    glutSetWindowTitle("Projectiles... (GL test)");
    if (!runsBatchedRenderer(reinterpret_cast<const char*>(glGetString(GL_VERSION)))) {
        GTEST_SKIP() << "only the batched back end holds GL objects";
    }
    windowContext = glXGetCurrentContext();
    ASSERT_NE(windowContext, nullptr);
    returnFromMainLoopOnClose();
    registerCallbacks();
    initScene();
    watchDeletes();

    requestClose();
    watching = true;
    glutMainLoop();
    watching = false;

    EXPECT_GT(seen.programs, 0) << "the back end was released as the window closed";
    EXPECT_GT(seen.inTheWindowsContext, 0);
    EXPECT_EQ(seen.outsideIt, 0) << "GL calls of the release without the window's context";
}
