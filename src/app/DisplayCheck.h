#pragma once

// Whether the X display that GLUT would open (its -display argument or DISPLAY) can be opened.
bool displayAvailable(int argc, char** argv);
