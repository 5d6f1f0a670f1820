/*
 * Draws spheres as point sprites whose shaders stand in for a faceted mesh, so the mesh is
 * measured here but not submitted as triangles. Building compiles two programs, one sphere to a
 * sprite and four to a sprite, and gives each the mesh's shape, which no view changes. Beginning a
 * view works out the mesh's vertices under its matrices and loads them into both programs. Drawing
 * relies on those uniforms and on the vertex array bound there, so the order is build, begin, any
 * number of draws, then end.
 */
#include "render/SphereImpostors.h"

#include "render/BallSphere.h"
#include "render/GlApi.h"
#include "render/ImpostorFit.h"
#include "render/SphereImpostorShaders.h"
#include "render/SphereMesh.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <vector>

namespace {

#ifndef __EMSCRIPTEN__
// Desktop GL's switch for gl_PointSize, which OpenGL ES always heeds.
constexpr GLenum programPointSize = 0x8642;
#endif

// The sphere's radius, slices and stacks are chosen here alone, so that the vertex count compiled
// into the shaders, the shape sent after linking and the vertices sent for each view describe the
// same mesh.
const SphereMesh& mesh() {
    return SphereMesh::of(static_cast<double>(ballSphereRadius), ballSphereSlices,
                          ballSphereStacks);
}

// The mesh's vertices as rings and slices (as the fragment shader's ringShape and
// sliceDirection take them, two floats each), how far a vertex strays from where they put it,
// and the distance from the centre of the nearest facet's plane, all in units of the sphere's own.
struct MeshShape {
    // One pair per ring, poles included: ten stacks give eleven pairs, or 22 floats.
    std::vector<float> rings;
    std::vector<float> slices;
    // A maximum over the vertices, where inner is a minimum over the facets, so each bounds the
    // whole mesh.
    double stray = 0.0;
    double inner = 0.0;
};

MeshShape shapeOf(const SphereMesh& sphere) {
    // The points run from one pole, through the rings between, to the other pole, and a pole is a
    // single point whatever the slice. With ten slices, ring 2 and slice 3 give index 1 + 10 + 3 =
    // 14.
    const auto at = [&](int ring, int slice) -> const ShapeVertex& {
        if (ring == 0) {
            return sphere.points.front();
        }
        return ring == sphere.stacks ? sphere.points.back()
                                     : sphere.points[static_cast<std::size_t>(
                                           1 + (ring - 1) * sphere.slices + slice % sphere.slices)];
    };
    // Each ring's distance from the axis and height, as multiples of the radius, and each
    // slice's direction, from the widest ring, whose vertices lie farthest from the axis.
    struct Pair {
        double first;
        double second;
    };
    std::vector<Pair> rings;
    for (int ring = 0; ring <= sphere.stacks; ++ring) {
        // Slice 0 speaks for its whole ring; whatever the other vertices differ by is picked up in
        // stray below.
        const ShapeVertex& v = at(ring, 0);
        rings.push_back(
            {std::hypot(static_cast<double>(v.x), static_cast<double>(v.y)) / sphere.radius,
             static_cast<double>(v.z) / sphere.radius});
    }
    std::vector<Pair> slices;
    for (int slice = 0; slice < sphere.slices; ++slice) {
        // A pole would not do here: its distance from the axis, the divisor below, is zero or
        // close to it.
        const ShapeVertex& v = at(sphere.stacks / 2, slice);
        const double across = std::hypot(static_cast<double>(v.x), static_cast<double>(v.y));
        slices.push_back({static_cast<double>(v.x) / across, static_cast<double>(v.y) / across});
    }
    // Narrowing to float happens only here. The stray below is measured against the doubles, so it
    // leaves out this rounding, which the margin added in make has to cover.
    const auto floats = [](const std::vector<Pair>& pairs) {
        std::vector<float> out;
        for (const Pair& pair : pairs) {
            out.push_back(static_cast<float>(pair.first));
            out.push_back(static_cast<float>(pair.second));
        }
        return out;
    };
    MeshShape shape;
    shape.rings = floats(rings);
    shape.slices = floats(slices);
    for (int ring = 0; ring <= sphere.stacks; ++ring) {
        const Pair& r = rings[static_cast<std::size_t>(ring)];
        for (int slice = 0; slice < sphere.slices; ++slice) {
            const ShapeVertex& v = at(ring, slice);
            const Pair& s = slices[static_cast<std::size_t>(slice)];
            const double dx = static_cast<double>(v.x) - r.first * s.first * sphere.radius;
            const double dy = static_cast<double>(v.y) - r.first * s.second * sphere.radius;
            const double dz = static_cast<double>(v.z) - r.second * sphere.radius;
            shape.stray = std::max(shape.stray, std::sqrt(dx * dx + dy * dy + dz * dz));
        }
    }
    // The corners lie on the sphere, so a facet's plane comes no farther from the centre than the
    // radius, which makes it a fitting start for the minimum.
    shape.inner = sphere.radius;
    for (std::size_t t = 0; t + 2 < sphere.triangles.size(); t += 3) {
        const ShapeVertex& a = sphere.points[sphere.triangles[t]];
        const ShapeVertex& b = sphere.points[sphere.triangles[t + 1]];
        const ShapeVertex& c = sphere.points[sphere.triangles[t + 2]];
        const double ux = static_cast<double>(b.x) - a.x;
        const double uy = static_cast<double>(b.y) - a.y;
        const double uz = static_cast<double>(b.z) - a.z;
        const double vx = static_cast<double>(c.x) - a.x;
        const double vy = static_cast<double>(c.y) - a.y;
        const double vz = static_cast<double>(c.z) - a.z;
        // The cross product of two edges is normal to the facet, and its dot product with a
        // corner, divided by its length, is the plane's distance from the centre. Corners (1,0,0),
        // (0,1,0) and (0,0,1) give the normal (1,1,1) and 1 / 1.732 = 0.577. The absolute value
        // makes the winding irrelevant.
        const double nx = uy * vz - uz * vy;
        const double ny = uz * vx - ux * vz;
        const double nz = ux * vy - uy * vx;
        const double length = std::sqrt(nx * nx + ny * ny + nz * nz);
        // The poles' slivers have no plane of their own.
        if (length > 0.0) {
            shape.inner = std::min(shape.inner, std::abs(nx * a.x + ny * a.y + nz * a.z) / length);
        }
    }
    return shape;
}

} // namespace

// The null tests come first because glGetString can return null and strstr must not be given it.
bool SphereImpostors::repeatsRasteriserOf(const char* version, const char* renderer) {
    return version != nullptr && renderer != nullptr && !reportsOpenGlEs(version) &&
           std::strstr(renderer, "llvmpipe") != nullptr;
}

std::string SphereImpostors::make(Drawing& drawing, const char* name, const std::string& vertex,
                                  const std::string& fragment) {
    ShaderProgram& program = drawing.program;
    std::string failure = program.make(name, vertex, fragment);
    if (!failure.empty()) {
        return failure;
    }
    drawing.baseUniform = program.uniform("base");
    drawing.projectionUniform = program.uniform("projection");
    drawing.linearUniform = program.uniform("linear");
    drawing.colourUniform = program.uniform("runColour");
    drawing.viewportScaleUniform = program.uniform("viewportScale");
    drawing.radiusUniform = program.uniform("radius");
    drawing.meshClipUniform = program.uniform("meshClip");
    drawing.viewportUniform = program.uniform("viewport");
    drawing.inverseScaleUniform = program.uniform("inverseScale");
    drawing.rowFromUniform = program.uniform("rowFrom");
    // The float sums that the shader makes with these stray by far less than a millionth of the
    // radius; the inner distance is shortened by as much again.
    const SphereMesh& sphere = mesh();
    const MeshShape shape = shapeOf(sphere);
    // glUniform calls act on the program in use, so it is bound first. The values stay with the
    // program, which is why begin does not send them again.
    glUseProgram(program.id());
    glUniform2fv(program.uniform("ringShape"), sphere.stacks + 1, shape.rings.data());
    glUniform2fv(program.uniform("sliceDirection"), sphere.slices, shape.slices.data());
    glUniform1f(program.uniform("meshStray"),
                static_cast<float>(shape.stray + 1e-6 * sphere.radius));
    glUniform1f(program.uniform("innerRadius"),
                static_cast<float>(shape.inner - 1e-6 * sphere.radius));
    glUseProgram(0);
    return failure;
}

// Both programs must build: if the group's is refused, the whole build fails and no vertex array
// is made.
std::string SphereImpostors::build() {
    const int vertices = static_cast<int>(mesh().points.size());
    std::string failure = make(single, "sphere impostor", sphereImpostorVertexShader(),
                               sphereImpostorFragmentShader(vertices));
    if (failure.empty()) {
        failure = make(group, "sphere group impostor", sphereGroupVertexShader(),
                       sphereGroupFragmentShader(vertices));
    }
    if (!failure.empty()) {
        return failure;
    }
    // If the query fails it writes nothing, and the widest point then counts as one pixel.
    GLfloat pointSizes[2] = {1.0f, 1.0f};
    glGetFloatv(GL_ALIASED_POINT_SIZE_RANGE, pointSizes);
    // Where GL draws no point as wide as a group's sprite, every point has its own.
    drawsGroups = static_cast<double>(pointSizes[1]) >= ImpostorFit::largestGroupSprite;
    glGenVertexArrays(1, &vertexArray);
    return failure;
}

void SphereImpostors::release() {
    // GL ignores the name zero, so this call does no harm when no vertex array was made or it is
    // already deleted.
    glDeleteVertexArrays(1, &vertexArray);
    vertexArray = 0;
    single.program.release();
    group.program.release();
}

void SphereImpostors::begin(const Matrix4& base, const Matrix4& projection, const Matrix4& linear,
                            float radius, const Raster& raster) {
    // Every sphere's vertices go through the same linear part before its centre is added: the
    // sums that the vertex shader makes, in its order, are made here once for all.
    const SphereMesh& sphere = mesh();
    // Must be refilled before either call to set, which uploads it.
    clip.clear();
    for (const ShapeVertex& v : sphere.points) {
        for (int row = 0; row < 4; ++row) {
            // Matrices are stored by columns, and the fourth, the translation, is left out. Float
            // addition is not associative, so adding in another order could change the last bit
            // and so the pixels covered.
            const float sum = linear.m[row] * v.x + linear.m[4 + row] * v.y;
            clip.push_back(sum + linear.m[8 + row] * v.z);
        }
    }
    set(group, base, projection, linear, radius, raster);
    set(single, base, projection, linear, radius, raster);
    glBindVertexArray(vertexArray);
#ifndef __EMSCRIPTEN__
    glEnable(programPointSize);
#endif
}

void SphereImpostors::set(const Drawing& u, const Matrix4& base, const Matrix4& projection,
                          const Matrix4& linear, float radius, const Raster& raster) {
    glUseProgram(u.program.id());
    glUniformMatrix4fv(u.baseUniform, 1, GL_FALSE, base.m);
    glUniformMatrix4fv(u.projectionUniform, 1, GL_FALSE, projection.m);
    glUniformMatrix4fv(u.linearUniform, 1, GL_FALSE, linear.m);
    glUniform1f(u.radiusUniform, radius);
    const float halfWidth = static_cast<float>(raster.width) / 2.0f;
    const float halfHeight = static_cast<float>(raster.height) / 2.0f;
    // Rows from the top: the viewport turns y over.
    glUniform4f(u.viewportUniform, halfWidth, -halfHeight, halfWidth, halfHeight);
    // The inverse of the viewport's scale, with the same turned sign: 600 rows give -1/300.
    glUniform2f(u.inverseScaleUniform, 1.0f / halfWidth, -1.0f / halfHeight);
    glUniform2f(u.viewportScaleUniform, halfWidth, halfHeight);
    // Four floats to a vertex, so the count is the number of mesh points, the same number the
    // fragment shaders were built for.
    glUniform4fv(u.meshClipUniform, static_cast<GLsizei>(clip.size() / 4), clip.data());
    if (raster.fragRowsFromTop) {
        glUniform2f(u.rowFromUniform, 0.0f, 1.0f);
    } else {
        // An offset and a step that turn rows over: of 600 rows, row 0 from the bottom becomes 599
        // and row 599 becomes 0.
        glUniform2f(u.rowFromUniform, static_cast<float>(raster.height - 1), -1.0f);
    }
}

void SphereImpostors::draw(unsigned buffer, std::size_t stride, std::size_t first,
                           std::size_t count, const float colour[3], bool grouped) {
    constexpr std::size_t perGroup = ImpostorFit::groupSize;
    static_assert(perGroup == 4, "the group shaders take four points");
    const auto at = [&](std::size_t point) {
        // With a buffer bound, GL reads this pointer as a byte offset into it.
        return reinterpret_cast<const void*>(static_cast<std::uintptr_t>(point * stride));
    };
    glBindBuffer(GL_ARRAY_BUFFER, buffer);
    // Division rounds down and the rest go singly: ten points make two groups and leave two. Zero
    // groups sends every point to the single program.
    const std::size_t groups = grouped && drawsGroups ? count / perGroup : 0;
    if (groups > 0) {
        glUseProgram(group.program.id());
        glUniform3fv(group.colourUniform, 1, colour);
        for (GLuint k = 0; k < perGroup; ++k) {
            glEnableVertexAttribArray(k);
            // Stepping four points at a time, attribute k of sprite g reads point first + 4g + k:
            // sprite 1 takes points 4 to 7 after first.
            glVertexAttribPointer(k, 3, GL_FLOAT, GL_FALSE, static_cast<GLsizei>(perGroup * stride),
                                  at(first + k));
        }
        glDrawArrays(GL_POINTS, 0, static_cast<GLsizei>(groups));
        // Attribute 0 stays enabled for the single draw and is disabled at the end for both paths.
        for (GLuint k = 1; k < perGroup; ++k) {
            glDisableVertexAttribArray(k);
        }
    }
    if (count > perGroup * groups) {
        glUseProgram(single.program.id());
        glUniform3fv(single.colourUniform, 1, colour);
        glEnableVertexAttribArray(0);
        glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, static_cast<GLsizei>(stride),
                              at(first + perGroup * groups));
        glDrawArrays(GL_POINTS, 0, static_cast<GLsizei>(count - perGroup * groups));
    }
    glDisableVertexAttribArray(0);
    glBindBuffer(GL_ARRAY_BUFFER, 0);
}

void SphereImpostors::end() {
#ifndef __EMSCRIPTEN__
    // Undoes what begin switched on; draw has already unbound its buffer and attributes.
    glDisable(programPointSize);
#endif
    glBindVertexArray(0);
    glUseProgram(0);
}
