#include "app/Callbacks.h"

void onSpecialKey(int, int, int) {}
