#pragma once

// Ends the program with the status through the standard library's normal exit, which runs the
// registered destructors.
[[noreturn]] void exitProgram(int status);
