#pragma once

// A vertex of a GLUT-style shape with its unit normal.
struct ShapeVertex {
    float x, y, z;
    float nx, ny, nz;
};
