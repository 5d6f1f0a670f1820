#pragma once

// The rope's part of the scene: its start-up kick and its drawing; onIdle steps it.

// Gives the rope's free end its one kick.
void kickRope();
// Draws the rope as yellow segments between neighbouring masses.
void drawRope();
