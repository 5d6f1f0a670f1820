#pragma once

#include "render/Matrix4.h"
#include "render/ShapeInstance.h"
#include "render/TrailBlocks.h"
#include "render/ViewFrustum.h"

#include <cstddef>
#include <vector>

class Projectile;
class Trail;

// What one frame of the batched back end draws, gathered from the drawing calls and waiting to
// be sent: plain data that no GL call touches, in the order GL is to draw it. The canvas it is
// drawn on (the viewport and what a clear leaves) stays from frame to frame; the rest is the
// frame's own.
class FrameDrawList {
  public:
    // The viewport in pixels, and the state that decides what a cleared frame starts from.
    struct Canvas {
        int width = 1;
        int height = 1;
        float clearColour[4] = {0.0f, 0.0f, 0.0f, 0.0f};
        float clearDepth = 1.0f;
        bool depthTest = false;
    };
    // A vertex of a line, in clip coordinates, with its colour.
    struct LineVertex {
        float position[4];
        float colour[3];
    };
    // The transform that the instances of one draw share: the model-view their offsets are
    // taken through, the projection, and the model-view-projection whose first three columns
    // turn the mesh. For spheres it carries the view that tells what lies out of sight.
    struct View {
        Matrix4 base;
        Matrix4 projection;
        Matrix4 linear;
        ViewFrustum frustum;
    };
    // The sizes of GLUT's wire torus: one mesh for each.
    struct Torus {
        double innerRadius;
        double outerRadius;
        int sides;
        int rings;
        bool operator==(const Torus& other) const {
            return innerRadius == other.innerRadius && outerRadius == other.outerRadius &&
                   sides == other.sides && rings == other.rings;
        }
    };
    // Consecutive instances of the frame's instances drawn in one call.
    struct InstanceRun {
        std::size_t view;
        std::size_t first;
        std::size_t count;
        Torus torus; // for rings, the torus drawn
    };
    // A ball, in the order it came.
    struct Ball {
        ShapeInstance instance;
        std::size_t view;
        bool culled; // wholly beyond the near plane: its back faces may be culled
    };
    // A projectile's trail as the frame draws it, from the GPU's blocks of its points: as far
    // as they hold them.
    struct TrailDraw {
        const Projectile* projectile;
        const TrailBlocks* blocks;
        std::size_t view;
    };
    // Consecutive points of one trail drawn together, all of one block and one colour, and all
    // culled or all whole; first counts from the trail's first point. Those drawn as impostors
    // (see ImpostorFit) go in runs of their own.
    struct TrailRun {
        std::size_t view;
        unsigned buffer; // the block's
        std::size_t first;
        std::size_t count;
        bool culled;
        float colour[3]; // red near the target, the projectile's elsewhere
        bool impostor = false;
        const Trail* trail = nullptr;
        // For culled runs drawn as the mesh, the SphereFacing cell of the eye's direction from
        // each point, whose triangles alone are drawn; -1 for the whole mesh.
        int facing = -1;
        // For impostor runs, whether they are drawn ImpostorFit::groupSize points to a sprite
        // (count is then a multiple of it): each group lies within ImpostorFit::groupSpan of its
        // first point.
        bool grouped = false;
    };

    Canvas canvas;
    // Whether the back end draws as impostors the trail points that fit them; where it does
    // not, no run is marked for them, and those points are drawn as the mesh by their facing.
    bool drawsImpostors = true;
    std::vector<View> views;
    // Lines one pixel wide, two vertices each; wider lines as the two triangles that fill each.
    std::vector<LineVertex> thinLines;
    std::vector<LineVertex> wideLines;
    std::vector<ShapeInstance> ringInstances;
    std::vector<InstanceRun> ringRuns;
    std::vector<Ball> balls;
    std::vector<TrailDraw> trails;

    // Whether the frame gathered nothing to draw.
    bool empty() const;
    // Drops what the frame gathered; the canvas stays.
    void forgetDraws();

    // The index of the view with these matrices, added if it is new.
    std::size_t viewFor(const Matrix4& base, const Matrix4& projection, const Matrix4& linear);

    // The instances of the frame in the one buffer they are drawn from: the rings, then the
    // balls in the order they came.
    std::vector<ShapeInstance> instances() const;
    // The draws of the balls culled or drawn whole, each a run of consecutive balls of one view,
    // by their places in instances().
    std::vector<InstanceRun> ballRuns(bool culled) const;

    // The points of each trail that stay drawn from frame to frame: all but the newest, which
    // is drawn after the ball that sits on it, of those the GPU holds.
    std::vector<std::size_t> lastingPoints() const;
    // The runs that draw each trail's lasting points from the counts in from (from the first
    // where from is empty).
    std::vector<TrailRun> lastingTrailRuns(const std::vector<std::size_t>& from) const;
    // The runs that draw each trail's newest point.
    std::vector<TrailRun> newestTrailRuns() const;

  private:
    // Adds the runs in which the points [first, end) of a trail that lie in view are drawn.
    void addTrailRuns(const TrailDraw& trail, std::size_t first, std::size_t end,
                      std::vector<TrailRun>& runs) const;
    // Splits the impostor runs from runs[from] on into grouped runs and runs of single points,
    // in order.
    static void groupImpostorRuns(const Trail& trail, std::size_t from,
                                  std::vector<TrailRun>& runs);
};
