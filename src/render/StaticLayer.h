#pragma once

#include <string>

// What stays the same from one frame to the next, kept in a framebuffer of its own the window's
// size, colour and depth: each frame starts as a copy of it, so what it holds is drawn once
// rather than every frame. GL's names are plain unsigned ints, so that this header needs no GL
// header.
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
    // When the last fit that made the layer anew failed, what the driver refused with the last
    // depth format tried: a framebuffer status or a GL error, in hexadecimal.
    const std::string& refusal() const { return refused; }

    // Releases the framebuffer; the next fit makes it anew.
    void release();

    // Drawing goes into the layer.
    void bind();
    // Whether the layer is drawn upside down (see below): its fragments' rows, gl_FragCoord's y,
    // then count from the top.
    bool rowsFromTop() const { return upsideDown; }
    // The window's colour and depth become the layer's; drawing goes into the window again.
    void copyToWindow();

  private:
    // Releases the framebuffer but remembers the size it was made for, so that a size the driver
    // refused is not tried again at every frame.
    void releaseObjects();

    unsigned framebuffer = 0;
    unsigned colour = 0;
    unsigned depth = 0;
    int layerWidth = 0;
    int layerHeight = 0;
    bool usable = false;
    bool made = false;
    std::string refused;
    // Drawn upside down, as the window's own pixels lie: where GL can turn its clip space over,
    // the layer is rasterised exactly as the window would be, and copied into it row for row.
    bool upsideDown = false;
};
