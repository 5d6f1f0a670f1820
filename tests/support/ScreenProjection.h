#pragma once

// Where a world point lands in the program's window, computed from the camera globals and the
// program's perspective without asking OpenGL.
struct ScreenPoint {
    double x;     // pixels from the left edge
    double y;     // pixels from the bottom edge
    bool inFront; // in front of the eye and between the near and far planes
    double depth; // scene units in front of the eye, along the line of sight
};

// Projects (x, y, z) with the current camera onto a window of the given size.
ScreenPoint projectToScreen(double x, double y, double z, int width = 1680, int height = 1050);
