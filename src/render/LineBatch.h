#pragma once

#include <GL/gl.h>

#include <vector>

// One glBegin/glEnd batch of GL_LINES or GL_LINE_LOOP at a time, sent straight to GL on the
// desktop. In the browser, whose GL draws every line one pixel wide and misdraws lines that
// reach behind the eye, it draws the same lines at the current line width, cut at the near plane
// as GL cuts it. There, a batch that sets colours sets one before its first vertex.
class LineBatch {
  public:
    // glBegin(mode), for GL_LINES or GL_LINE_LOOP.
    void begin(GLenum mode);
    // glColor3f: the colour of the vertices that follow, and GL's current colour after the batch.
    void colour(float red, float green, float blue);
    // glNormal3f.
    void normal(float x, float y, float z);
    // glVertex3f.
    void vertex(float x, float y, float z);
    // glEnd.
    void end();

    // What the browser's batches need of the view, told when it changes rather than asked of GL
    // with every batch: the viewport's size in pixels, the projection (read once from GL after
    // it is set) and the line width in pixels. Nothing to do on the desktop.
    static void viewportChanged(int width, int height);
    static void projectionChanged();
    static void widthChanged(float pixels);

  private:
#ifdef __EMSCRIPTEN__
    struct Vertex {
        float x, y, z;
        float colour[3];
    };
    GLenum mode = GL_LINES;
    bool coloured = false;
    float current[3] = {1.0f, 1.0f, 1.0f};
    std::vector<Vertex> vertices;
#endif
};

#ifndef __EMSCRIPTEN__
inline void LineBatch::begin(GLenum mode) {
    glBegin(mode);
}
inline void LineBatch::colour(float red, float green, float blue) {
    glColor3f(red, green, blue);
}
inline void LineBatch::normal(float x, float y, float z) {
    glNormal3f(x, y, z);
}
inline void LineBatch::vertex(float x, float y, float z) {
    glVertex3f(x, y, z);
}
inline void LineBatch::end() {
    glEnd();
}
inline void LineBatch::viewportChanged(int, int) {}
inline void LineBatch::projectionChanged() {}
inline void LineBatch::widthChanged(float) {}
#endif
