#pragma once

// Makes closing the window end GLUT's main loop instead of the process, so that main returns
// the exit status: the close ends the program as Esc does, with the status the console calls for.
// The drawing's GL objects are released as the window closes, while its context still exists.
void returnFromMainLoopOnClose();
