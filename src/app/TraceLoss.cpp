#include "app/TraceLoss.h"

#include <cerrno>
#include <cstring>

void TraceLoss::flush(std::FILE* stream, std::FILE* report) {
    // Cleared so that a failure which sets no errno is not blamed on an older one, and put back
    // after a flush that succeeded, which leaves errno alone: others read it much later, such as
    // Xlib, whose message for a lost X connection depends on it.
    const int earlier = errno;
    errno = 0;
    const bool flushFailed = std::fflush(stream) == EOF;
    // Taken at once: whatever runs after the flush may set errno again.
    const int cause = errno;
    if (!flushFailed) {
        errno = earlier;
    }
    // The stream keeps being flushed after a loss, so intervals reach it again if it recovers
    // (a disk with room again), but the loss is said only once, not at every frame.
    if (lost || !(flushFailed || std::ferror(stream))) {
        return;
    }
    lost = true;
    if (flushFailed && cause != 0) {
        std::fprintf(report,
                     "projectiles: the intervals could not be written to standard output: %s; "
                     "the program goes on and will exit with status 1\n",
                     std::strerror(cause));
    } else {
        // A write earlier in the frame failed and set the error flag; its errno is long gone.
        std::fprintf(report, "projectiles: the intervals could not all be written to standard "
                             "output; the program goes on and will exit with status 1\n");
    }
}
