#pragma once

#include <string>

// The shaders that draw GLUT's 10-slice, 10-stack sphere as one point sprite: the vertex shader
// places the sprite over the sphere, and the fragment shader finds the facet that covers the
// pixel, as the rasteriser would have found it among the mesh's triangles, and that facet's
// depth. For spheres of meshVertices vertices. Desktop GLSL 3.30 with GL_ARB_gpu_shader5: the
// fragment shader repeats the arithmetic of Mesa's llvmpipe.
std::string sphereImpostorVertexShader();
std::string sphereImpostorFragmentShader(int meshVertices);

// The same for four consecutive spheres of one colour in one sprite, which covers all four: each
// pixel is the nearest facet among them, as four sprites drawn in a row leave it.
std::string sphereGroupVertexShader();
std::string sphereGroupFragmentShader(int meshVertices);
