#pragma once

#include "render/Matrix4.h"
#include "render/MatrixStack.h"
#include "render/Renderer.h"
#include "render/ShaderProgram.h"
#include "render/ShapeInstance.h"
#include "render/StaticLayer.h"
#include "render/TrailInstances.h"
#include "render/ViewFrustum.h"

#include <cstddef>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

// The batched, instanced back end, on shaders: desktop OpenGL 3.3, or OpenGL ES 3.0 (WebGL 2 in
// the browser), neither of which needs a fixed-function pipeline. The matrices are kept on the
// CPU in GL's own float arithmetic and handed to small shaders; lines are gathered on the CPU,
// those wider than a pixel as the parallelograms GL fills for them. Every ball and ring is an
// instance of a mesh built once. Trail points stay in GPU buffers once sent and are drawn 64 to
// an instance of a batch of spheres: a software renderer pays for every instance as for a draw
// call.
//
// What a frame draws waits until the frame is finished. What stays from frame to frame (the
// grid, the axes, the rings and every trail point but the newest) is kept drawn in a layer of
// its own, drawn anew when any of it changed and topped up when trails only grew; each frame
// starts as a copy of it, and the balls, the trails' newest points and the wide lines are drawn
// over it. With the depth test on and every fragment opaque, the order of draws decides only
// between fragments of equal depth, and those it keeps as GL would: a ball before the newest
// point it sits on, the first of the balls that rest together first, the rope and the gizmo
// last.
//
// GL's names, enums and counts are plain unsigned and signed ints here, so that this header
// needs no GL header and sits beside any other.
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
    // Makes every GL object the back end owns; the reason when the driver refused one.
    std::string build();
    // Releases every GL object the back end owns.
    void release();

    // A vertex of a line, in clip coordinates, with its colour.
    struct LineVertex {
        float position[4];
        float colour[3];
    };
    // A line batch's vertex as it was given.
    struct BatchVertex {
        float x, y, z;
        float colour[3];
    };
    // A mesh in GPU buffers with the vertex array that draws instances of it.
    struct Mesh {
        unsigned vertices = 0;
        unsigned indices = 0;
        unsigned vertexArray = 0;
        int indexCount = 0;
        unsigned mode = 0; // GL_TRIANGLES or GL_LINES
    };
    // The transform that the instances of one draw share: the model-view their offsets are
    // taken through, the projection, and the model-view-projection whose first three columns
    // turn the mesh. For spheres it carries the view that tells what lies out of sight.
    struct ShapeView {
        Matrix4 base;
        Matrix4 projection;
        Matrix4 linear;
        ViewFrustum frustum;
    };
    // Consecutive instances of the frame's own buffer drawn in one call.
    struct InstanceRun {
        std::size_t view;
        std::size_t first;
        std::size_t count;
        bool culled;       // back faces culled: every sphere of the run lies beyond the near plane
        std::size_t shape; // for rings, the torus drawn
    };
    // A torus of one size, loaded at its first use.
    struct TorusShape {
        double innerRadius;
        double outerRadius;
        int sides;
        int rings;
        Mesh mesh;
    };
    // A projectile's trail as the frame draws it.
    struct TrailDraw {
        const Projectile* projectile;
        TrailInstances* instances;
        std::size_t view;
    };
    // Consecutive points of one trail drawn together, all culled or all whole.
    struct TrailRun {
        std::size_t view;
        unsigned buffer;
        std::size_t first;
        std::size_t count;
        bool culled;
        float colour[3]; // the projectile's: every point not near the target
    };
    // Where a program takes a view's matrices.
    struct ViewUniforms {
        int base;
        int projection;
        int linear;
    };
    // A ball to draw, waiting for its place among the frame's instances.
    struct Ball {
        ShapeInstance instance;
        std::size_t view;
        bool culled;
    };

    // Sends what the frame has gathered to GL.
    void flush();
    // Drops what the frame has gathered.
    void forgetFrame();
    // What the layer holds, all but how many points of each trail: the frame's layer is good as
    // it is while this is the same.
    std::vector<unsigned char> layerContents() const;
    // Draws the grid, the axes and the rings, and the trail points from the counts in from
    // (none where from is empty) up to all but the newest; into whatever is bound.
    void drawLasting(const std::vector<std::size_t>& from);
    // Draws the balls, the trails' newest points and the wide lines over the frame.
    void drawPassing();
    // The runs, culled or whole, in which the points [first, end) of a trail that lie in view
    // are drawn.
    void addTrailRuns(const TrailDraw& trail, std::size_t first, std::size_t end,
                      std::vector<TrailRun>& runs) const;
    void drawTrailRuns(const std::vector<TrailRun>& runs);
    void drawTrailRun(const TrailRun& run);
    void drawRun(const Mesh& mesh, const InstanceRun& run);
    const Matrix4& modelViewProjection();
    // The index of the frame's view with these matrices, added if it is new.
    std::size_t viewFor(const Matrix4& base, const Matrix4& linear);
    void useView(const ViewUniforms& uniforms, std::size_t view, std::size_t& shown);
    void loadMesh(Mesh& mesh, const void* vertices, std::size_t vertexBytes,
                  const unsigned short* indices, std::size_t indexCount, unsigned mode,
                  bool instanced);

    ShaderProgram shapeProgram;
    ShaderProgram lineProgram;
    ShaderProgram trailProgram;
    ViewUniforms shapeUniforms{};
    ViewUniforms trailUniforms{};
    int trailFirstUniform = -1;
    int trailColourUniform = -1;
    int indicesPerSphere = 0;
    // Points by which a window onto a trail's buffer may start.
    std::size_t windowAlignment = 1;
    // Whether GL can clamp the depth of the wide lines' triangles (desktop OpenGL) rather than cut
    // them at the near and far planes (OpenGL ES).
    bool clampsDepth = false;
    Mesh sphere;
    Mesh sphereBatch;
    std::vector<TorusShape> toruses;
    unsigned lineVertexArray = 0;
    unsigned lineBuffer = 0;
    unsigned instanceBuffer = 0;

    MatrixStack modelView;
    Matrix4 projection = Matrix4::identity();
    Matrix4 mvp = Matrix4::identity();
    bool mvpStale = true;
    float current[3] = {1.0f, 1.0f, 1.0f};
    float width = 1.0f;
    int viewportWidth = 1;
    int viewportHeight = 1;
    float clearColour[4] = {0.0f, 0.0f, 0.0f, 0.0f};
    float clearDepth = 1.0f;
    bool depthTest = false;
    bool clearPending = false;
    bool lost = false;

    Lines batchKind = Lines::segments;
    bool inLines = false;
    std::vector<BatchVertex> batch;

    // The frame gathered so far.
    std::vector<LineVertex> thinLines;
    std::vector<LineVertex> wideLines;
    std::vector<ShapeView> views;
    std::vector<ShapeInstance> ringInstances;
    std::vector<InstanceRun> ringRuns;
    std::vector<Ball> balls;
    std::vector<TrailDraw> trailDraws;

    // Drawing at flush.
    std::size_t shownShapeView = static_cast<std::size_t>(-1);
    std::size_t shownTrailView = static_cast<std::size_t>(-1);
    std::vector<ShapeInstance> frameInstances;

    // What the layer holds.
    StaticLayer layer;
    std::vector<unsigned char> layered;
    std::vector<std::size_t> layeredPoints;

    std::unordered_map<const Projectile*, TrailInstances> trails;
};
