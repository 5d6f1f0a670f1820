#pragma once

#include "render/Matrix4.h"
#include "render/ShaderProgram.h"

#include <cstddef>
#include <string>
#include <vector>

// Trail points drawn as impostors of GLUT's 10-slice, 10-stack sphere: one point sprite each,
// or one for four that lie close, whose fragments cover the pixels, at the depths, that the
// mesh's front faces would, so that a software rasteriser's vertex stage sees one vertex per
// sphere or fewer rather than ninety-two. For spheres wholly in view, beyond the near plane, and
// small enough on screen (see ImpostorFit). GL's names are plain unsigned ints, so that this
// header needs no GL header.
class SphereImpostors {
  public:
    // The target drawn into, as the rasteriser lays it out: its size, with rows counted from
    // the top, and whether gl_FragCoord's rows count from the top too (in a framebuffer that GL
    // turns over to be rasterised as the window is) or from the bottom (in the window).
    struct Raster {
        int width = 1;
        int height = 1;
        bool fragRowsFromTop = false;
    };

    SphereImpostors() = default;
    SphereImpostors(const SphereImpostors&) = delete;
    SphereImpostors& operator=(const SphereImpostors&) = delete;

    // Whether the impostor draws the mesh's very pixels in a context whose glGetString gives
    // this version and renderer: desktop OpenGL on Mesa's llvmpipe, whose arithmetic it repeats.
    // Elsewhere the mesh is drawn: a rasteriser with rules of its own would draw other pixels,
    // and one that shades vertices in parallel gains nothing.
    static bool repeatsRasteriserOf(const char* version, const char* renderer);

    // Compiles the shaders, which need desktop OpenGL 3.3 with GL_ARB_gpu_shader5; empty when it
    // worked, else what the driver refused.
    std::string build();
    void release();

    // Starts drawing spheres of radius with a view's matrices (linear = projection x base) into
    // a target laid out as raster.
    void begin(const Matrix4& base, const Matrix4& projection, const Matrix4& linear, float radius,
               const Raster& raster);
    // Draws count points of the buffer from first, each x, y, z at stride bytes apart, in
    // colour. Where grouped, ImpostorFit::groupSize consecutive points to a sprite, and any left
    // over one each: each group must lie within ImpostorFit::groupSpan of its first point.
    void draw(unsigned buffer, std::size_t stride, std::size_t first, std::size_t count,
              const float colour[3], bool grouped);
    // Leaves GL as drawing without impostors finds it.
    void end();

  private:
    // A program with its uniforms' locations: one sphere to a sprite, or four.
    struct Drawing {
        ShaderProgram program;
        int baseUniform = -1;
        int projectionUniform = -1;
        int linearUniform = -1;
        int colourUniform = -1;
        int viewportScaleUniform = -1;
        int radiusUniform = -1;
        int meshClipUniform = -1;
        int viewportUniform = -1;
        int inverseScaleUniform = -1;
        int rowFromUniform = -1;
    };
    std::string make(Drawing& drawing, const char* name, const std::string& vertex,
                     const std::string& fragment);
    void set(const Drawing& drawing, const Matrix4& base, const Matrix4& projection,
             const Matrix4& linear, float radius, const Raster& raster);
    Drawing single;
    Drawing group;
    bool drawsGroups = false;
    unsigned vertexArray = 0;
    std::vector<float> clip;
};
