#pragma once

#include "render/FrameDrawList.h"
#include "render/LayerPolicy.h"
#include "render/ShaderProgram.h"
#include "render/SphereImpostors.h"
#include "render/StaticLayer.h"
#include "render/TrailInstances.h"

#include <cstddef>
#include <string>
#include <unordered_map>
#include <vector>

class Projectile;

// The GPU side of the batched back end, which draws a finished FrameDrawList: the shaders, the
// meshes of the sphere, of the trail's batch of spheres and of each torus, the buffers the frame's
// lines and instances are sent in, the trails' own buffers and the lasting layer's framebuffer.
// Trail points are drawn 64 to an instance of a batch of spheres: a software renderer pays for
// every instance as for a draw call. Those in the lasting layer that the sphere impostor can
// draw (ImpostorFit) it draws, one vertex each rather than the mesh's 92, to the same pixels and
// depths. Of the others, those whose back faces are culled are drawn with only the triangles
// that can face the eye (SphereFacing), so that a software renderer sets up about half as many.
//
// With the depth test on and every fragment opaque, the order of draws decides only between
// fragments of equal depth, and those it keeps as GL would: a ball before the newest point it
// sits on, the first of the balls that rest together first, the rope and the gizmo last.
//
// GL's names, enums and counts are plain unsigned and signed ints here, so that this header
// needs no GL header and sits beside any other.
class GpuDrawer {
  public:
    GpuDrawer() = default;
    ~GpuDrawer();
    GpuDrawer(const GpuDrawer&) = delete;
    GpuDrawer& operator=(const GpuDrawer&) = delete;

    // Makes every GL object in the current context; the reason, on one line, when the driver
    // refused a shader or a program.
    std::string build();
    // Releases every GL object, the trails' buffers and the layer among them.
    void release();
    // Whether GL clamps the depth of the wide lines' triangles (desktop OpenGL) rather than
    // cutting them at the near and far planes (OpenGL ES); known once built.
    bool clampsDepth() const { return depthClamp; }
    // Whether trail points that fit the sphere impostor are drawn as impostors; known once
    // built.
    bool drawsImpostors() const { return impostorsWork; }

    // Whether the lasting layer can be made at this size; if not, what the driver refused, in
    // failure.
    bool layerWorks(int width, int height, std::string& failure);

    // Brings the GPU's blocks of the projectile's trail up to its points, as far as GL gives
    // them room, and says once on standard error where it gave none; what the blocks hold.
    const TrailBlocks& syncTrail(const Projectile& projectile);

    // Draws the list over what the window holds, or over a clear of it where clear is set: then
    // from a copy of the lasting layer where the layer can be made, drawn anew, topped up or
    // kept as policy decides. GL is left as a fixed-function drawing would find it.
    void draw(const FrameDrawList& list, bool clear, LayerPolicy& policy);
    // Clears the window's colour and depth.
    void clearWindow();

  private:
    // A mesh in GPU buffers with the vertex array that draws instances of it.
    struct Mesh {
        unsigned vertices = 0;
        unsigned indices = 0;
        unsigned vertexArray = 0;
        int indexCount = 0;
        unsigned mode = 0; // GL_TRIANGLES or GL_LINES
    };
    // A torus of one size, loaded at its first use.
    struct TorusShape {
        FrameDrawList::Torus torus;
        Mesh mesh;
    };
    // Where a program takes a view's matrices.
    struct ViewUniforms {
        int base;
        int projection;
        int linear;
    };

    void loadMesh(Mesh& mesh, const void* vertices, std::size_t vertexBytes,
                  const unsigned short* indices, std::size_t indexCount, unsigned mode,
                  bool instanced);
    const Mesh& torusMesh(const FrameDrawList::Torus& torus);
    // Sends the list's lines and instances to their buffers.
    void send(const FrameDrawList& list);
    // Draws the grid, the axes and the rings, and the trail points from the counts in from
    // (none where from is empty) up to all but the newest; into whatever is bound.
    void drawLasting(const FrameDrawList& list, const std::vector<std::size_t>& from);
    // Draws the balls, the trails' newest points and the wide lines over the frame.
    void drawPassing(const FrameDrawList& list);
    void drawTrailRuns(const FrameDrawList& list, const std::vector<FrameDrawList::TrailRun>& runs);
    void drawTrailRun(const FrameDrawList& list, const FrameDrawList::TrailRun& run);
    void drawRun(const FrameDrawList& list, const Mesh& mesh,
                 const FrameDrawList::InstanceRun& run);
    void useView(const FrameDrawList& list, const ViewUniforms& uniforms, std::size_t view,
                 std::size_t& shown);

    ShaderProgram shapeProgram;
    ShaderProgram lineProgram;
    ShaderProgram trailProgram;
    ViewUniforms shapeUniforms{};
    ViewUniforms trailUniforms{};
    int trailFirstUniform = -1;
    int trailColourUniform = -1;
    int indicesPerSphere = 0;
    // Where in the batch's indices each SphereFacing cell's batch starts, in indices, and the
    // indices of one of its spheres; after the whole spheres' batch.
    struct FacingBatch {
        std::size_t start;
        int indicesPerSphere;
    };
    std::vector<FacingBatch> facingBatches;
    // Bytes by which a window onto a trail's block may start.
    std::size_t windowAlignment = 1;
    bool depthClamp = false;
    Mesh sphere;
    Mesh sphereBatch;
    // Trail points that the impostor draws (see ImpostorFit), where the context runs it.
    SphereImpostors impostors;
    bool impostorsWork = false;
    // What is drawn into.
    enum class Target { window, layer };
    Target drawingInto = Target::window;
    std::vector<TorusShape> toruses;
    unsigned lineVertexArray = 0;
    unsigned lineBuffer = 0;
    unsigned instanceBuffer = 0;

    // The view whose matrices each program holds, while a frame is drawn.
    std::size_t shownShapeView = static_cast<std::size_t>(-1);
    std::size_t shownTrailView = static_cast<std::size_t>(-1);

    StaticLayer layer;
    std::unordered_map<const Projectile*, TrailInstances> trails;
    // Whether standard error was told that GL refused a trail's block room.
    bool toldOfRefusedRoom = false;
};
