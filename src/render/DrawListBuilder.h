#pragma once

#include "render/FrameDrawList.h"
#include "render/Matrix4.h"
#include "render/MatrixStack.h"
#include "render/Renderer.h"

#include <vector>

class Projectile;

// Turns the drawing calls of a frame into its FrameDrawList, with no GL call: the matrices kept
// in GL's own float arithmetic, lines cut at the view volume and those wider than a pixel made
// the parallelograms GL fills for them, every ring and ball an instance of its mesh, and what
// lies wholly out of view left out.
class DrawListBuilder {
  public:
    // Whether GL clamps the depth of the wide lines' triangles (desktop OpenGL) rather than cut
    // them at the near and far planes (OpenGL ES), where they are then held at the planes.
    void setDepthClamped(bool clamped) { clampsDepth = clamped; }

    void enableDepthTest() { drawList.canvas.depthTest = true; }
    void setClearColour(float red, float green, float blue, float alpha);
    void setClearDepth(float depth) { drawList.canvas.clearDepth = depth; }
    void setViewport(int width, int height);
    void setPerspective(double fieldOfViewDegrees, double aspect, double nearDistance,
                        double farDistance);

    void loadIdentity();
    void pushMatrix();
    void popMatrix();
    void translate(float x, float y, float z);
    void rotate(float degrees, float x, float y, float z);

    void colour(float red, float green, float blue);
    void lineWidth(float pixels) { width = pixels; }
    void beginLines(Renderer::Lines kind);
    void vertex(float x, float y, float z);
    // Ends the batch begun, if one is.
    void endLines();

    // GLUT's wire torus about the z axis under the current model-view, in the current colour.
    void wireTorus(double innerRadius, double outerRadius, int sides, int rings);
    // The projectile's ball in the current colour, if in view, and its trail, as far as the
    // GPU's blocks hold its points; the blocks must outlive the list's use. Leaves the colour of
    // the last trail point current.
    void projectile(const Projectile& projectile, const TrailBlocks& blocks);

    // The frame gathered so far, with any batch still open ended.
    FrameDrawList& list();

  private:
    // A line batch's vertex as it was given.
    struct BatchVertex {
        float x, y, z;
        float colour[3];
    };

    const Matrix4& modelViewProjection();
    std::size_t viewFor(const Matrix4& base, const Matrix4& linear);

    FrameDrawList drawList;
    bool clampsDepth = false;
    MatrixStack modelView;
    Matrix4 projection = Matrix4::identity();
    Matrix4 mvp = Matrix4::identity();
    bool mvpStale = true;
    float current[3] = {1.0f, 1.0f, 1.0f};
    float width = defaultLineWidth;
    Renderer::Lines batchKind = Renderer::Lines::segments;
    bool inLines = false;
    std::vector<BatchVertex> batch;
};
