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
      baseUniform(shapeProgram.uniform("base")),
      projectionUniform(shapeProgram.uniform("projection")),
      linearUniform(shapeProgram.uniform("linear")) {
    const SphereMesh& ball =
        SphereMesh::of(static_cast<double>(ballSphereRadius), ballSphereSlices, ballSphereStacks);
    loadMesh(sphere, ball.points.data(), ball.points.size() * sizeof(ShapeVertex),
             ball.triangles.data(), ball.triangles.size(), GL_TRIANGLES);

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
    for (Mesh* mesh : {&sphere, &torus}) {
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
                             GLenum mode) {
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
    // The instances' attributes are pointed at their buffer by each draw.
    glEnableVertexAttribArray(offsetAttribute);
    glVertexAttribDivisor(offsetAttribute, 1);
    glEnableVertexAttribArray(colourAttribute);
    glVertexAttribDivisor(colourAttribute, 1);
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
                 segments.data(), segments.size(), GL_LINES);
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
                addTrailRun(view, instances.buffer(), i, 1,
                            frustum.sphereBeyondNearPlane(p.x, p.y, p.z, radius));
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

void Gles3Renderer::addTrailRun(std::size_t view, GLuint buffer, std::size_t first,
                                std::size_t count, bool culled) {
    if (!trailRuns.empty()) {
        InstanceRun& last = trailRuns.back();
        if (last.view == view && last.buffer == buffer && last.culled == culled &&
            last.first + last.count == first) {
            last.count += count;
            return;
        }
    }
    trailRuns.push_back({view, buffer, first, count, culled});
}

void Gles3Renderer::finishFrame() {
    flush();
}

void Gles3Renderer::present() {
    flush();
    swapWindowBuffers();
}

void Gles3Renderer::useView(std::size_t view) {
    if (view == shownView) {
        return;
    }
    const ShapeView& v = views[view];
    glUniformMatrix4fv(baseUniform, 1, GL_FALSE, v.base.m);
    glUniformMatrix4fv(projectionUniform, 1, GL_FALSE, v.projection.m);
    glUniformMatrix4fv(linearUniform, 1, GL_FALSE, v.linear.m);
    shownView = view;
}

void Gles3Renderer::drawRun(const Mesh& mesh, const InstanceRun& run, GLuint frameBuffer) {
    useView(run.view);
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
        glUseProgram(shapeProgram.id());
        shownView = static_cast<std::size_t>(-1);
        glBindVertexArray(torus.vertexArray);
        for (const InstanceRun& run : ringRuns) {
            drawRun(torus, run, instanceBuffer);
        }
        // The culled spheres, then those drawn whole: the capability changes twice a frame.
        glBindVertexArray(sphere.vertexArray);
        for (bool culled : {true, false}) {
            if (culled) {
                glEnable(GL_CULL_FACE);
            } else {
                glDisable(GL_CULL_FACE);
            }
            for (const InstanceRun& run : ballRuns) {
                if (run.culled == culled) {
                    drawRun(sphere, run, instanceBuffer);
                }
            }
            for (const InstanceRun& run : trailRuns) {
                if (run.culled == culled) {
                    drawRun(sphere, run, instanceBuffer);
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
    glUseProgram(0);
    thinLines.clear();
    wideLines.clear();
    views.clear();
    ringInstances.clear();
    ringRuns.clear();
    balls.clear();
    trailRuns.clear();
}
