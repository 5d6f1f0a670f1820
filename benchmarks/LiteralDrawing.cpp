// The program, its own main and all, drawing through the literal back end: the link wraps
// chosenRenderer() (by its mangled name), and every drawing call of the program reaches it.

#include "LiteralRenderer.h"

extern "C" {
Renderer& __wrap__Z14chosenRendererv() {
    static LiteralRenderer literal;
    return literal;
}
}
