#include "app/RopeScene.h"
#include "app/Callbacks.h"

void kickRope() {}

void drawRope() {}

void onIdle() {}
