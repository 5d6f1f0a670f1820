#pragma once

#include <GL/gl.h>

// Reads one of OpenGL's current matrices (GL_MODELVIEW_MATRIX or GL_PROJECTION_MATRIX), column by
// column, into values.
void readGlMatrix(GLenum which, double values[16]);
