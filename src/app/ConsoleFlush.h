#pragma once

// Hands what the frame printed to wherever standard output goes, at once and in one piece, and
// says once on standard error when it could not.
void flushConsole();

// The exit status that the console output calls for: 0 while every interval printed has been
// handed on, 1 once any of them was lost.
int consoleExitStatus();
