#pragma once

#include <vector>

// Sines and cosines of equally spaced angles around a circle, as the GLUT shapes sample them.
class CircleTable {
  public:
    // |samples| + 1 entries; the last repeats the first for a full circle and is the angle pi for a
    // half circle. A negative count walks the circle the other way.
    CircleTable(int samples, bool halfCircle);

    std::vector<float> sine;
    std::vector<float> cosine;
};
