#include "render/Gles3Renderer.h"

#include "ballistics/NearTarget.h"
#include "ballistics/Projectile.h"
#include "render/BallSphere.h"
#include "render/SphereMesh.h"
#include "render/SwapBuffers.h"
#include "render/TorusMesh.h"
#include "render/WideLine.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <string>

namespace {

// Every sum is written out in the order GL's fixed-function transform makes it (the columns
// scaled by x, y and z and added in turn, then the last), so that the same floats come out:
// first the translation of the instance through the base model-view, then the last column of
// the model-view-projection it makes, then the vertex.
constexpr const char* shapeVertexShader = R"(#version 300 es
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

// The same for trail points, read from a window onto the trail's buffer rather than from
// attributes: every instance draws a batch of spheres, whose vertices are numbered on from one
// sphere to the next, so that a few instances draw a whole trail. (A software renderer such as
// SwiftShader pays for every instance as for a draw call of its own.) A point near the target
// is red, every other the projectile's colour.
// Its sizes are filled in where it is compiled.
constexpr const char* trailVertexShader = R"(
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

// Lines come already transformed, in clip coordinates.
constexpr const char* lineVertexShader = R"(#version 300 es
precision highp float;
layout(location = 0) in vec4 position;
layout(location = 1) in vec3 colour;
flat out vec3 shade;
void main() {
    gl_Position = position;
    shade = colour;
}
)";

// One colour for a whole primitive, that of its last vertex, as GL's flat shading gives it.
constexpr const char* flatFragmentShader = R"(#version 300 es
precision highp float;
flat in vec3 shade;
out vec4 pixel;
void main() {
    pixel = vec4(shade, 1.0);
}
)";

// Spheres in one instance of the trail's batch: enough that a few instances draw a trail, few
// enough that the batch's vertices keep to 16-bit indices.
constexpr std::size_t spheresPerInstance = 64;
constexpr GLuint trailBlockBinding = 0;

// The trail's shader with its sizes.
std::string trailShaderSource() {
    const SphereMesh& ball =
        SphereMesh::of(static_cast<double>(ballSphereRadius), ballSphereSlices, ballSphereStacks);
    return "#version 300 es\nconst int pointsPerWindow = " +
           std::to_string(TrailInstances::windowPoints) +
           ";\nconst int spheresPerInstance = " + std::to_string(spheresPerInstance) +
           ";\nconst int verticesPerSphere = " + std::to_string(ball.points.size()) + ";\n" +
           trailVertexShader;
}

constexpr GLuint vertexAttribute = 0;
constexpr GLuint offsetAttribute = 1;
constexpr GLuint colourAttribute = 2;
constexpr GLuint linePositionAttribute = 0;
constexpr GLuint lineColourAttribute = 1;

// A byte offset into the bound buffer, as GL takes it.
const void* atByte(std::size_t bytes) {
    return reinterpret_cast<const void*>(static_cast<std::uintptr_t>(bytes));
}

bool sameMatrix(const Matrix4& a, const Matrix4& b, int columns) {
    return std::memcmp(a.m, b.m, sizeof(float) * 4 * static_cast<std::size_t>(columns)) == 0;
}

ViewFrustum frustumOf(const Matrix4& modelView, const Matrix4& projection) {
    double m[16];
    double p[16];
    for (int k = 0; k < 16; ++k) {
        m[k] = static_cast<double>(modelView.m[k]);
        p[k] = static_cast<double>(projection.m[k]);
    }
    return ViewFrustum::fromMatrices(m, p);
}


// GL's lines are at least one pixel wide and as many pixels as their width rounds to.
bool widerThanAPixel(float width) {
    return std::lround(std::max(1.0f, width)) > 1;
}

} // namespace

Gles3Renderer::Gles3Renderer()
    : shapeProgram(shapeVertexShader, flatFragmentShader),
      lineProgram(lineVertexShader, flatFragmentShader),
      trailProgram(trailShaderSource().c_str(), flatFragmentShader),
      shapeUniforms{shapeProgram.uniform("base"), shapeProgram.uniform("projection"),
                    shapeProgram.uniform("linear")},
      trailUniforms{trailProgram.uniform("base"), trailProgram.uniform("projection"),
                    trailProgram.uniform("linear")},
      trailFirstUniform(trailProgram.uniform("first")),
      trailColourUniform(trailProgram.uniform("ownColour")) {
    const SphereMesh& ball =
        SphereMesh::of(static_cast<double>(ballSphereRadius), ballSphereSlices, ballSphereStacks);
    loadMesh(sphere, ball.points.data(), ball.points.size() * sizeof(ShapeVertex),
             ball.triangles.data(), ball.triangles.size(), GL_TRIANGLES, true);
    // The trail's batch: the sphere again and again, each copy's vertices numbered on from the
    // last's.
    std::vector<ShapeVertex> batchPoints;
    std::vector<unsigned short> batchTriangles;
    for (std::size_t k = 0; k < spheresPerInstance; ++k) {
        batchPoints.insert(batchPoints.end(), ball.points.begin(), ball.points.end());
        for (const std::uint16_t index : ball.triangles) {
            batchTriangles.push_back(static_cast<unsigned short>(index + k * ball.points.size()));
        }
    }
    loadMesh(sphereBatch, batchPoints.data(), batchPoints.size() * sizeof(ShapeVertex),
             batchTriangles.data(), batchTriangles.size(), GL_TRIANGLES, false);
    indicesPerSphere = static_cast<GLsizei>(ball.triangles.size());
    glUniformBlockBinding(trailProgram.id(), glGetUniformBlockIndex(trailProgram.id(), "Trail"),
                          trailBlockBinding);
    // A window must start at a multiple of this many bytes.
    GLint alignment = 1;
    glGetIntegerv(GL_UNIFORM_BUFFER_OFFSET_ALIGNMENT, &alignment);
    windowAlignment = std::max<std::size_t>(
        1, static_cast<std::size_t>(alignment) / TrailInstances::pointBytes);

    glGenBuffers(1, &lineBuffer);
    glGenBuffers(1, &instanceBuffer);
    glGenVertexArrays(1, &lineVertexArray);
    glBindVertexArray(lineVertexArray);
    glBindBuffer(GL_ARRAY_BUFFER, lineBuffer);
    glEnableVertexAttribArray(linePositionAttribute);
    glVertexAttribPointer(linePositionAttribute, 4, GL_FLOAT, GL_FALSE, sizeof(LineVertex),
                          atByte(offsetof(LineVertex, position)));
    glEnableVertexAttribArray(lineColourAttribute);
    glVertexAttribPointer(lineColourAttribute, 3, GL_FLOAT, GL_FALSE, sizeof(LineVertex),
                          atByte(offsetof(LineVertex, colour)));
    glBindVertexArray(0);
    glBindBuffer(GL_ARRAY_BUFFER, 0);
}

Gles3Renderer::~Gles3Renderer() {
    for (Mesh* mesh : {&sphere, &sphereBatch, &torus}) {
        glDeleteVertexArrays(1, &mesh->vertexArray);
        glDeleteBuffers(1, &mesh->vertices);
        glDeleteBuffers(1, &mesh->indices);
    }
    glDeleteVertexArrays(1, &lineVertexArray);
    glDeleteBuffers(1, &lineBuffer);
    glDeleteBuffers(1, &instanceBuffer);
}

void Gles3Renderer::loadMesh(Mesh& mesh, const void* vertices, std::size_t vertexBytes,
                             const unsigned short* indices, std::size_t indexCount,
                             GLenum mode, bool instanced) {
    if (mesh.vertexArray == 0) {
        glGenVertexArrays(1, &mesh.vertexArray);
        glGenBuffers(1, &mesh.vertices);
        glGenBuffers(1, &mesh.indices);
    }
    mesh.indexCount = static_cast<GLsizei>(indexCount);
    mesh.mode = mode;
    glBindVertexArray(mesh.vertexArray);
    glBindBuffer(GL_ARRAY_BUFFER, mesh.vertices);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(vertexBytes), vertices, GL_STATIC_DRAW);
    glEnableVertexAttribArray(vertexAttribute);
    glVertexAttribPointer(vertexAttribute, 3, GL_FLOAT, GL_FALSE, sizeof(ShapeVertex),
                          atByte(offsetof(ShapeVertex, x)));
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, mesh.indices);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER,
                 static_cast<GLsizeiptr>(indexCount * sizeof(unsigned short)), indices,
                 GL_STATIC_DRAW);
    // The instances' attributes are pointed at their buffer by each draw. A browser's GL
    // refuses to draw with an attribute enabled that has no buffer, so a mesh whose instances
    // come from elsewhere leaves them off.
    if (instanced) {
        glEnableVertexAttribArray(offsetAttribute);
        glVertexAttribDivisor(offsetAttribute, 1);
        glEnableVertexAttribArray(colourAttribute);
        glVertexAttribDivisor(colourAttribute, 1);
    }
    glBindVertexArray(0);
    glBindBuffer(GL_ARRAY_BUFFER, 0);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, 0);
}

void Gles3Renderer::enableDepthTest() {
    glEnable(GL_DEPTH_TEST);
}

void Gles3Renderer::setClearColour(float red, float green, float blue, float alpha) {
    glClearColor(red, green, blue, alpha);
}

void Gles3Renderer::setClearDepth(double depth) {
    glClearDepthf(static_cast<float>(depth));
}

void Gles3Renderer::useFlatShading() {
    // Every colour is flat already: the shaders hand colours on without interpolation.
}

void Gles3Renderer::preferNicestPerspective() {
    // Every interpolation is perspective-correct in OpenGL ES; there is nothing to ask for.
}

void Gles3Renderer::setViewport(int width, int height) {
    flush();
    glViewport(0, 0, width, height);
    viewportWidth = width;
    viewportHeight = height;
}

void Gles3Renderer::setPerspective(double fieldOfViewDegrees, double aspect, double nearDistance,
                                   double farDistance) {
    projection = Matrix4::perspective(fieldOfViewDegrees, aspect, nearDistance, farDistance);
    mvpStale = true;
}

void Gles3Renderer::clear() {
    flush();
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
}

void Gles3Renderer::loadIdentity() {
    modelView.top = Matrix4::identity();
    mvpStale = true;
}

void Gles3Renderer::pushMatrix() {
    modelView.push();
}

void Gles3Renderer::popMatrix() {
    modelView.pop();
    mvpStale = true;
}

void Gles3Renderer::translate(float x, float y, float z) {
    modelView.top.translate(x, y, z);
    mvpStale = true;
}

void Gles3Renderer::rotate(float degrees, float x, float y, float z) {
    modelView.top.rotate(degrees, x, y, z);
    mvpStale = true;
}

void Gles3Renderer::colour(float red, float green, float blue) {
    current[0] = red;
    current[1] = green;
    current[2] = blue;
}

void Gles3Renderer::colourBytes(unsigned char red, unsigned char green, unsigned char blue) {
    // GL's conversion of a byte to its float colour.
    colour(static_cast<float>(red) / 255.0f, static_cast<float>(green) / 255.0f,
           static_cast<float>(blue) / 255.0f);
}

void Gles3Renderer::lineWidth(float pixels) {
    width = pixels;
}

void Gles3Renderer::beginLines(Lines kind) {
    batchKind = kind;
    inLines = true;
    batch.clear();
}

void Gles3Renderer::vertex(float x, float y, float z) {
    batch.push_back({x, y, z, {current[0], current[1], current[2]}});
}

void Gles3Renderer::endLines() {
    inLines = false;
    const std::size_t count = batch.size();
    const bool loop = batchKind == Lines::loop;
    const std::size_t segments = loop ? (count >= 2 ? count : 0) : count / 2;
    const Matrix4& transform = modelViewProjection();
    const bool wide = widerThanAPixel(width);
    for (std::size_t s = 0; s < segments; ++s) {
        const BatchVertex& from = loop ? batch[s] : batch[2 * s];
        const BatchVertex& to = loop ? batch[(s + 1) % count] : batch[2 * s + 1];
        // A flat-shaded line takes the colour of its last vertex.
        const float* shade = to.colour;
        ClipPoint a;
        ClipPoint b;
        transform.transformPoint(from.x, from.y, from.z, &a.x);
        transform.transformPoint(to.x, to.y, to.z, &b.x);
        // Cut here rather than by the GPU: browsers' GL drops lines that reach behind the eye.
        if (!clipToViewVolume(a, b)) {
            continue;
        }
        if (!wide) {
            thinLines.push_back({{a.x, a.y, a.z, a.w}, {shade[0], shade[1], shade[2]}});
            thinLines.push_back({{b.x, b.y, b.z, b.w}, {shade[0], shade[1], shade[2]}});
            continue;
        }
        float corners[4][3];
        if (!wideLineCorners(a, b, width, viewportWidth, viewportHeight, corners)) {
            continue;
        }
        for (int k : {0, 1, 2, 0, 2, 3}) {
            wideLines.push_back({{corners[k][0], corners[k][1], corners[k][2], 1.0f},
                                 {shade[0], shade[1], shade[2]}});
        }
    }
    batch.clear();
}

const Matrix4& Gles3Renderer::modelViewProjection() {
    if (mvpStale) {
        mvp = Matrix4::product(projection, modelView.top);
        mvpStale = false;
    }
    return mvp;
}

std::size_t Gles3Renderer::viewFor(const Matrix4& base, const Matrix4& linear) {
    // The shader reads only the first three columns of the linear part.
    for (std::size_t v = views.size(); v-- > 0;) {
        const ShapeView& view = views[v];
        if (sameMatrix(view.base, base, 4) && sameMatrix(view.projection, projection, 4) &&
            sameMatrix(view.linear, linear, 3)) {
            return v;
        }
    }
    views.push_back({base, projection, linear, frustumOf(base, projection)});
    return views.size() - 1;
}

void Gles3Renderer::wireTorus(double innerRadius, double outerRadius, int sides, int rings) {
    if (sides < 2 || rings < 2) {
        return;
    }
    if (torusShape[0] != innerRadius || torusShape[1] != outerRadius ||
        torusSegments[0] != sides || torusSegments[1] != rings) {
        // The rings gathered so far are of the torus loaded now.
        flush();
        const TorusMesh& mesh = TorusMesh::of(innerRadius, outerRadius, sides, rings);
        // A loop around the tube at every ring, then one around the axis at every side, each
        // taken apart into its segments in the order a loop draws them.
        std::vector<unsigned short> segments;
        const auto index = [&](int ring, int side) {
            return static_cast<unsigned short>(ring * sides + side);
        };
        for (int j = 0; j < rings; ++j) {
            for (int i = 0; i < sides; ++i) {
                segments.push_back(index(j, i));
                segments.push_back(index(j, (i + 1) % sides));
            }
        }
        for (int i = 0; i < sides; ++i) {
            for (int j = 0; j < rings; ++j) {
                segments.push_back(index(j, i));
                segments.push_back(index((j + 1) % rings, i));
            }
        }
        loadMesh(torus, mesh.points.data(), mesh.points.size() * sizeof(ShapeVertex),
                 segments.data(), segments.size(), GL_LINES, true);
        torusShape[0] = innerRadius;
        torusShape[1] = outerRadius;
        torusSegments[0] = sides;
        torusSegments[1] = rings;
    }
    const Matrix4& modelViewNow = modelView.top;
    const Matrix4& transform = modelViewProjection();
    // Under a model-view of translations and rotations, the ring's place is the last column of
    // its model-view, and rings with the same turn share one draw. Any other model-view is
    // drawn as it is, alone.
    std::size_t view;
    ShapeInstance instance{{0.0f, 0.0f, 0.0f}, {current[0], current[1], current[2]}};
    if (modelViewNow.affine) {
        view = viewFor(Matrix4::identity(), transform);
        instance.offset[0] = modelViewNow.m[12];
        instance.offset[1] = modelViewNow.m[13];
        instance.offset[2] = modelViewNow.m[14];
    } else {
        view = viewFor(modelViewNow, transform);
    }
    if (!ringRuns.empty() && ringRuns.back().view == view) {
        ++ringRuns.back().count;
    } else {
        ringRuns.push_back({view, 0, ringInstances.size(), 1, false});
    }
    ringInstances.push_back(instance);
}

void Gles3Renderer::projectile(const Projectile& projectile) {
    const std::size_t view = viewFor(modelView.top, modelViewProjection());
    const ViewFrustum& frustum = views[view].frustum;
    const double radius = static_cast<double>(ballSphereRadius);

    // The ball takes the current colour, which the fleet has set to this projectile's.
    const Vector3& position = projectile.position;
    if (!frustum.excludesSphere(position.x, position.y, position.z, radius)) {
        balls.push_back({{{position.x, position.y, position.z}, {current[0], current[1], current[2]}},
                         view,
                         frustum.sphereBeyondNearPlane(position.x, position.y, position.z,
                                                       radius)});
    }

    const Trail& trail = projectile.trail;
    TrailInstances& instances = trails[&projectile];
    instances.sync(projectile);
    const float* own = projectile.color;
    // Runs of the trail wholly out of view are passed over by their boxes, single points by
    // their spheres; what is left goes in runs of consecutive points that are all culled or all
    // drawn whole.
    const std::size_t count = trail.size();
    for (std::size_t run = 0; run < trail.runCount(); ++run) {
        if (frustum.excludesBox(trail.runBounds(run), radius)) {
            continue;
        }
        const std::size_t end = std::min(count, (run + 1) * Trail::runLength);
        for (std::size_t i = run * Trail::runLength; i < end; ++i) {
            const TrailPoint& p = trail[i];
            if (!frustum.excludesSphere(p.x, p.y, p.z, radius)) {
                addTrailRun({view, instances.buffer(), i, 1,
                             frustum.sphereBeyondNearPlane(p.x, p.y, p.z, radius),
                             {own[0], own[1], own[2]}});
            }
        }
    }
    // Whatever is drawn next without a colour of its own takes the last point's.
    if (!trail.empty()) {
        const TrailPoint& last = trail.back();
        if (nearTarget(Vector3(last.x, last.y, last.z), projectile.target)) {
            colour(1.0f, 0.0f, 0.0f);
        } else {
            colour(projectile.color[0], projectile.color[1], projectile.color[2]);
        }
    }
}

void Gles3Renderer::addTrailRun(const TrailRun& run) {
    if (!trailRuns.empty()) {
        TrailRun& last = trailRuns.back();
        if (last.view == run.view && last.buffer == run.buffer && last.culled == run.culled &&
            last.first + last.count == run.first) {
            last.count += run.count;
            return;
        }
    }
    trailRuns.push_back(run);
}

void Gles3Renderer::finishFrame() {
    flush();
}

void Gles3Renderer::present() {
    flush();
    swapWindowBuffers();
}

void Gles3Renderer::useView(const ViewUniforms& uniforms, std::size_t view,
                            std::size_t& shown) {
    if (view == shown) {
        return;
    }
    const ShapeView& v = views[view];
    glUniformMatrix4fv(uniforms.base, 1, GL_FALSE, v.base.m);
    glUniformMatrix4fv(uniforms.projection, 1, GL_FALSE, v.projection.m);
    glUniformMatrix4fv(uniforms.linear, 1, GL_FALSE, v.linear.m);
    shown = view;
}

void Gles3Renderer::drawTrailRun(const TrailRun& run) {
    useView(trailUniforms, run.view, shownTrailView);
    glUniform3fv(trailColourUniform, 1, run.colour);
    // Window by window: each starts where the buffer allows one to start, at or before the
    // first point still to draw, and holds the next points up to its end.
    std::size_t next = run.first;
    const std::size_t end = run.first + run.count;
    while (next < end) {
        const std::size_t windowStart = next - next % windowAlignment;
        const std::size_t points = std::min(end, windowStart + TrailInstances::windowPoints) - next;
        glBindBufferRange(GL_UNIFORM_BUFFER, trailBlockBinding, run.buffer,
                          static_cast<GLintptr>(windowStart * TrailInstances::pointBytes),
                          static_cast<GLsizeiptr>(TrailInstances::windowPoints *
                                                  TrailInstances::pointBytes));
        // Whole batches, then the spheres left over as the first of one more batch.
        const std::size_t batches = points / spheresPerInstance;
        const std::size_t left = points % spheresPerInstance;
        GLint first = static_cast<GLint>(next - windowStart);
        if (batches > 0) {
            glUniform1i(trailFirstUniform, first);
            glDrawElementsInstanced(GL_TRIANGLES,
                                    static_cast<GLsizei>(spheresPerInstance) * indicesPerSphere,
                                    GL_UNSIGNED_SHORT, nullptr, static_cast<GLsizei>(batches));
            first += static_cast<GLint>(batches * spheresPerInstance);
        }
        if (left > 0) {
            glUniform1i(trailFirstUniform, first);
            glDrawElementsInstanced(GL_TRIANGLES, static_cast<GLsizei>(left) * indicesPerSphere,
                                    GL_UNSIGNED_SHORT, nullptr, 1);
        }
        next += points;
    }
}

void Gles3Renderer::drawRun(const Mesh& mesh, const InstanceRun& run, GLuint frameBuffer) {
    useView(shapeUniforms, run.view, shownShapeView);
    glBindBuffer(GL_ARRAY_BUFFER, run.buffer != 0 ? run.buffer : frameBuffer);
    const std::size_t at = run.first * sizeof(ShapeInstance);
    glVertexAttribPointer(offsetAttribute, 3, GL_FLOAT, GL_FALSE, sizeof(ShapeInstance),
                          atByte(at + offsetof(ShapeInstance, offset)));
    glVertexAttribPointer(colourAttribute, 3, GL_FLOAT, GL_FALSE, sizeof(ShapeInstance),
                          atByte(at + offsetof(ShapeInstance, colour)));
    glDrawElementsInstanced(mesh.mode, mesh.indexCount, GL_UNSIGNED_SHORT, nullptr,
                            static_cast<GLsizei>(run.count));
}

void Gles3Renderer::flush() {
    if (inLines) {
        endLines();
    }
    const bool anything = !thinLines.empty() || !wideLines.empty() || !ringInstances.empty() ||
                          !balls.empty() || !trailRuns.empty();
    if (!anything) {
        views.clear();
        return;
    }

    // The lines, thin and wide, in one buffer.
    const std::size_t thin = thinLines.size();
    if (thin + wideLines.size() > 0) {
        thinLines.insert(thinLines.end(), wideLines.begin(), wideLines.end());
        glBindBuffer(GL_ARRAY_BUFFER, lineBuffer);
        glBufferData(GL_ARRAY_BUFFER,
                     static_cast<GLsizeiptr>(thinLines.size() * sizeof(LineVertex)),
                     thinLines.data(), GL_STREAM_DRAW);
    }
    if (thin > 0) {
        glUseProgram(lineProgram.id());
        glBindVertexArray(lineVertexArray);
        glDrawArrays(GL_LINES, 0, static_cast<GLsizei>(thin));
    }

    // The frame's own instances: the rings, then the balls, culled ones first.
    std::vector<InstanceRun> ballRuns;
    frameInstances.assign(ringInstances.begin(), ringInstances.end());
    for (bool culled : {true, false}) {
        for (const Ball& ball : balls) {
            if (ball.culled != culled) {
                continue;
            }
            if (!ballRuns.empty() && ballRuns.back().view == ball.view &&
                ballRuns.back().culled == culled) {
                ++ballRuns.back().count;
            } else {
                ballRuns.push_back({ball.view, 0, frameInstances.size(), 1, culled});
            }
            frameInstances.push_back(ball.instance);
        }
    }
    if (!frameInstances.empty()) {
        glBindBuffer(GL_ARRAY_BUFFER, instanceBuffer);
        glBufferData(GL_ARRAY_BUFFER,
                     static_cast<GLsizeiptr>(frameInstances.size() * sizeof(ShapeInstance)),
                     frameInstances.data(), GL_STREAM_DRAW);
    }
    if (!ringRuns.empty() || !ballRuns.empty() || !trailRuns.empty()) {
        shownShapeView = static_cast<std::size_t>(-1);
        shownTrailView = static_cast<std::size_t>(-1);
        glUseProgram(shapeProgram.id());
        glBindVertexArray(torus.vertexArray);
        for (const InstanceRun& run : ringRuns) {
            drawRun(torus, run, instanceBuffer);
        }
        // The culled spheres, then those drawn whole: the capability changes twice a frame.
        for (bool culled : {true, false}) {
            if (culled) {
                glEnable(GL_CULL_FACE);
            } else {
                glDisable(GL_CULL_FACE);
            }
            glUseProgram(shapeProgram.id());
            glBindVertexArray(sphere.vertexArray);
            for (const InstanceRun& run : ballRuns) {
                if (run.culled == culled) {
                    drawRun(sphere, run, instanceBuffer);
                }
            }
            glUseProgram(trailProgram.id());
            glBindVertexArray(sphereBatch.vertexArray);
            for (const TrailRun& run : trailRuns) {
                if (run.culled == culled) {
                    drawTrailRun(run);
                }
            }
        }
    }

    if (!wideLines.empty()) {
        glUseProgram(lineProgram.id());
        glBindVertexArray(lineVertexArray);
        glDrawArrays(GL_TRIANGLES, static_cast<GLint>(thin),
                     static_cast<GLsizei>(wideLines.size()));
    }

    // GL is left as a fixed-function drawing would find it.
    glBindVertexArray(0);
    glBindBuffer(GL_ARRAY_BUFFER, 0);
    glBindBufferBase(GL_UNIFORM_BUFFER, trailBlockBinding, 0);
    glUseProgram(0);
    thinLines.clear();
    wideLines.clear();
    views.clear();
    ringInstances.clear();
    ringRuns.clear();
    balls.clear();
    trailRuns.clear();
}
