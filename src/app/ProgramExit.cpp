#include "app/ProgramExit.h"

#ifdef __EMSCRIPTEN__
#include <emscripten.h>

// In the browser the pending idle and frame callbacks keep the runtime alive, and a plain exit
// would only unwind the current callback: this one also stops them, runs the exit handlers and
// hands the status to the page.
void exitProgram(int status) {
    emscripten_force_exit(status);
}
#else
#include <cstdlib>

void exitProgram(int status) {
    std::exit(status);
}
#endif
