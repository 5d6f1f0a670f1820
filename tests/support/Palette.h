#pragma once

#include "support/BackBuffer.h"

// The scene's colours as the window stores them, written down independently of the program.
constexpr Rgb black{0, 0, 0};
constexpr Rgb grey{51, 51, 51}; // the grid's 0.2
constexpr Rgb red{255, 0, 0};
constexpr Rgb green{0, 255, 0};
constexpr Rgb blue{0, 0, 255};
constexpr Rgb yellow{255, 255, 0};
constexpr Rgb white{255, 255, 255};
