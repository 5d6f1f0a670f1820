#pragma once

#include <string>

// The program as the build made it, and the title its window shows.
inline const std::string programPath = PROJECTILES_EXECUTABLE;
inline const std::string programTitle = "Projectiles...";
