#include "render/SphereImpostors.h"

#include "render/BallSphere.h"
#include "render/GlApi.h"
#include "render/SphereImpostorShaders.h"
#include "render/SphereMesh.h"

#include <cstdint>
#include <cstring>

namespace {

#ifndef __EMSCRIPTEN__
// Desktop GL's switch for gl_PointSize, which OpenGL ES always heeds.
constexpr GLenum programPointSize = 0x8642;
#endif

const SphereMesh& mesh() {
    return SphereMesh::of(static_cast<double>(ballSphereRadius), ballSphereSlices,
                          ballSphereStacks);
}

} // namespace

bool SphereImpostors::repeatsRasteriserOf(const char* version, const char* renderer) {
    return version != nullptr && renderer != nullptr && !reportsOpenGlEs(version) &&
           std::strstr(renderer, "llvmpipe") != nullptr;
}

std::string SphereImpostors::build() {
    const SphereMesh& sphere = mesh();
    std::string failure =
        program.make("sphere impostor", sphereImpostorVertexShader(),
                     sphereImpostorFragmentShader(static_cast<int>(sphere.points.size())));
    if (!failure.empty()) {
        return failure;
    }
    baseUniform = program.uniform("base");
    projectionUniform = program.uniform("projection");
    linearUniform = program.uniform("linear");
    colourUniform = program.uniform("runColour");
    viewportScaleUniform = program.uniform("viewportScale");
    radiusUniform = program.uniform("radius");
    meshClipUniform = program.uniform("meshClip");
    viewportUniform = program.uniform("viewport");
    inverseScaleUniform = program.uniform("inverseScale");
    rowFromUniform = program.uniform("rowFrom");
    glGenVertexArrays(1, &vertexArray);
    return failure;
}

void SphereImpostors::release() {
    glDeleteVertexArrays(1, &vertexArray);
    vertexArray = 0;
    program.release();
}

void SphereImpostors::begin(const Matrix4& base, const Matrix4& projection, const Matrix4& linear,
                            float radius, const Raster& raster) {
    glUseProgram(program.id());
    glBindVertexArray(vertexArray);
#ifndef __EMSCRIPTEN__
    glEnable(programPointSize);
#endif
    glUniformMatrix4fv(baseUniform, 1, GL_FALSE, base.m);
    glUniformMatrix4fv(projectionUniform, 1, GL_FALSE, projection.m);
    glUniformMatrix4fv(linearUniform, 1, GL_FALSE, linear.m);
    glUniform1f(radiusUniform, radius);
    const float halfWidth = static_cast<float>(raster.width) / 2.0f;
    const float halfHeight = static_cast<float>(raster.height) / 2.0f;
    // Rows from the top: the viewport turns y over.
    glUniform4f(viewportUniform, halfWidth, -halfHeight, halfWidth, halfHeight);
    glUniform2f(inverseScaleUniform, 1.0f / halfWidth, -1.0f / halfHeight);
    glUniform2f(viewportScaleUniform, halfWidth, halfHeight);
    // Every sphere's vertices go through the same linear part before its centre is added: the
    // sums that the vertex shader makes, in its order, are made here once for all.
    const SphereMesh& sphere = mesh();
    clip.clear();
    for (const ShapeVertex& v : sphere.points) {
        for (int row = 0; row < 4; ++row) {
            const float sum = linear.m[row] * v.x + linear.m[4 + row] * v.y;
            clip.push_back(sum + linear.m[8 + row] * v.z);
        }
    }
    glUniform4fv(meshClipUniform, static_cast<GLsizei>(sphere.points.size()), clip.data());
    if (raster.fragRowsFromTop) {
        glUniform2f(rowFromUniform, 0.0f, 1.0f);
    } else {
        glUniform2f(rowFromUniform, static_cast<float>(raster.height - 1), -1.0f);
    }
}

void SphereImpostors::draw(unsigned buffer, std::size_t stride, std::size_t first,
                           std::size_t count, const float colour[3]) {
    glUniform3fv(colourUniform, 1, colour);
    glBindBuffer(GL_ARRAY_BUFFER, buffer);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(
        0, 3, GL_FLOAT, GL_FALSE, static_cast<GLsizei>(stride),
        reinterpret_cast<const void*>(static_cast<std::uintptr_t>(first * stride)));
    glDrawArrays(GL_POINTS, 0, static_cast<GLsizei>(count));
    glDisableVertexAttribArray(0);
    glBindBuffer(GL_ARRAY_BUFFER, 0);
}

void SphereImpostors::end() {
#ifndef __EMSCRIPTEN__
    glDisable(programPointSize);
#endif
    glBindVertexArray(0);
    glUseProgram(0);
}
