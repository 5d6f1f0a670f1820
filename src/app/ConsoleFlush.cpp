#include "app/ConsoleFlush.h"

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

void flushConsole() {
    std::fflush(stdout);
#ifdef __EMSCRIPTEN__
    flushTerminal();
#endif
}
