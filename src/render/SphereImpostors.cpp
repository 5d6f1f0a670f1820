#include "render/SphereImpostors.h"

#include "render/BallSphere.h"
#include "render/GlApi.h"
#include "render/SphereImpostorShaders.h"
#include "render/SphereMesh.h"

#include <cstdint>
#include <cstring>
#include <limits>
#include <vector>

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
#ifdef __EMSCRIPTEN__
    nearestImage = false;
#else
    nearestImage = GLEW_VERSION_4_4 || (GLEW_ARB_shader_image_load_store && GLEW_ARB_clear_texture);
#endif
    const SphereMesh& sphere = mesh();
    std::string failure = program.make(
        "sphere impostor", sphereImpostorVertexShader(),
        sphereImpostorFragmentShader(nearestImage, static_cast<int>(sphere.points.size())));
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
    passOverUniform = program.uniform("passOver");
    generationUniform = program.uniform("generation");
    glGenVertexArrays(1, &vertexArray);
    return failure;
}

void SphereImpostors::release() {
    glDeleteVertexArrays(1, &vertexArray);
    glDeleteBuffers(1, &countdown);
    vertexArray = countdown = 0;
    descending = 0;
    if (nearest != 0) {
        glDeleteTextures(1, &nearest);
    }
    nearest = 0;
    nearestWidth = nearestHeight = 0;
    generation = 0;
    program.release();
}

void SphereImpostors::clearNearest(int width, int height) {
#ifndef __EMSCRIPTEN__
    if (!nearestImage) {
        return;
    }
    if (width != nearestWidth || height != nearestHeight) {
        if (nearest != 0) {
            glDeleteTextures(1, &nearest);
            nearest = 0;
        }
        nearestWidth = width;
        nearestHeight = height;
        // A target larger than any texture, or an empty one, has no image: nothing is passed
        // over there.
        GLint largest = 0;
        glGetIntegerv(GL_MAX_TEXTURE_SIZE, &largest);
        if (width <= 0 || height <= 0 || width > largest || height > largest) {
            return;
        }
        glGenTextures(1, &nearest);
        glBindTexture(GL_TEXTURE_2D, nearest);
        glTexStorage2D(GL_TEXTURE_2D, 1, GL_R32UI, width, height);
        glBindTexture(GL_TEXTURE_2D, 0);
        generation = 0;
    }
    if (nearest == 0) {
        return;
    }
    // A new generation, whose texels all say nothing yet; the image is cleared only when the
    // generations run out, to the oldest one's nothing.
    if (generation == 0) {
        const GLuint nothing = 0xFFFFFFFFu;
        glClearTexImage(nearest, 0, GL_RED_INTEGER, GL_UNSIGNED_INT, &nothing);
        generation = firstGeneration;
    } else {
        --generation;
    }
#else
    (void)width;
    (void)height;
#endif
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
#ifndef __EMSCRIPTEN__
    if (nearestImage) {
        const bool passOver =
            nearest != 0 && nearestWidth == raster.width && nearestHeight == raster.height;
        glUniform1i(passOverUniform, passOver ? 1 : 0);
        glUniform1ui(generationUniform, static_cast<GLuint>(generation) << 24);
        glBindImageTexture(0, passOver ? nearest : 0, 0, GL_FALSE, 0, GL_READ_WRITE, GL_R32UI);
    }
#endif
}

void SphereImpostors::draw(unsigned buffer, std::size_t stride, std::size_t first,
                           std::size_t count, const float colour[3], bool backwards) {
    glUniform3fv(colourUniform, 1, colour);
    glBindBuffer(GL_ARRAY_BUFFER, buffer);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(
        0, 3, GL_FLOAT, GL_FALSE, static_cast<GLsizei>(stride),
        reinterpret_cast<const void*>(static_cast<std::uintptr_t>(first * stride)));
    if (!backwards) {
        glDrawArrays(GL_POINTS, 0, static_cast<GLsizei>(count));
    } else {
        if (count > descending) {
            // Made for the longest run drawn so far, in whole blocks of a trail.
            constexpr std::size_t block = 4096;
            descending = (count + block - 1) / block * block;
            std::vector<GLuint> numbers(descending);
            for (std::size_t i = 0; i < descending; ++i) {
                numbers[i] = static_cast<GLuint>(descending - 1 - i);
            }
            if (countdown == 0) {
                glGenBuffers(1, &countdown);
            }
            glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, countdown);
            glBufferData(GL_ELEMENT_ARRAY_BUFFER,
                         static_cast<GLsizeiptr>(descending * sizeof(GLuint)), numbers.data(),
                         GL_STATIC_DRAW);
        }
        // The vertex array keeps the element buffer bound.
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, countdown);
        glDrawElements(GL_POINTS, static_cast<GLsizei>(count), GL_UNSIGNED_INT,
                       reinterpret_cast<const void*>(
                           static_cast<std::uintptr_t>((descending - count) * sizeof(GLuint))));
    }
    glDisableVertexAttribArray(0);
    glBindBuffer(GL_ARRAY_BUFFER, 0);
}

void SphereImpostors::end() {
#ifndef __EMSCRIPTEN__
    glDisable(programPointSize);
    if (nearestImage) {
        // No memory barrier: llvmpipe answers one by waiting for every draw so far to be
        // rasterised, which would stop the program's thread at every run of spheres. It draws
        // each tile's fragments in the order of the draws on one thread, and a fragment reads
        // and writes only its own pixel's texel, so the next spheres read what these wrote; a
        // read that came too early would only pass over fewer.
        glBindImageTexture(0, 0, 0, GL_FALSE, 0, GL_READ_WRITE, GL_R32UI);
    }
#endif
    glBindVertexArray(0);
    glUseProgram(0);
}
