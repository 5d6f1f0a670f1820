#pragma once

// Keeps a closed standard output's descriptor taken, so that no file or connection the program
// opens later becomes its standard output; writes to it still fail, as they would have.
void reserveClosedStandardOutput();
