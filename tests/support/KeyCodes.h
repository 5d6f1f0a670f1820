#pragma once

// The character codes GLUT hands the keyboard callback for the keys the program binds.
constexpr unsigned char keyEnter = 13;
constexpr unsigned char keyEscape = 27;
constexpr unsigned char keySpace = 32;
