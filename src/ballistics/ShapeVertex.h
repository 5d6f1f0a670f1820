#pragma once

#include <GL/gl.h>

// A vertex of a GLUT-style shape with its unit normal, sent to GL normal first as GLUT sends it.
struct ShapeVertex {
    float x, y, z;
    float nx, ny, nz;

    void emit() const {
        glNormal3f(nx, ny, nz);
        glVertex3f(x, y, z);
    }
};
