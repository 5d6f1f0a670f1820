#include "app/OutputDescriptor.h"

#if defined(_WIN32) || defined(__EMSCRIPTEN__)
// Windows' window and GL work with handles of their own rather than the C runtime's
// descriptors, and the browser's standard output belongs to the page: the hazard is POSIX's.
void reserveClosedStandardOutput() {}
#else
#include <cerrno>
#include <fcntl.h>
#include <unistd.h>

// Started with standard output closed (`>&-`), the process would give descriptor 1 to the next
// file or socket it opens: the display probe's X connection, then Mesa's shader cache files and
// Xlib's locale files. Intervals flushed then would go into those. /dev/null opened for reading
// holds the number instead, and a write to it fails with EBADF, the real cause, so the loss is
// still reported as that of a closed output.
void reserveClosedStandardOutput() {
    if (fcntl(STDOUT_FILENO, F_GETFD) != -1 || errno != EBADF) {
        return;
    }
    // The lowest free descriptor: 1, or 0 when standard input is closed too, which is left so.
    const int placeholder = open("/dev/null", O_RDONLY);
    if (placeholder < 0 || placeholder == STDOUT_FILENO) {
        return;
    }
    dup2(placeholder, STDOUT_FILENO);
    close(placeholder);
}
#endif
