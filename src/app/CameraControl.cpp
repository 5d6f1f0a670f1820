/*
 * Mouse callbacks that ignore their events and change no state.
 */
#include "app/Callbacks.h"

void onMouse(int, int, int, int) {}

void onMotion(int, int) {}
