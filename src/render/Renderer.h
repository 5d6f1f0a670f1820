#pragma once

class Projectile;

// Where the scene is drawn: an immediate-mode drawing API in the terms of the fixed-function
// OpenGL calls the program is made of (matrices, colours, line batches, GLUT's shapes), which
// each platform's back end carries out in its own way.
class Renderer {
  public:
    // What a line batch joins: each pair of vertices, or every vertex to the next and the last
    // back to the first.
    enum class Lines { segments, loop };

    virtual ~Renderer() = default;

    // State set once before the first frame.
    virtual void enableDepthTest() = 0;
    virtual void setClearColour(float red, float green, float blue, float alpha) = 0;
    virtual void setClearDepth(double depth) = 0;
    virtual void useFlatShading() = 0;
    virtual void preferNicestPerspective() = 0;

    // The window's drawing area, in pixels from its bottom-left corner.
    virtual void setViewport(int width, int height) = 0;
    // Replaces the projection with a perspective of the vertical field of view (degrees), the
    // aspect ratio and the near and far distances; the model-view stays the current matrix.
    virtual void setPerspective(double fieldOfViewDegrees, double aspect, double nearDistance,
                                double farDistance) = 0;

    // Clears the colour and depth buffers.
    virtual void clear() = 0;

    // The model-view matrix: identity, a copy pushed and popped, and translations and rotations
    // (degrees about an axis) applied on the right, as glTranslatef and glRotatef apply them.
    virtual void loadIdentity() = 0;
    virtual void pushMatrix() = 0;
    virtual void popMatrix() = 0;
    virtual void translate(float x, float y, float z) = 0;
    virtual void rotate(float degrees, float x, float y, float z) = 0;

    // The current colour, from floats of 0 to 1 or from bytes of 0 to 255; inside a line batch
    // it colours the vertices that follow.
    virtual void colour(float red, float green, float blue) = 0;
    virtual void colourBytes(unsigned char red, unsigned char green, unsigned char blue) = 0;
    // The width of the lines that follow, in pixels.
    virtual void lineWidth(float pixels) = 0;

    // A batch of lines: begin, the vertices (with colours between them), end.
    virtual void beginLines(Lines kind) = 0;
    virtual void vertex(float x, float y, float z) = 0;
    virtual void endLines() = 0;

    // GLUT's wire torus about the z axis: the tube's radius, the ring's radius, the segments
    // around the tube and around the ring.
    virtual void wireTorus(double innerRadius, double outerRadius, int sides, int rings) = 0;
    // A projectile's ball in the current colour and its trail, red near the target; what lies
    // wholly out of view may be passed over. Leaves the last trail point's colour current.
    virtual void projectile(const Projectile& projectile) = 0;

    // Everything sent so far reaches the back buffer.
    virtual void finishFrame() = 0;
    // Shows the back buffer.
    virtual void present() = 0;
};

// GL's initial line width in pixels, which every drawing that sets no width of its own expects:
// a drawing that widens its lines puts this back when it is done.
constexpr float defaultLineWidth = 1.0f;

// The back end that draws, chosen for the window's context (see RendererChoice.h).
Renderer& chosenRenderer();
