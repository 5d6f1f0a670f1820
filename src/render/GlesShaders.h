#pragma once

#include <string>

// The OpenGL ES 3.0 shaders of the page's back end. Every transform is written out in the order
// GL's fixed-function pipeline sums it (the columns scaled by x, y and z and added in turn, then
// the last), so that the same floats come out.

// A shape's instances, each put at an offset through a base model-view, in its own colour.
extern const char* const shapeVertexShader;
// Trail points, a batch of spheres to an instance, read from a window onto the trail's buffer;
// red near the target, the projectile's colour elsewhere. For spheres of so many vertices, so
// many to an instance, and windows of so many points.
std::string trailVertexShader(int verticesPerSphere, int spheresPerInstance, int pointsPerWindow);
// Lines already transformed, in clip coordinates, each vertex with its colour.
extern const char* const lineVertexShader;
// One colour for a whole primitive, that of its last vertex, as GL's flat shading gives it.
extern const char* const flatFragmentShader;
