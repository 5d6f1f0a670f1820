#pragma once

// Every frame, drawn in its fixed order: camera, grid, axes, fleet, rope, gizmo, swap.

// The grey reference grid on the ground plane y = 0.
void drawGrid();
// The red x, green y and blue z unit axes from the origin.
void drawAxes();
// The frame up to the fleet: clears the buffers, sets the camera, draws the grid and the axes,
// and makes white current.
void beginFrame();
// Draws one whole frame into the back buffer, without swapping.
void drawFrame();
