// The link wraps chooseRenderer() (by its mangled name) with this, so that opening the program's
// window sets up no back end: neither the batched back end's shaders, buffers and framebuffer,
// nor any GL state they would leave bound, in an executable that draws without them.

extern "C" {
void __wrap__Z14chooseRendererv() {}
}
