#pragma once

#include <functional>

// Whether running action leaves a redisplay pending for the test window: any redisplay already
// pending is let through first, then GLUT is asked once whether it has a frame to draw.
bool requestsRedisplay(const std::function<void()>& action);
