#pragma once

#include <cstdio>
#include <string>

// Sends standard output into a temporary file for as long as it lives, so that a test can read
// what was printed, and whether it was flushed. The test framework reports on standard output
// too, so keep assertions outside a capture's life (or use printedBy and writtenBy below).
class StdoutCapture {
  public:
    // Flushes what was printed before, then sends standard output to the file.
    StdoutCapture();
    // Flushes what was printed meanwhile into the file and restores standard output.
    ~StdoutCapture();
    StdoutCapture(const StdoutCapture&) = delete;
    StdoutCapture& operator=(const StdoutCapture&) = delete;

    // What has reached the file so far; text still in stdout's buffer is not included.
    std::string written() const;

    // Flushes standard output, then everything printed since the capture began.
    std::string printed() const {
        std::fflush(stdout);
        return written();
    }

  private:
    std::FILE* file;
    int saved;
};

// What action prints, including what is still buffered when it returns.
template <typename Action> std::string printedBy(Action&& action) {
    StdoutCapture capture;
    action();
    return capture.printed();
}

// What action prints and has flushed by the time it returns.
template <typename Action> std::string writtenBy(Action&& action) {
    StdoutCapture capture;
    action();
    return capture.written();
}
