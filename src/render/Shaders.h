#pragma once

#include <string>

// The shaders of the batched back end, one set for desktop OpenGL and OpenGL ES (WebGL 2):
// written in the language both share, each is compiled behind the version line of the context.
// Every transform is written out in the order GL's fixed-function pipeline sums it (the columns
// scaled by x, y and z and added in turn, then the last), so that the same floats come out.

// The version line for an OpenGL ES context, GLSL ES 3.00, or for a desktop OpenGL one, GLSL
// 3.30.
const char* shaderVersionLine(bool openGlEs);

// A shape's instances, each put at an offset through a base model-view, in its own colour.
std::string shapeVertexShader(const char* versionLine);
// Trail points, a batch of spheres to an instance, read as packed x, y, z floats from a window
// onto a block of the trail's points, all in one colour given with the draw. For spheres of so
// many vertices, so many to an instance, and windows of so many vec4s.
std::string trailVertexShader(const char* versionLine, int verticesPerSphere,
                              int spheresPerInstance, int vec4sPerWindow);
// Lines already transformed, in clip coordinates, each vertex with its colour.
std::string lineVertexShader(const char* versionLine);
// One colour for a whole primitive, that of its last vertex, as GL's flat shading gives it.
std::string flatFragmentShader(const char* versionLine);
