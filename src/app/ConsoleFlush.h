#pragma once

// Hands what the frame printed to wherever standard output goes, at once and in one piece.
void flushConsole();
