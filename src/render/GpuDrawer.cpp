#include "render/GpuDrawer.h"

#include "render/BallSphere.h"
#include "render/GlApi.h"
#include "render/ImpostorFit.h"
#include "render/Shaders.h"
#include "render/SphereFacing.h"
#include "render/SphereMesh.h"
#include "render/TorusMesh.h"
#include "render/TrailWindow.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>

namespace {

// Spheres in one instance of the trail's batch: enough that a few instances draw a trail, few
// enough that the batch's vertices keep to 16-bit indices.
constexpr std::size_t spheresPerInstance = 64;
constexpr GLuint trailBlockBinding = 0;

// Desktop OpenGL's depth clamp (core since 3.2), which OpenGL ES lacks.
constexpr GLenum depthClampCapability = 0x864F;

constexpr GLuint vertexAttribute = 0;
constexpr GLuint offsetAttribute = 1;
constexpr GLuint colourAttribute = 2;
constexpr GLuint linePositionAttribute = 0;
constexpr GLuint lineColourAttribute = 1;

using LineVertex = FrameDrawList::LineVertex;

const SphereMesh& ballMesh() {
    return SphereMesh::of(static_cast<double>(ballSphereRadius), ballSphereSlices,
                          ballSphereStacks);
}

// A byte offset into the bound buffer, as GL takes it.
const void* atByte(std::size_t bytes) {
    return reinterpret_cast<const void*>(static_cast<std::uintptr_t>(bytes));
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

} // namespace

GpuDrawer::~GpuDrawer() {
    release();
}

std::string GpuDrawer::build() {
    const bool openGlEs = reportsOpenGlEs(reinterpret_cast<const char*>(glGetString(GL_VERSION)));
    const char* versionLine = shaderVersionLine(openGlEs);
    depthClamp = !openGlEs;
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
                              static_cast<int>(TrailWindow::bytes / (4 * sizeof(float)))),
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
    trailColourUniform = trailProgram.uniform("runColour");

    loadMesh(sphere, ball.points.data(), ball.points.size() * sizeof(ShapeVertex),
             ball.triangles.data(), ball.triangles.size(), GL_TRIANGLES, true);
    // The trail's batch: the sphere again and again, each copy's vertices numbered on from the
    // last's; its indices for the whole spheres, then the same batch of each facing cell's
    // triangles, some 15 MiB in all, sent a batch at a time so that the program's own memory
    // never holds them at once.
    std::vector<ShapeVertex> batchPoints;
    for (std::size_t k = 0; k < spheresPerInstance; ++k) {
        batchPoints.insert(batchPoints.end(), ball.points.begin(), ball.points.end());
    }
    std::vector<std::vector<std::uint16_t>> sets{ball.triangles};
    for (int cell = 0; cell < SphereFacing::cellCount; ++cell) {
        sets.push_back(SphereFacing::trianglesFacing(ball, cell));
    }
    std::size_t total = 0;
    facingBatches.clear();
    for (const std::vector<std::uint16_t>& set : sets) {
        facingBatches.push_back({total, static_cast<int>(set.size())});
        total += spheresPerInstance * set.size();
    }
    indicesPerSphere = facingBatches.front().indicesPerSphere;
    facingBatches.erase(facingBatches.begin());
    loadMesh(sphereBatch, batchPoints.data(), batchPoints.size() * sizeof(ShapeVertex), nullptr,
             total, GL_TRIANGLES, false);
    glBindVertexArray(sphereBatch.vertexArray);
    std::size_t at = 0;
    std::vector<unsigned short> batch;
    for (const std::vector<std::uint16_t>& set : sets) {
        batch.clear();
        for (std::size_t k = 0; k < spheresPerInstance; ++k) {
            for (const std::uint16_t index : set) {
                batch.push_back(static_cast<unsigned short>(index + k * ball.points.size()));
            }
        }
        glBufferSubData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLintptr>(at * sizeof(unsigned short)),
                        static_cast<GLsizeiptr>(batch.size() * sizeof(unsigned short)),
                        batch.data());
        at += batch.size();
    }
    glBindVertexArray(0);
    glUniformBlockBinding(trailProgram.id(), glGetUniformBlockIndex(trailProgram.id(), "Trail"),
                          trailBlockBinding);
    // A window must start at a multiple of this many bytes.
    GLint alignment = 1;
    glGetIntegerv(GL_UNIFORM_BUFFER_OFFSET_ALIGNMENT, &alignment);
    windowAlignment = static_cast<std::size_t>(std::max(1, alignment));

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

    // Where the impostor does not repeat the rasteriser, where the driver refuses its shaders,
    // or where GL draws no point as wide as its largest sprite, every trail point is the mesh.
    GLfloat pointSizes[2] = {1.0f, 1.0f};
    glGetFloatv(GL_ALIASED_POINT_SIZE_RANGE, pointSizes);
    impostorsWork = SphereImpostors::repeatsRasteriserOf(
                        reinterpret_cast<const char*>(glGetString(GL_VERSION)),
                        reinterpret_cast<const char*>(glGetString(GL_RENDERER))) &&
                    static_cast<double>(pointSizes[1]) >= ImpostorFit::largestSprite &&
                    impostors.build().empty();
    return failure;
}

void GpuDrawer::release() {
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
    impostors.release();
    impostorsWork = false;
    trails.clear();
    layer.release();
}

bool GpuDrawer::layerWorks(int width, int height, std::string& failure) {
    if (layer.fit(width, height)) {
        return true;
    }
    failure = "the graphics driver refused every framebuffer of " + std::to_string(width) + " by " +
              std::to_string(height) +
              " pixels for the lasting layer (the last: " + layer.refusal() + ")";
    return false;
}

const TrailBlocks& GpuDrawer::syncTrail(const Projectile& projectile) {
    TrailInstances& instances = trails[&projectile];
    const unsigned refused = instances.sync(projectile);
    if (refused != 0 && !toldOfRefusedRoom) {
        // Said once: the points stay in the flight, and each frame asks GL again.
        std::fprintf(stderr,
                     "projectiles: OpenGL gave no room for more trail points (%s 0x%04X); the "
                     "trails are drawn as far as it holds them\n",
                     refused == GL_OUT_OF_MEMORY ? "GL_OUT_OF_MEMORY" : "error", refused);
        toldOfRefusedRoom = true;
    }
    return instances.blocks();
}

void GpuDrawer::loadMesh(Mesh& mesh, const void* vertices, std::size_t vertexBytes,
                         const unsigned short* indices, std::size_t indexCount, unsigned mode,
                         bool instanced) {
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

const GpuDrawer::Mesh& GpuDrawer::torusMesh(const FrameDrawList::Torus& torus) {
    // A torus of other sizes is a mesh of its own, kept beside the others.
    for (const TorusShape& shape : toruses) {
        if (shape.torus == torus) {
            return shape.mesh;
        }
    }
    const int sides = torus.sides;
    const int rings = torus.rings;
    const TorusMesh& mesh = TorusMesh::of(torus.innerRadius, torus.outerRadius, sides, rings);
    // A loop around the tube at every ring, then one around the axis at every side, each taken
    // apart into its segments in the order a loop draws them.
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
    toruses.push_back({torus, Mesh{}});
    loadMesh(toruses.back().mesh, mesh.points.data(), mesh.points.size() * sizeof(ShapeVertex),
             segments.data(), segments.size(), GL_LINES, true);
    return toruses.back().mesh;
}

void GpuDrawer::clearWindow() {
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
}

void GpuDrawer::draw(const FrameDrawList& list, bool clear, LayerPolicy& policy) {
    if (list.empty()) {
        if (clear) {
            clearWindow();
        }
        return;
    }
    send(list);
    // A frame that begins with a clear is replaced whole by the layer's copy, unless it passes
    // the layer by; drawing that goes on after a flush within a frame goes into the window as it
    // is.
    const LayerPolicy::Decision decision =
        clear && layer.fit(list.canvas.width, list.canvas.height)
            ? policy.decide(list, layer.fresh())
            : LayerPolicy::Decision{LayerPolicy::Action::bypass, {}};
    if (decision.action != LayerPolicy::Action::bypass) {
        layer.bind();
        drawingInto = Target::layer;
        if (decision.action == LayerPolicy::Action::anew) {
            clearWindow();
            drawLasting(list, {});
        } else if (decision.action == LayerPolicy::Action::topUp) {
            drawLasting(list, decision.from);
        }
        layer.copyToWindow();
    } else {
        if (clear) {
            clearWindow();
        }
        drawingInto = Target::window;
        drawLasting(list, {});
    }
    drawingInto = Target::window;
    drawPassing(list);

    // GL is left as a fixed-function drawing would find it (drawPassing leaves culling off).
    glBindVertexArray(0);
    glBindBuffer(GL_ARRAY_BUFFER, 0);
    glBindBufferBase(GL_UNIFORM_BUFFER, trailBlockBinding, 0);
    glUseProgram(0);
}

void GpuDrawer::send(const FrameDrawList& list) {
    // The rings' meshes first: loading one binds buffers of its own.
    for (const FrameDrawList::InstanceRun& run : list.ringRuns) {
        torusMesh(run.torus);
    }
    // The lines, thin and wide, in one buffer; the rings and the balls in another.
    if (!list.thinLines.empty() || !list.wideLines.empty()) {
        std::vector<LineVertex> lines(list.thinLines);
        lines.insert(lines.end(), list.wideLines.begin(), list.wideLines.end());
        glBindBuffer(GL_ARRAY_BUFFER, lineBuffer);
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(lines.size() * sizeof(LineVertex)),
                     lines.data(), GL_STREAM_DRAW);
    }
    const std::vector<ShapeInstance> instances = list.instances();
    if (!instances.empty()) {
        glBindBuffer(GL_ARRAY_BUFFER, instanceBuffer);
        glBufferData(GL_ARRAY_BUFFER,
                     static_cast<GLsizeiptr>(instances.size() * sizeof(ShapeInstance)),
                     instances.data(), GL_STREAM_DRAW);
    }
}

void GpuDrawer::drawLasting(const FrameDrawList& list, const std::vector<std::size_t>& from) {
    const std::size_t thin = list.thinLines.size();
    const bool whole = from.empty();
    if (whole && thin > 0) {
        glUseProgram(lineProgram.id());
        glBindVertexArray(lineVertexArray);
        glDrawArrays(GL_LINES, 0, static_cast<GLsizei>(thin));
    }
    if (whole && !list.ringRuns.empty()) {
        glUseProgram(shapeProgram.id());
        shownShapeView = static_cast<std::size_t>(-1);
        for (const FrameDrawList::InstanceRun& run : list.ringRuns) {
            const Mesh& mesh = torusMesh(run.torus);
            glBindVertexArray(mesh.vertexArray);
            drawRun(list, mesh, run);
        }
    }
    // Every point of each trail but the newest, from where the layer stopped.
    drawTrailRuns(list, list.lastingTrailRuns(from));
}

void GpuDrawer::drawPassing(const FrameDrawList& list) {
    // The balls, with the trails' newest points after them, culled ones first.
    const std::vector<FrameDrawList::TrailRun> newest = list.newestTrailRuns();
    for (bool culled : {true, false}) {
        cullBackFaces(culled);
        glUseProgram(shapeProgram.id());
        glBindVertexArray(sphere.vertexArray);
        shownShapeView = static_cast<std::size_t>(-1);
        for (const FrameDrawList::InstanceRun& run : list.ballRuns(culled)) {
            drawRun(list, sphere, run);
        }
        glUseProgram(trailProgram.id());
        glBindVertexArray(sphereBatch.vertexArray);
        shownTrailView = static_cast<std::size_t>(-1);
        for (const FrameDrawList::TrailRun& run : newest) {
            if (run.culled == culled) {
                drawTrailRun(list, run);
            }
        }
    }
    glDisable(GL_CULL_FACE);
    if (!list.wideLines.empty()) {
        glUseProgram(lineProgram.id());
        glBindVertexArray(lineVertexArray);
        // GL's own wide lines are filled past an end cut at the near or the far plane, where the
        // diamond-exit rule moves it, with the depth held at the plane.
        if (depthClamp) {
            glEnable(depthClampCapability);
        }
        glDrawArrays(GL_TRIANGLES, static_cast<GLint>(list.thinLines.size()),
                     static_cast<GLsizei>(list.wideLines.size()));
        if (depthClamp) {
            glDisable(depthClampCapability);
        }
    }
}

void GpuDrawer::useView(const FrameDrawList& list, const ViewUniforms& uniforms, std::size_t view,
                        std::size_t& shown) {
    if (view == shown) {
        return;
    }
    const FrameDrawList::View& v = list.views[view];
    glUniformMatrix4fv(uniforms.base, 1, GL_FALSE, v.base.m);
    glUniformMatrix4fv(uniforms.projection, 1, GL_FALSE, v.projection.m);
    glUniformMatrix4fv(uniforms.linear, 1, GL_FALSE, v.linear.m);
    shown = view;
}

void GpuDrawer::drawTrailRuns(const FrameDrawList& list,
                              const std::vector<FrameDrawList::TrailRun>& runs) {
    if (runs.empty()) {
        return;
    }
    // The rasteriser's layout of the target: the window's, which the layer repeats where GL
    // turns its clip space over (its fragments' rows then counted from the top).
    SphereImpostors::Raster raster;
    raster.width = list.canvas.width;
    raster.height = list.canvas.height;
    raster.fragRowsFromTop = drawingInto == Target::layer && layer.rowsFromTop();
    bool onMesh = false;
    std::size_t impostorView = static_cast<std::size_t>(-1);
    const auto useMesh = [&] {
        if (impostorView != static_cast<std::size_t>(-1)) {
            impostors.end();
            impostorView = static_cast<std::size_t>(-1);
        }
        if (!onMesh) {
            glUseProgram(trailProgram.id());
            glBindVertexArray(sphereBatch.vertexArray);
            shownTrailView = static_cast<std::size_t>(-1);
            onMesh = true;
        }
    };
    // The culled runs, then those drawn whole: the capability changes twice. Among the culled
    // runs the impostors' and the mesh's keep their order.
    for (bool culled : {true, false}) {
        cullBackFaces(culled);
        for (const FrameDrawList::TrailRun& run : runs) {
            if (run.culled != culled) {
                continue;
            }
            if (!(run.impostor && impostorsWork)) {
                useMesh();
                drawTrailRun(list, run);
                continue;
            }
            if (impostorView != run.view) {
                const FrameDrawList::View& v = list.views[run.view];
                impostors.begin(v.base, v.projection, v.linear, ballSphereRadius, raster);
                impostorView = run.view;
                onMesh = false;
            }
            // A run's points lie in one block.
            const std::size_t blockStart = run.first - run.first % TrailBlocks::blockPoints;
            impostors.draw(run.buffer, TrailBlocks::pointBytes, run.first - blockStart, run.count,
                           run.colour, run.grouped);
        }
    }
    if (impostorView != static_cast<std::size_t>(-1)) {
        impostors.end();
    }
}

void GpuDrawer::drawTrailRun(const FrameDrawList& list, const FrameDrawList::TrailRun& run) {
    useView(list, trailUniforms, run.view, shownTrailView);
    glUniform3fv(trailColourUniform, 1, run.colour);
    const bool facing =
        run.facing >= 0 && static_cast<std::size_t>(run.facing) < facingBatches.size();
    const GLsizei perSphere =
        facing ? facingBatches[static_cast<std::size_t>(run.facing)].indicesPerSphere
               : indicesPerSphere;
    const void* indices = atByte(
        facing ? facingBatches[static_cast<std::size_t>(run.facing)].start * sizeof(unsigned short)
               : 0);
    // Window by window, within the run's block: each starts where the buffer allows one to
    // start, at or before the first point still to draw, and holds the next points up to its end.
    std::size_t next = run.first % TrailBlocks::blockPoints;
    const std::size_t end = next + run.count;
    while (next < end) {
        const TrailWindow window =
            TrailWindow::covering(next, end, TrailBlocks::blockBytes, windowAlignment);
        if (window.points == 0) {
            break;
        }
        const std::size_t points = window.points;
        glBindBufferRange(GL_UNIFORM_BUFFER, trailBlockBinding, run.buffer,
                          static_cast<GLintptr>(window.startByte),
                          static_cast<GLsizeiptr>(TrailWindow::bytes));
        // Whole batches, then the spheres left over as the first of one more batch.
        const std::size_t batches = points / spheresPerInstance;
        const std::size_t left = points % spheresPerInstance;
        GLint first = static_cast<GLint>(window.firstFloat);
        if (batches > 0) {
            glUniform1i(trailFirstUniform, first);
            glDrawElementsInstanced(GL_TRIANGLES,
                                    static_cast<GLsizei>(spheresPerInstance) * perSphere,
                                    GL_UNSIGNED_SHORT, indices, static_cast<GLsizei>(batches));
            first += static_cast<GLint>(3 * batches * spheresPerInstance);
        }
        if (left > 0) {
            glUniform1i(trailFirstUniform, first);
            glDrawElementsInstanced(GL_TRIANGLES, static_cast<GLsizei>(left) * perSphere,
                                    GL_UNSIGNED_SHORT, indices, 1);
        }
        next += points;
    }
}

void GpuDrawer::drawRun(const FrameDrawList& list, const Mesh& mesh,
                        const FrameDrawList::InstanceRun& run) {
    useView(list, shapeUniforms, run.view, shownShapeView);
    glBindBuffer(GL_ARRAY_BUFFER, instanceBuffer);
    const std::size_t at = run.first * sizeof(ShapeInstance);
    glVertexAttribPointer(offsetAttribute, 3, GL_FLOAT, GL_FALSE, sizeof(ShapeInstance),
                          atByte(at + offsetof(ShapeInstance, offset)));
    glVertexAttribPointer(colourAttribute, 3, GL_FLOAT, GL_FALSE, sizeof(ShapeInstance),
                          atByte(at + offsetof(ShapeInstance, colour)));
    glDrawElementsInstanced(mesh.mode, mesh.indexCount, GL_UNSIGNED_SHORT, nullptr,
                            static_cast<GLsizei>(run.count));
}
