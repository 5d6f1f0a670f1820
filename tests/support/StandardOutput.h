#pragma once

#include <string>

// Where a program under test writes its standard output: into a pipe that the test reads, into
// a file opened for writing (such as /dev/full), or nowhere, with the descriptor closed.
struct StandardOutput {
    enum class Kind { pipe, file, closed };

    Kind kind = Kind::pipe;
    std::string path; // the file, for Kind::file

    static StandardOutput intoPipe() { return {Kind::pipe, ""}; }
    static StandardOutput intoFile(const std::string& path) { return {Kind::file, path}; }
    static StandardOutput closed() { return {Kind::closed, ""}; }
};
