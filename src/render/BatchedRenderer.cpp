#include "render/BatchedRenderer.h"

#include "ballistics/NearTarget.h"
#include "ballistics/Projectile.h"
#include "render/BallSphere.h"
#include "render/GlApi.h"
#include "render/Shaders.h"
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

// Spheres in one instance of the trail's batch: enough that a few instances draw a trail, few
// enough that the batch's vertices keep to 16-bit indices.
constexpr std::size_t spheresPerInstance = 64;
constexpr GLuint trailBlockBinding = 0;

const SphereMesh& ballMesh() {
    return SphereMesh::of(static_cast<double>(ballSphereRadius), ballSphereSlices,
                          ballSphereStacks);
}

// Desktop OpenGL's depth clamp (core since 3.2), which OpenGL ES lacks.
constexpr GLenum depthClamp = 0x864F;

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

// The points of a trail that the layer keeps: all but the newest, which is drawn after the ball
// that sits on it.
std::size_t lastingPoints(const Projectile& projectile) {
    const std::size_t size = projectile.trail.size();
    return size > 0 ? size - 1 : 0;
}

// Culling is on only for runs of spheres wholly beyond the near plane, whose back faces never
// show.
void cullBackFaces(bool on) {
    if (on) {
        glEnable(GL_CULL_FACE);
    } else {
        glDisable(GL_CULL_FACE);
    }
}

// GL's lines are at least one pixel wide and as many pixels as their width rounds to.
bool widerThanAPixel(float width) {
    return std::lround(std::max(1.0f, width)) > 1;
}

} // namespace

std::unique_ptr<BatchedRenderer> BatchedRenderer::create(std::string& failure) {
    std::unique_ptr<BatchedRenderer> renderer(new BatchedRenderer());
    // Until the first reshape says otherwise, the viewport is the window's.
    GLint viewport[4] = {0, 0, 1, 1};
    glGetIntegerv(GL_VIEWPORT, viewport);
    renderer->viewportWidth = viewport[2];
    renderer->viewportHeight = viewport[3];
    failure = renderer->build();
    if (!failure.empty()) {
        // What was made before the refusal goes with the renderer.
        renderer.reset();
    }
    return renderer;
}

BatchedRenderer::~BatchedRenderer() {
    release();
}

std::string BatchedRenderer::build() {
    const bool openGlEs = reportsOpenGlEs(reinterpret_cast<const char*>(glGetString(GL_VERSION)));
    const char* versionLine = shaderVersionLine(openGlEs);
    clampsDepth = !openGlEs;
    const std::string fragment = flatFragmentShader(versionLine);
    const SphereMesh& ball = ballMesh();
    std::string failure = shapeProgram.make("shape", shapeVertexShader(versionLine), fragment);
    if (failure.empty()) {
        failure = lineProgram.make("line", lineVertexShader(versionLine), fragment);
    }
    if (failure.empty()) {
        failure = trailProgram.make(
            "trail",
            trailVertexShader(versionLine, static_cast<int>(ball.points.size()),
                              static_cast<int>(spheresPerInstance),
                              static_cast<int>(TrailInstances::windowPoints)),
            fragment);
    }
    if (!failure.empty()) {
        return failure;
    }
    shapeUniforms = {shapeProgram.uniform("base"), shapeProgram.uniform("projection"),
                     shapeProgram.uniform("linear")};
    trailUniforms = {trailProgram.uniform("base"), trailProgram.uniform("projection"),
                     trailProgram.uniform("linear")};
    trailFirstUniform = trailProgram.uniform("first");
    trailColourUniform = trailProgram.uniform("ownColour");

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
    indicesPerSphere = static_cast<int>(ball.triangles.size());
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
    return failure;
}

void BatchedRenderer::release() {
    std::vector<Mesh*> meshes{&sphere, &sphereBatch};
    for (TorusShape& shape : toruses) {
        meshes.push_back(&shape.mesh);
    }
    for (Mesh* mesh : meshes) {
        glDeleteVertexArrays(1, &mesh->vertexArray);
        glDeleteBuffers(1, &mesh->vertices);
        glDeleteBuffers(1, &mesh->indices);
        *mesh = Mesh{};
    }
    toruses.clear();
    glDeleteVertexArrays(1, &lineVertexArray);
    glDeleteBuffers(1, &lineBuffer);
    glDeleteBuffers(1, &instanceBuffer);
    lineVertexArray = lineBuffer = instanceBuffer = 0;
    shapeProgram.release();
    lineProgram.release();
    trailProgram.release();
    trails.clear();
    layer.release();
    layered.clear();
    layeredPoints.clear();
}

void BatchedRenderer::loseContext() {
    // GL calls do nothing in a lost context; the browser's GL forgets the names released.
    release();
    lost = true;
}

std::string BatchedRenderer::restoreContext() {
    const std::string failure = build();
    if (!failure.empty()) {
        release();
        return failure;
    }
    lost = false;
    // The context comes back as new, without the state the set-up and the last reshape gave it.
    if (depthTest) {
        glEnable(GL_DEPTH_TEST);
    }
    glClearColor(clearColour[0], clearColour[1], clearColour[2], clearColour[3]);
    setGlClearDepth(clearDepth);
    glViewport(0, 0, viewportWidth, viewportHeight);
    return failure;
}

bool BatchedRenderer::layerWorks(std::string& failure) {
    if (layer.fit(viewportWidth, viewportHeight)) {
        return true;
    }
    failure = "the graphics driver refused every framebuffer of " +
              std::to_string(viewportWidth) + " by " + std::to_string(viewportHeight) +
              " pixels for the lasting layer (the last: " + layer.refusal() + ")";
    return false;
}

void BatchedRenderer::loadMesh(Mesh& mesh, const void* vertices, std::size_t vertexBytes,
                               const unsigned short* indices, std::size_t indexCount,
                               unsigned mode, bool instanced) {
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

void BatchedRenderer::enableDepthTest() {
    glEnable(GL_DEPTH_TEST);
    depthTest = true;
}

void BatchedRenderer::setClearColour(float red, float green, float blue, float alpha) {
    glClearColor(red, green, blue, alpha);
    clearColour[0] = red;
    clearColour[1] = green;
    clearColour[2] = blue;
    clearColour[3] = alpha;
}

void BatchedRenderer::setClearDepth(double depth) {
    clearDepth = static_cast<float>(depth);
    setGlClearDepth(clearDepth);
}

void BatchedRenderer::useFlatShading() {
    // Every colour is flat already: the shaders hand colours on without interpolation.
}

void BatchedRenderer::preferNicestPerspective() {
    // Every interpolation in the shaders is perspective-correct; there is nothing to ask for.
}

void BatchedRenderer::setViewport(int width, int height) {
    flush();
    glViewport(0, 0, width, height);
    viewportWidth = width;
    viewportHeight = height;
}

void BatchedRenderer::setPerspective(double fieldOfViewDegrees, double aspect, double nearDistance,
                                   double farDistance) {
    projection = Matrix4::perspective(fieldOfViewDegrees, aspect, nearDistance, farDistance);
    mvpStale = true;
}

void BatchedRenderer::clear() {
    flush();
    // Done at the flush, where a copy of the layer may cover the whole window anyway.
    clearPending = true;
}

void BatchedRenderer::loadIdentity() {
    modelView.top = Matrix4::identity();
    mvpStale = true;
}

void BatchedRenderer::pushMatrix() {
    modelView.push();
}

void BatchedRenderer::popMatrix() {
    modelView.pop();
    mvpStale = true;
}

void BatchedRenderer::translate(float x, float y, float z) {
    modelView.top.translate(x, y, z);
    mvpStale = true;
}

void BatchedRenderer::rotate(float degrees, float x, float y, float z) {
    modelView.top.rotate(degrees, x, y, z);
    mvpStale = true;
}

void BatchedRenderer::colour(float red, float green, float blue) {
    current[0] = red;
    current[1] = green;
    current[2] = blue;
}

void BatchedRenderer::colourBytes(unsigned char red, unsigned char green, unsigned char blue) {
    // GL's conversion of a byte to its float colour.
    colour(static_cast<float>(red) / 255.0f, static_cast<float>(green) / 255.0f,
           static_cast<float>(blue) / 255.0f);
}

void BatchedRenderer::lineWidth(float pixels) {
    width = pixels;
}

void BatchedRenderer::beginLines(Lines kind) {
    batchKind = kind;
    inLines = true;
    batch.clear();
}

void BatchedRenderer::vertex(float x, float y, float z) {
    batch.push_back({x, y, z, {current[0], current[1], current[2]}});
}

void BatchedRenderer::endLines() {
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
        // An end cut at the near or the far plane is moved along the line by up to half a pixel,
        // past the plane, where GL would still fill it; where GL cannot clamp the depth instead
        // of cutting there, the corners are held at the plane.
        if (!clampsDepth) {
            for (float* corner : corners) {
                corner[2] = std::min(1.0f, std::max(-1.0f, corner[2]));
            }
        }
        for (int k : {0, 1, 2, 0, 2, 3}) {
            wideLines.push_back({{corners[k][0], corners[k][1], corners[k][2], 1.0f},
                                 {shade[0], shade[1], shade[2]}});
        }
    }
    batch.clear();
}

const Matrix4& BatchedRenderer::modelViewProjection() {
    if (mvpStale) {
        mvp = Matrix4::product(projection, modelView.top);
        mvpStale = false;
    }
    return mvp;
}

std::size_t BatchedRenderer::viewFor(const Matrix4& base, const Matrix4& linear) {
    // The shaders read only the first three columns of the linear part.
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

void BatchedRenderer::wireTorus(double innerRadius, double outerRadius, int sides, int rings) {
    // Its mesh would be made in a context that is gone; the frame is not drawn anyway.
    if (sides < 2 || rings < 2 || lost) {
        return;
    }
    // A torus of other sizes is a mesh of its own, kept beside the others.
    std::size_t shape = 0;
    while (shape < toruses.size() &&
           !(toruses[shape].innerRadius == innerRadius &&
             toruses[shape].outerRadius == outerRadius && toruses[shape].sides == sides &&
             toruses[shape].rings == rings)) {
        ++shape;
    }
    if (shape == toruses.size()) {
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
        toruses.push_back({innerRadius, outerRadius, sides, rings, Mesh{}});
        loadMesh(toruses.back().mesh, mesh.points.data(), mesh.points.size() * sizeof(ShapeVertex),
                 segments.data(), segments.size(), GL_LINES, true);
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
    if (!ringRuns.empty() && ringRuns.back().view == view && ringRuns.back().shape == shape) {
        ++ringRuns.back().count;
    } else {
        ringRuns.push_back({view, ringInstances.size(), 1, false, shape});
    }
    ringInstances.push_back(instance);
}

void BatchedRenderer::projectile(const Projectile& projectile) {
    const std::size_t view = viewFor(modelView.top, modelViewProjection());
    const ViewFrustum& frustum = views[view].frustum;
    const double radius = static_cast<double>(ballSphereRadius);

    // The ball takes the current colour, which the fleet has set to this projectile's.
    const Vector3& position = projectile.position;
    if (!frustum.excludesSphere(position.x, position.y, position.z, radius)) {
        balls.push_back(
            {{{position.x, position.y, position.z}, {current[0], current[1], current[2]}},
             view,
             frustum.sphereBeyondNearPlane(position.x, position.y, position.z, radius)});
    }

    TrailInstances& instances = trails[&projectile];
    if (!lost) {
        instances.sync(projectile);
    }
    trailDraws.push_back({&projectile, &instances, view});

    // Whatever is drawn next without a colour of its own takes the last point's.
    const Trail& trail = projectile.trail;
    if (!trail.empty()) {
        const TrailPoint& last = trail.back();
        if (nearTarget(Vector3(last.x, last.y, last.z), projectile.target)) {
            colour(1.0f, 0.0f, 0.0f);
        } else {
            colour(projectile.color[0], projectile.color[1], projectile.color[2]);
        }
    }
}

void BatchedRenderer::addTrailRuns(const TrailDraw& draw, std::size_t first, std::size_t end,
                                 std::vector<TrailRun>& runs) const {
    // Runs of the trail wholly out of view are passed over by their boxes, single points by
    // their spheres; what is left goes in runs of consecutive points that are all culled or all
    // drawn whole.
    const Trail& trail = draw.projectile->trail;
    const float* own = draw.projectile->color;
    const ViewFrustum& frustum = views[draw.view].frustum;
    const double radius = static_cast<double>(ballSphereRadius);
    for (std::size_t run = first / Trail::runLength; run < trail.runCount(); ++run) {
        const std::size_t runStart = std::max(first, run * Trail::runLength);
        const std::size_t runEnd = std::min(end, (run + 1) * Trail::runLength);
        if (runStart >= runEnd) {
            break;
        }
        if (frustum.excludesBox(trail.runBounds(run), radius)) {
            continue;
        }
        for (std::size_t i = runStart; i < runEnd; ++i) {
            const TrailPoint& p = trail[i];
            if (frustum.excludesSphere(p.x, p.y, p.z, radius)) {
                continue;
            }
            const bool culled = frustum.sphereBeyondNearPlane(p.x, p.y, p.z, radius);
            if (!runs.empty()) {
                TrailRun& last = runs.back();
                if (last.buffer == draw.instances->buffer() && last.view == draw.view &&
                    last.culled == culled && last.first + last.count == i) {
                    ++last.count;
                    continue;
                }
            }
            runs.push_back(
                {draw.view, draw.instances->buffer(), i, 1, culled, {own[0], own[1], own[2]}});
        }
    }
}

void BatchedRenderer::finishFrame() {
    flush();
}

void BatchedRenderer::present() {
    flush();
    swapWindowBuffers();
}

void BatchedRenderer::useView(const ViewUniforms& uniforms, std::size_t view,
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

void BatchedRenderer::drawTrailRuns(const std::vector<TrailRun>& runs) {
    if (runs.empty()) {
        return;
    }
    glUseProgram(trailProgram.id());
    glBindVertexArray(sphereBatch.vertexArray);
    shownTrailView = static_cast<std::size_t>(-1);
    // The culled runs, then those drawn whole: the capability changes twice.
    for (bool culled : {true, false}) {
        cullBackFaces(culled);
        for (const TrailRun& run : runs) {
            if (run.culled == culled) {
                drawTrailRun(run);
            }
        }
    }
}

void BatchedRenderer::drawTrailRun(const TrailRun& run) {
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

void BatchedRenderer::drawRun(const Mesh& mesh, const InstanceRun& run) {
    useView(shapeUniforms, run.view, shownShapeView);
    glBindBuffer(GL_ARRAY_BUFFER, instanceBuffer);
    const std::size_t at = run.first * sizeof(ShapeInstance);
    glVertexAttribPointer(offsetAttribute, 3, GL_FLOAT, GL_FALSE, sizeof(ShapeInstance),
                          atByte(at + offsetof(ShapeInstance, offset)));
    glVertexAttribPointer(colourAttribute, 3, GL_FLOAT, GL_FALSE, sizeof(ShapeInstance),
                          atByte(at + offsetof(ShapeInstance, colour)));
    glDrawElementsInstanced(mesh.mode, mesh.indexCount, GL_UNSIGNED_SHORT, nullptr,
                            static_cast<GLsizei>(run.count));
}

std::vector<unsigned char> BatchedRenderer::layerContents() const {
    std::vector<unsigned char> contents;
    const auto add = [&](const void* data, std::size_t bytes) {
        const unsigned char* from = static_cast<const unsigned char*>(data);
        contents.insert(contents.end(), from, from + bytes);
    };
    const auto addView = [&](std::size_t view) {
        add(views[view].base.m, sizeof views[view].base.m);
        add(views[view].projection.m, sizeof views[view].projection.m);
        add(views[view].linear.m, 12 * sizeof(float));
    };
    add(&viewportWidth, sizeof viewportWidth);
    add(&viewportHeight, sizeof viewportHeight);
    add(clearColour, sizeof clearColour);
    add(&clearDepth, sizeof clearDepth);
    add(&depthTest, sizeof depthTest);
    add(thinLines.data(), thinLines.size() * sizeof(LineVertex));
    add(ringInstances.data(), ringInstances.size() * sizeof(ShapeInstance));
    for (const InstanceRun& run : ringRuns) {
        addView(run.view);
        add(&run.count, sizeof run.count);
        add(&run.shape, sizeof run.shape);
    }
    for (const TrailDraw& draw : trailDraws) {
        const Projectile& p = *draw.projectile;
        const std::uint64_t version = p.trail.version();
        add(&draw.instances, sizeof draw.instances);
        add(&version, sizeof version);
        add(p.color, sizeof p.color);
        add(&p.target, sizeof p.target);
        addView(draw.view);
    }
    return contents;
}

void BatchedRenderer::drawLasting(const std::vector<std::size_t>& from) {
    const std::size_t thin = thinLines.size();
    const bool whole = from.empty();
    if (whole && thin > 0) {
        glUseProgram(lineProgram.id());
        glBindVertexArray(lineVertexArray);
        glDrawArrays(GL_LINES, 0, static_cast<GLsizei>(thin));
    }
    if (whole && !ringRuns.empty()) {
        glUseProgram(shapeProgram.id());
        shownShapeView = static_cast<std::size_t>(-1);
        for (const InstanceRun& run : ringRuns) {
            glBindVertexArray(toruses[run.shape].mesh.vertexArray);
            drawRun(toruses[run.shape].mesh, run);
        }
    }
    // Every point of each trail but the newest, from where the layer stopped.
    std::vector<TrailRun> runs;
    for (std::size_t t = 0; t < trailDraws.size(); ++t) {
        addTrailRuns(trailDraws[t], whole ? 0 : from[t], lastingPoints(*trailDraws[t].projectile),
                     runs);
    }
    drawTrailRuns(runs);
}

void BatchedRenderer::drawPassing() {
    // The balls, with the trails' newest points after them, culled ones first.
    std::vector<TrailRun> newest;
    for (const TrailDraw& draw : trailDraws) {
        addTrailRuns(draw, lastingPoints(*draw.projectile), draw.projectile->trail.size(), newest);
    }
    const std::size_t ringCount = ringInstances.size();
    for (bool culled : {true, false}) {
        cullBackFaces(culled);
        glUseProgram(shapeProgram.id());
        glBindVertexArray(sphere.vertexArray);
        shownShapeView = static_cast<std::size_t>(-1);
        // The balls follow the rings in the frame's instances, in the order they came.
        for (std::size_t b = 0; b < balls.size();) {
            if (balls[b].culled != culled) {
                ++b;
                continue;
            }
            InstanceRun run{balls[b].view, ringCount + b, 1, culled, 0};
            while (b + run.count < balls.size() && balls[b + run.count].culled == culled &&
                   balls[b + run.count].view == run.view) {
                ++run.count;
            }
            drawRun(sphere, run);
            b += run.count;
        }
        glUseProgram(trailProgram.id());
        glBindVertexArray(sphereBatch.vertexArray);
        shownTrailView = static_cast<std::size_t>(-1);
        for (const TrailRun& run : newest) {
            if (run.culled == culled) {
                drawTrailRun(run);
            }
        }
    }
    glDisable(GL_CULL_FACE);
    if (!wideLines.empty()) {
        glUseProgram(lineProgram.id());
        glBindVertexArray(lineVertexArray);
        // GL's own wide lines are filled past an end cut at the near or the far plane, where the
        // diamond-exit rule moves it, with the depth held at the plane.
        if (clampsDepth) {
            glEnable(depthClamp);
        }
        glDrawArrays(GL_TRIANGLES, static_cast<GLint>(thinLines.size()),
                     static_cast<GLsizei>(wideLines.size()));
        if (clampsDepth) {
            glDisable(depthClamp);
        }
    }
}

void BatchedRenderer::flush() {
    if (inLines) {
        endLines();
    }
    if (lost) {
        clearPending = false;
        forgetFrame();
        return;
    }
    const bool anything = !thinLines.empty() || !wideLines.empty() || !ringInstances.empty() ||
                          !balls.empty() || !trailDraws.empty();
    if (!anything) {
        if (clearPending) {
            glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
            clearPending = false;
        }
        views.clear();
        return;
    }

    // The lines, thin and wide, in one buffer; the rings and the balls in another.
    if (!thinLines.empty() || !wideLines.empty()) {
        std::vector<LineVertex> lines(thinLines);
        lines.insert(lines.end(), wideLines.begin(), wideLines.end());
        glBindBuffer(GL_ARRAY_BUFFER, lineBuffer);
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(lines.size() * sizeof(LineVertex)),
                     lines.data(), GL_STREAM_DRAW);
    }
    frameInstances.assign(ringInstances.begin(), ringInstances.end());
    for (const Ball& ball : balls) {
        frameInstances.push_back(ball.instance);
    }
    if (!frameInstances.empty()) {
        glBindBuffer(GL_ARRAY_BUFFER, instanceBuffer);
        glBufferData(GL_ARRAY_BUFFER,
                     static_cast<GLsizeiptr>(frameInstances.size() * sizeof(ShapeInstance)),
                     frameInstances.data(), GL_STREAM_DRAW);
    }

    std::vector<std::size_t> points;
    for (const TrailDraw& draw : trailDraws) {
        points.push_back(lastingPoints(*draw.projectile));
    }
    // A frame that began with a clear is replaced whole by the layer's copy; drawing that goes
    // on after a flush within a frame goes into the window as it is.
    if (clearPending && layer.fit(viewportWidth, viewportHeight)) {
        // The layer is drawn anew when what it holds changed or a trail lost points, and
        // otherwise topped up with the points added since.
        std::vector<unsigned char> contents = layerContents();
        bool grew = !layer.fresh() && contents == layered;
        for (std::size_t t = 0; grew && t < points.size(); ++t) {
            grew = points[t] >= layeredPoints[t];
        }
        layer.bind();
        if (grew) {
            drawLasting(layeredPoints);
        } else {
            glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
            drawLasting({});
            layered = std::move(contents);
        }
        layeredPoints = points;
        layer.copyToWindow();
    } else {
        if (clearPending) {
            glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        }
        drawLasting({});
    }
    clearPending = false;
    drawPassing();

    // GL is left as a fixed-function drawing would find it (drawPassing leaves culling off).
    glBindVertexArray(0);
    glBindBuffer(GL_ARRAY_BUFFER, 0);
    glBindBufferBase(GL_UNIFORM_BUFFER, trailBlockBinding, 0);
    glUseProgram(0);
    forgetFrame();
}

void BatchedRenderer::forgetFrame() {
    thinLines.clear();
    wideLines.clear();
    views.clear();
    ringInstances.clear();
    ringRuns.clear();
    balls.clear();
    trailDraws.clear();
}
