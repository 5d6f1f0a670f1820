// Stands in for <GL/glew.h> in the libraries that draw nothing: drawing belongs to src/render.
#error "a library that draws nothing includes a graphics header: drawing belongs to src/render"
