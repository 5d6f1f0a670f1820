#include "app/Callbacks.h"
#include "app/RopeScene.h"

void kickRope() {}

void drawRope() {}

void onIdle() {}
