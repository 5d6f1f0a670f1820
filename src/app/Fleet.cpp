#include "app/Fleet.h"

void assignTargets() {}

void drawFleet() {}

void stopFleet() {}

void launchFleet() {}
