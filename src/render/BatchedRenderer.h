#pragma once

#include "render/DrawListBuilder.h"
#include "render/GpuDrawer.h"
#include "render/LayerPolicy.h"
#include "render/Renderer.h"

#include <memory>
#include <string>

// The batched, instanced back end, on shaders: desktop OpenGL 3.3, or OpenGL ES 3.0 (WebGL 2 in
// the browser), neither of which needs a fixed-function pipeline. The drawing calls build the
// frame's draw list on the CPU (DrawListBuilder), with no GL call; when the frame is finished,
// GpuDrawer draws the list, from the lasting layer that LayerPolicy says to draw anew, top up or
// keep.
//
// What stays from frame to frame (the grid, the axes, the rings and every trail point but the
// newest) is kept drawn in a layer of its own; each frame starts as a copy of it, and the balls,
// the trails' newest points and the wide lines are drawn over it.
class BatchedRenderer final : public Renderer {
  public:
    // The back end for the current context, which must run it (see runsBatchedRenderer): its
    // shaders compiled, its meshes loaded. None when the driver refused a shader or a program,
    // with the reason, on one line, in failure.
    static std::unique_ptr<BatchedRenderer> create(std::string& failure);
    ~BatchedRenderer() override;
    BatchedRenderer(const BatchedRenderer&) = delete;
    BatchedRenderer& operator=(const BatchedRenderer&) = delete;

    // Whether the lasting layer can be made at the current viewport's size; if not, what the
    // driver refused, in failure. Frames are drawn without the layer wherever it cannot be made.
    bool layerWorks(std::string& failure);

    // The context is lost, and every GL object in it (a browser's GPU reset, a tab put to
    // sleep): frames draw nothing until it is restored.
    void loseContext();
    // The context is back, empty: every GL object is made again, the trails' buffers from the
    // trails' points at the next frame, and GL's state set again, so that the next frame is the
    // one it would have been. Empty when it worked, else what the driver refused.
    std::string restoreContext();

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

  private:
    BatchedRenderer() = default;
    // Sends what the frame has gathered to GL, or drops it while the context is lost.
    void flush();

    DrawListBuilder builder;
    GpuDrawer gpu;
    LayerPolicy layerPolicy;
    bool clearPending = false;
    bool lost = false;
};
