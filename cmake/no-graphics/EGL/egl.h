// Stands in for <EGL/egl.h> in the libraries that draw nothing: drawing belongs to src/render.
#error "a library that draws nothing includes a graphics header: drawing belongs to src/render"
