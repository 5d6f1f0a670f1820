#pragma once

// Shows the window's back buffer (glutSwapBuffers), for back ends whose GL headers cannot sit
// beside GLUT's.
void swapWindowBuffers();
