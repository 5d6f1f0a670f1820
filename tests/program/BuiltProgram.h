#pragma once

#include <cstdlib>
#include <string>

// The program that the tests start: the one the build made, or the one PROJECTILES_PROGRAM names,
// such as another architecture's build started through its emulator.
inline std::string builtProgram() {
    const char* named = std::getenv("PROJECTILES_PROGRAM");
    return named != nullptr && *named != '\0' ? named : PROJECTILES_EXECUTABLE;
}

// The program the tests start, and the title its window shows.
inline const std::string programPath = builtProgram();
inline const std::string programTitle = "Projectiles...";
