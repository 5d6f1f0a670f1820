#pragma once

class BatchedRenderer;

// Follows the loss and the return of the window's GL context for the back end that draws in it.
// Only a browser takes a WebGL context away while the program runs (a GPU reset, a phone putting
// the tab to sleep), and gives it back only to a page that asked for it; a desktop's context
// stays for the life of the window.
void followContextLoss(BatchedRenderer& renderer);
