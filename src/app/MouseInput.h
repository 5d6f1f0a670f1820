#pragma once

// What the mouse callbacks remember between events: the pointer's last position and which of
// the three buttons are held.

// Pointer x in window pixels from the left edge, at the last button event or drag movement.
extern int lastMouseX;
// Pointer y in window pixels from the top edge, at the same moment.
extern int lastMouseY;
// The left button is held: dragging turns the view.
extern bool rotateDrag;
// The middle button is held: dragging pans the view.
extern bool panDrag;
// The right button is held: dragging zooms the view.
extern bool zoomDrag;
