#include "app/ConsoleFlush.h"

#include "app/TraceLoss.h"

#include <cstdio>

#ifdef __EMSCRIPTEN__
#include <emscripten.h>

// The page receives standard output a line at a time, and the program never ends a line: without
// this the items would wait in the terminal for a line break that never comes.
EM_JS(void, flushTerminal, (), {
    var stream = FS.getStream(1);
    if (stream && stream.tty && stream.tty.ops.flush) {
        stream.tty.ops.flush(stream.tty);
    }
});
#endif

namespace {

// Standard output as the intervals' stream. In the browser it cannot fail, so nothing is ever
// reported there.
TraceLoss consoleLoss;

} // namespace

void flushConsole() {
    consoleLoss.flush(stdout, stderr);
#ifdef __EMSCRIPTEN__
    flushTerminal();
#endif
}

int consoleExitStatus() {
    return consoleLoss.happened() ? 1 : 0;
}
