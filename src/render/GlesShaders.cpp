#include "render/GlesShaders.h"

// First the translation of the instance through the base model-view, then the last column of
// the model-view-projection that the translation makes, then the vertex.
const char* const shapeVertexShader = R"(#version 300 es
precision highp float;
layout(location = 0) in vec3 vertex;
layout(location = 1) in vec3 offset;
layout(location = 2) in vec3 colour;
uniform mat4 base;
uniform mat4 projection;
uniform mat4 linear;
flat out vec3 shade;
void main() {
    vec4 eye = base[0] * offset.x + base[1] * offset.y + base[2] * offset.z + base[3];
    vec4 last = projection[0] * eye.x + projection[1] * eye.y + projection[2] * eye.z +
                projection[3] * eye.w;
    gl_Position = linear[0] * vertex.x + linear[1] * vertex.y + linear[2] * vertex.z + last;
    shade = colour;
}
)";

// The batch's vertices are numbered on from one sphere to the next, so the vertex's number
// tells its sphere, and the instance the batch. A point is x, y, z and whether it is near the
// target.
std::string trailVertexShader(int verticesPerSphere, int spheresPerInstance, int pointsPerWindow) {
    return "#version 300 es\nconst int verticesPerSphere = " + std::to_string(verticesPerSphere) +
           ";\nconst int spheresPerInstance = " + std::to_string(spheresPerInstance) +
           ";\nconst int pointsPerWindow = " + std::to_string(pointsPerWindow) + ";\n" + R"(
precision highp float;
layout(location = 0) in vec3 vertex;
layout(std140) uniform Trail {
    vec4 points[pointsPerWindow];
};
uniform int first;
uniform vec3 ownColour;
uniform mat4 base;
uniform mat4 projection;
uniform mat4 linear;
flat out vec3 shade;
void main() {
    vec4 point = points[first + gl_InstanceID * spheresPerInstance +
                        gl_VertexID / verticesPerSphere];
    vec4 eye = base[0] * point.x + base[1] * point.y + base[2] * point.z + base[3];
    vec4 last = projection[0] * eye.x + projection[1] * eye.y + projection[2] * eye.z +
                projection[3] * eye.w;
    gl_Position = linear[0] * vertex.x + linear[1] * vertex.y + linear[2] * vertex.z + last;
    shade = point.w != 0.0 ? vec3(1.0, 0.0, 0.0) : ownColour;
}
)";
}

const char* const lineVertexShader = R"(#version 300 es
precision highp float;
layout(location = 0) in vec4 position;
layout(location = 1) in vec3 colour;
flat out vec3 shade;
void main() {
    gl_Position = position;
    shade = colour;
}
)";

const char* const flatFragmentShader = R"(#version 300 es
precision highp float;
flat in vec3 shade;
out vec4 pixel;
void main() {
    pixel = vec4(shade, 1.0);
}
)";
