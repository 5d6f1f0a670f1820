#pragma once

// A connection to the X display that GLUT would open (its -display argument or DISPLAY), held
// for as long as the probe lives.
class DisplayProbe {
  public:
    // Opens the connection; on Windows and in the browser there is no display to check.
    DisplayProbe(int argc, char** argv);
    // Closes the connection, if it was opened.
    ~DisplayProbe();
    DisplayProbe(const DisplayProbe&) = delete;
    DisplayProbe& operator=(const DisplayProbe&) = delete;

    // Whether the display could be opened.
    bool available() const { return opened; }

  private:
    // Xlib's Display, whose names stay out of this header; unused where there is no display.
    [[maybe_unused]] void* connection = nullptr;
    bool opened = false;
};
