#include "render/Shaders.h"

namespace {

// The instance's translation through the base model-view, then the last column of the
// model-view-projection that the translation makes, then the vertex: shared by the shapes and
// the trail points.
const char* const placedVertex = R"(
vec4 placed(vec3 vertex, vec3 offset) {
    vec4 eye = base[0] * offset.x + base[1] * offset.y + base[2] * offset.z + base[3];
    vec4 last = projection[0] * eye.x + projection[1] * eye.y + projection[2] * eye.z +
                projection[3] * eye.w;
    return linear[0] * vertex.x + linear[1] * vertex.y + linear[2] * vertex.z + last;
}
)";

// What every vertex shader starts with: the precision (which desktop GLSL accepts and ignores),
// the sphere or ring's own vertex and the view's three matrices.
const char* const vertexPrelude = R"(
precision highp float;
layout(location = 0) in vec3 vertex;
uniform mat4 base;
uniform mat4 projection;
uniform mat4 linear;
flat out vec3 shade;
)";

} // namespace

const char* shaderVersionLine(bool openGlEs) {
    return openGlEs ? "#version 300 es\n" : "#version 330 core\n";
}

std::string shapeVertexShader(const char* versionLine) {
    return std::string(versionLine) + vertexPrelude + placedVertex + R"(
layout(location = 1) in vec3 offset;
layout(location = 2) in vec3 colour;
void main() {
    gl_Position = placed(vertex, offset);
    shade = colour;
}
)";
}

// The batch's vertices are numbered on from one sphere to the next, so the vertex's number
// tells its sphere, and the instance the batch. The window is read as an array of floats, a
// point's three one after another: std140 would pad an array of floats or of vec3s to 16 bytes
// an element, which the points do not have.
std::string trailVertexShader(const char* versionLine, int verticesPerSphere,
                              int spheresPerInstance, int vec4sPerWindow) {
    return std::string(versionLine) +
           "const int verticesPerSphere = " + std::to_string(verticesPerSphere) +
           ";\nconst int spheresPerInstance = " + std::to_string(spheresPerInstance) +
           ";\nconst int vec4sPerWindow = " + std::to_string(vec4sPerWindow) + ";\n" +
           vertexPrelude + placedVertex + R"(
layout(std140) uniform Trail {
    vec4 floats[vec4sPerWindow];
};
uniform int first;
uniform vec3 runColour;
float at(int k) {
    return floats[k / 4][k % 4];
}
void main() {
    int k = first + 3 * (gl_InstanceID * spheresPerInstance + gl_VertexID / verticesPerSphere);
    gl_Position = placed(vertex, vec3(at(k), at(k + 1), at(k + 2)));
    shade = runColour;
}
)";
}

std::string lineVertexShader(const char* versionLine) {
    return std::string(versionLine) + R"(
precision highp float;
layout(location = 0) in vec4 position;
layout(location = 1) in vec3 colour;
flat out vec3 shade;
void main() {
    gl_Position = position;
    shade = colour;
}
)";
}

std::string flatFragmentShader(const char* versionLine) {
    return std::string(versionLine) + R"(
precision highp float;
flat in vec3 shade;
layout(location = 0) out vec4 pixel;
void main() {
    pixel = vec4(shade, 1.0);
}
)";
}
