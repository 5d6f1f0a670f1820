#pragma once

// Draws a wire torus about the z axis through fixed-function GL with the vertices, normals and
// line loops of freeglut's glutWireTorus, in the same order, for GLUTs that lack the shape.
void drawWireTorus(double innerRadius, double outerRadius, int sides, int rings);
