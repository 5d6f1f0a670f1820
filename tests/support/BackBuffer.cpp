/*
 * Reads the OpenGL back buffer into memory, or starts from a black image, and compares, counts and
 * saves pixels there. The bytes lie tightly packed, three to a pixel, with rows from the bottom up
 * as glReadPixels delivers them; the accessors and the PPM writer rely on that order.
 */
#include "support/BackBuffer.h"

#include <GL/gl.h>

#include <cstdio>

BackBuffer BackBuffer::capture() {
    GLint viewport[4];
    glGetIntegerv(GL_VIEWPORT, viewport);
    BackBuffer buffer;
    buffer.width = viewport[2];
    buffer.height = viewport[3];
    buffer.pixels.resize(static_cast<size_t>(buffer.width) * buffer.height * 3);
    glFinish();
    // Under Xvfb with llvmpipe the front buffer reads black after a swap, so frames are read
    // from the back buffer before it.
    glReadBuffer(GL_BACK);
    // The default alignment of 4 would pad the rows: at width 5 a row of 15 bytes would take 16,
    // and a read of several rows would run past the end of the vector.
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, buffer.width, buffer.height, GL_RGB, GL_UNSIGNED_BYTE, buffer.pixels.data());
    return buffer;
}

BackBuffer BackBuffer::blank(int width, int height) {
    BackBuffer buffer;
    buffer.width = width;
    buffer.height = height;
    buffer.pixels.assign(static_cast<size_t>(width) * height * 3, 0);
    return buffer;
}

void BackBuffer::set(int x, int y, Rgb colour) {
    if (x < 0 || y < 0 || x >= width || y >= height) {
        return;
    }
    // Widened before multiplying, so that the index of a large image is not computed in int. At
    // width 4, pixel (1, 2) starts at byte (2 * 4 + 1) * 3 = 27.
    const size_t i = (static_cast<size_t>(y) * width + x) * 3;
    pixels[i] = colour.r;
    pixels[i + 1] = colour.g;
    pixels[i + 2] = colour.b;
}

Rgb BackBuffer::at(int x, int y) const {
    if (x < 0 || y < 0 || x >= width || y >= height) {
        return Rgb{0, 0, 0};
    }
    const size_t i = (static_cast<size_t>(y) * width + x) * 3;
    return Rgb{pixels[i], pixels[i + 1], pixels[i + 2]};
}

// Radius 1 visits 9 positions. Those outside the buffer read as black through at(), so they can
// match only black.
int BackBuffer::countNear(int x, int y, int radius, Rgb colour) const {
    int found = 0;
    for (int dy = -radius; dy <= radius; ++dy) {
        for (int dx = -radius; dx <= radius; ++dx) {
            if (at(x + dx, y + dy) == colour) {
                ++found;
            }
        }
    }
    return found;
}

int BackBuffer::count(Rgb colour) const {
    int found = 0;
    for (size_t i = 0; i + 2 < pixels.size(); i += 3) {
        if (pixels[i] == colour.r && pixels[i + 1] == colour.g && pixels[i + 2] == colour.b) {
            ++found;
        }
    }
    return found;
}

int BackBuffer::differingPixels(const BackBuffer& other) const {
    int differing = 0;
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            differing += at(x, y) != other.at(x, y) ? 1 : 0;
        }
    }
    return differing;
}

void writePpm(const BackBuffer& buffer, const char* path) {
    std::FILE* file = std::fopen(path, "wb");
    if (file == nullptr) {
        return;
    }
    std::fprintf(file, "P6\n%d %d\n255\n", buffer.width, buffer.height);
    // PPM stores the top row first and the buffer the bottom row first, so the rows go out in
    // reverse.
    for (int y = buffer.height - 1; y >= 0; --y) {
        for (int x = 0; x < buffer.width; ++x) {
            const Rgb p = buffer.at(x, y);
            const unsigned char rgb[3] = {p.r, p.g, p.b};
            std::fwrite(rgb, 1, 3, file);
        }
    }
    std::fclose(file);
}
