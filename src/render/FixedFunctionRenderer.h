#pragma once

#include "render/Renderer.h"
#include "render/ViewFrustum.h"

// The fallback for contexts that cannot run the batched back end: every call straight to
// fixed-function OpenGL, GLU and GLUT, as the program has always drawn. Spheres wholly out of
// view are passed over and those wholly beyond the near plane have their back faces culled,
// which changes no pixel. Not final: the frame-rate measurement's literal drawing is this back
// end with the projectiles drawn plainly.
class FixedFunctionRenderer : public Renderer {
  public:
    void enableDepthTest() override;
    void setClearColour(float red, float green, float blue, float alpha) override;
    void setClearDepth(double depth) override;
    void useFlatShading() override;
    void preferNicestPerspective() override;
    void setViewport(int width, int height) override;
    void setPerspective(double fieldOfViewDegrees, double aspect, double nearDistance,
                        double farDistance) override;
    void clear() override;
    void loadIdentity() override;
    void pushMatrix() override;
    void popMatrix() override;
    void translate(float x, float y, float z) override;
    void rotate(float degrees, float x, float y, float z) override;
    void colour(float red, float green, float blue) override;
    void colourBytes(unsigned char red, unsigned char green, unsigned char blue) override;
    void lineWidth(float pixels) override;
    void beginLines(Lines kind) override;
    void vertex(float x, float y, float z) override;
    void endLines() override;
    void wireTorus(double innerRadius, double outerRadius, int sides, int rings) override;
    void projectile(const Projectile& projectile) override;
    void finishFrame() override;
    void present() override;

    // The projectile drawn against view rather than GL's current matrices.
    void projectile(const Projectile& projectile, const ViewFrustum& view);

    // The frustum of GL's current model-view and projection matrices.
    static ViewFrustum currentView();

  private:
    // One ball or trail point, centred at (x, y, z) in the current model-view.
    void sphereAt(float x, float y, float z);

    // Spheres sent since GL's commands were last flushed, counted across projectiles and frames.
    unsigned spheresSinceFlush = 0;
};
