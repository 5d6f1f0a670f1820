#pragma once

#include "support/BackBuffer.h"

#include <chrono>
#include <optional>
#include <string>

// A window's frame or drawing area on the screen, in pixels.
struct ScreenRect {
    int x;
    int y;
    int width;
    int height;
};

// The built program running as its own Windows process, driven through its window's message
// queue and watched through its window, its pixels on the screen and its standard output.
class WindowsProgram {
  public:
    using Seconds = std::chrono::duration<double>;

    // Starts the program at path with its standard output and standard error on pipes.
    explicit WindowsProgram(const std::string& path);
    // Ends the program if it still runs.
    ~WindowsProgram();
    WindowsProgram(const WindowsProgram&) = delete;
    WindowsProgram& operator=(const WindowsProgram&) = delete;

    // Waits until the process shows a top-level window with this exact title; whether it did.
    bool waitForWindow(const std::string& title, Seconds timeout = Seconds(30));
    // The window's title as Windows reports it.
    std::string windowTitle() const;
    // The whole window, frame included, on the screen.
    ScreenRect frame() const;
    // The window's drawing area (its client area) on the screen.
    ScreenRect drawingArea() const;
    // The drawing area's pixels as the screen shows them (x from the left, y from the BOTTOM).
    BackBuffer capture() const;

    // Types one character into the window, as a key press that GLUT reads.
    void type(unsigned char character);
    // Drags with the left, middle or right mouse button (0, 1, 2) between two points of the
    // drawing area (y from the TOP, as Windows and GLUT count).
    void drag(int button, int fromX, int fromY, int toX, int toY);
    // Asks the window to close, as its close box does.
    void requestClose();

    // Whether the process has not ended yet.
    bool running() const;
    // Waits for the process to end; its exit status, or nothing if it did not end in time.
    std::optional<unsigned long> waitForExit(Seconds timeout = Seconds(20));

    // Reads what the program has written to standard output so far and is not yet taken.
    std::string takeOutput();
    // Reads what the program has written to standard error so far.
    std::string takeErrors();
    // Waits until at least bytes of new output are available, or the timeout; returns them.
    std::string waitForOutput(std::size_t bytes, Seconds timeout);
    // Lets the program run for a while, collecting its output so that it never blocks.
    void pause(Seconds duration);

  private:
    void* process = nullptr; // Windows' names stay out of this header
    unsigned long processId = 0;
    void* outputPipe = nullptr;
    void* errorPipe = nullptr;
    void* window = nullptr;
    std::string pending;
    std::string errors;

    void collect();
};
