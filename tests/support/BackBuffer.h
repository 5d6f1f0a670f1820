#pragma once

#include <vector>

// One pixel's colour as the window stores it.
struct Rgb {
    unsigned char r;
    unsigned char g;
    unsigned char b;

    bool operator==(const Rgb& other) const { return r == other.r && g == other.g && b == other.b; }
    bool operator!=(const Rgb& other) const { return !(*this == other); }
};

// A copy of the current window's back buffer, read before the frame is swapped.
class BackBuffer {
  public:
    int width = 0;
    int height = 0;

    // Reads the whole back buffer of the current window (its viewport size).
    static BackBuffer capture();
    // A black image of the given size, to be filled with set().
    static BackBuffer blank(int width, int height);

    // Sets the pixel at x from the left and y from the bottom.
    void set(int x, int y, Rgb colour);

    // The pixel at x from the left and y from the bottom; black outside the buffer.
    Rgb at(int x, int y) const;

    // How many pixels in the square of half-size radius around (x, y) have exactly this colour.
    int countNear(int x, int y, int radius, Rgb colour) const;

    // How many pixels of the whole buffer have exactly this colour.
    int count(Rgb colour) const;

    // How many pixels differ from the other buffer's, which has the same size.
    int differingPixels(const BackBuffer& other) const;

    // Whether every pixel equals the other buffer's.
    bool operator==(const BackBuffer& other) const {
        return width == other.width && height == other.height && pixels == other.pixels;
    }

  private:
    std::vector<unsigned char> pixels;
};

// Writes a buffer as a binary PPM image, for looking at a failing frame.
void writePpm(const BackBuffer& buffer, const char* path);
