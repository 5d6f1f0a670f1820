#pragma once

// Draws a line from (ax, ay, az) to (bx, by, bz) in the current colour, width pixels wide on
// every platform, leaving the line width at width.
void drawWideLine(float ax, float ay, float az, float bx, float by, float bz, float width);
