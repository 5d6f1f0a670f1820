#pragma once

// One copy of a shape drawn in one draw call with the others: where it is put (a translation,
// in the coordinates the draw's base matrix takes in) and its colour.
struct ShapeInstance {
    float offset[3];
    float colour[3];
};
