#pragma once

// Draws a solid sphere about the origin through fixed-function GL with the vertices, normals and
// triangle strips of freeglut's glutSolidSphere, in the same order, for GLUTs that lack the
// shape.
void drawSolidSphere(double radius, int slices, int stacks);
