#pragma once

// The downward acceleration of every flight, and the one the launch solver aims with, in scene
// units per second squared.
constexpr float gravity = 9.8f;
