#pragma once

#include "support/BackBuffer.h"

// How two pictures of the same frame differ: in all, and where one shows the rope and the other
// a line that the rope lies on. The rope starts out lying on the grid's line along x and on the
// red x axis, so its pixels there are contests between two depths equal but for their last
// bits: the fixed-function back end's wide lines and the batched back end's parallelograms
// interpolate them each their own way, and either line may win.
struct FrameDifferences {
    int total = 0;
    int ropeContests = 0;

    int others() const { return total - ropeContests; }
};

FrameDifferences frameDifferences(const BackBuffer& a, const BackBuffer& b);

// At most this many pixels of a 1680 x 1050 frame are rope contests between the two back ends
// (126 seen where the camera looks along the rope).
constexpr int ropeContestsAllowed = 300;

// Expects the frame drawn by the program to be the reference frame drawn through fixed-function
// OpenGL: pixel for pixel where the program draws with fixed-function OpenGL too, and but for
// the rope's contests where it draws with the batched back end.
void expectSameFrame(const BackBuffer& reference, const BackBuffer& drawn);
