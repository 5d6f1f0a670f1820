#pragma once

#include <chrono>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "support/BackBuffer.h"
#include "support/StandardOutput.h"

// A window's place and size on the screen, in pixels.
struct WindowGeometry {
    int x;
    int y;
    int width;
    int height;
};

// The built program running as its own process on the current X display, driven with real X
// input through xdotool and watched through its window and its standard output. Where the
// program runs slower than natively, under an emulator, PROJECTILES_PROGRAM_SLOWDOWN (a factor,
// 1 by default) stretches every wait and pause by it.
class ProgramUnderTest {
  public:
    using Seconds = std::chrono::duration<double>;

    // Starts the program at path with the given arguments, its standard output where output
    // says (by default on a pipe that takeOutput reads) and SIGPIPE at its default action, as a
    // shell starts a program.
    explicit ProgramUnderTest(const std::string& path, const std::vector<std::string>& args = {},
                              const std::vector<std::string>& environment = {},
                              const StandardOutput& output = StandardOutput::intoPipe());
    // Kills the program if it still runs.
    ~ProgramUnderTest();
    ProgramUnderTest(const ProgramUnderTest&) = delete;
    ProgramUnderTest& operator=(const ProgramUnderTest&) = delete;

    // Waits until a top-level window with this exact title is mapped; returns it, or 0.
    unsigned long waitForWindow(const std::string& title, Seconds timeout = Seconds(20));
    // The window found by waitForWindow, or 0.
    unsigned long windowId() const { return window; }
    // The window's position and size on the screen.
    WindowGeometry windowGeometry() const;
    // Reads the window's pixels from the X server (x from the left, y from the BOTTOM).
    BackBuffer capture() const;
    // Captures the window every interval until shows accepts a capture, given with the one
    // before it, or the timeout runs out; returns the last capture. A frame comes when the
    // program gets to it, which on a busy machine can be long after the input that asked for it.
    BackBuffer waitForPicture(
        const std::function<bool(const BackBuffer& picture, const BackBuffer& previous)>& shows,
        Seconds interval = Seconds(0.05), Seconds timeout = Seconds(20));

    // Focuses the window and types one key, named as xdotool names keys ("space", "Return").
    void key(const std::string& keyName);
    // Focuses the window and runs further xdotool commands on it, e.g. {"mousemove", ...}.
    void xdotool(const std::vector<std::string>& arguments);
    // Focuses the window and drags with X button 1 (left), 2 (middle) or 3 (right) from one
    // point of the window to another (window pixels, y from the TOP, as X and GLUT count).
    void drag(int xButton, int fromX, int fromY, int toX, int toY);
    // Sends the window manager's close request (WM_DELETE_WINDOW) to the window.
    void requestClose();

    // Whether the process has not ended yet.
    bool running();
    // Waits for the process to end; its exit status, or nothing if it did not end in time or
    // ended by a signal (then signalled() tells which).
    std::optional<int> waitForExit(Seconds timeout = Seconds(20));
    int signalled() const { return terminatingSignal; }
    // Presses Esc in the window and waits for the process to end; its exit status as
    // waitForExit gives it.
    std::optional<int> quit(Seconds timeout = Seconds(20));

    // Reads what the program has written to standard output so far and is not yet taken.
    std::string takeOutput();
    // Reads what the program has written to standard error so far and is not yet taken.
    std::string takeErrors();
    // Waits until at least bytes of new output are available, or the timeout; returns them.
    std::string waitForOutput(size_t bytes, Seconds timeout);
    // Closes the reading end of the output pipe, as a reader that has gone away does.
    void closeOutput();

    // Lets the program run for a while, collecting its output so that it never blocks on a
    // full pipe.
    void pause(Seconds duration);

    // The process id.
    int pid() const { return processId; }
    // The process's resident memory in kibibytes (VmRSS), or -1 once it has ended.
    long residentKibibytes() const;
    // The most resident memory the process has had so far, in kibibytes (VmHWM), or -1.
    long peakResidentKibibytes() const;

  private:
    const double slowdown;
    int processId = -1;
    int outputFd = -1;
    int errorFd = -1;
    void* display = nullptr; // the X connection; Xlib's names stay out of this header
    unsigned long window = 0;
    std::optional<int> exitStatus;
    int terminatingSignal = 0;
    bool reaped = false;
    std::string pending;
    std::string errors;

    void reap(bool block);
    long statusKibibytes(const std::string& field) const;
    void takeOutputInto();
};

// Runs a command (no shell) and returns its exit status.
int runCommand(const std::vector<std::string>& argv);
