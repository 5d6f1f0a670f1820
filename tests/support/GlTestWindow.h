#pragma once

// The platform's part in opening the GL tests' window: what the test processes need of the GL
// driver and of the window system around GLUT's own set-up.

// Before the window opens: keeps the GL driver loaded for as long as the leak checker needs it.
void keepGlDriverMapped();

// Waits until the window system has answered everything asked of it so far (the window's
// mapping, moves, resizes), so that the events they cause are in GLUT's queue.
void waitForWindowSystem();

// After the window is current: keeps its contents when another test window covers it, so no
// exposure turns into a redisplay that no test asked for.
void keepContentsWhenCovered();
