#pragma once

// The pieces of every frame that belong to no other part of the scene.

// The grey reference grid on the ground plane y = 0.
void drawGrid();
// The red x, green y and blue z unit axes from the origin.
void drawAxes();
