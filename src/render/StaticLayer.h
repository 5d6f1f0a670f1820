#pragma once

#include <GLES3/gl3.h>

// What stays the same from one frame to the next, kept in a framebuffer of its own the window's
// size, colour and depth: each frame starts as a copy of it, so what it holds is drawn once
// rather than every frame.
class StaticLayer {
  public:
    StaticLayer() = default;
    ~StaticLayer();
    StaticLayer(const StaticLayer&) = delete;
    StaticLayer& operator=(const StaticLayer&) = delete;

    // Makes the layer the window's size, anew when the size changed; false where the window's
    // depth cannot be copied from a framebuffer of one's own, and the frame is then drawn into
    // the window whole. A new layer holds nothing yet.
    bool fit(int width, int height);
    // Whether the layer was made anew by the last fit, and so holds nothing yet.
    bool fresh() const { return made; }

    // Drawing goes into the layer.
    void bind();
    // The window's colour and depth become the layer's; drawing goes into the window again.
    void copyToWindow();

  private:
    void release();

    GLuint framebuffer = 0;
    GLuint colour = 0;
    GLuint depth = 0;
    int layerWidth = 0;
    int layerHeight = 0;
    bool usable = false;
    bool made = false;
};
