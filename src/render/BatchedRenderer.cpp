#include "render/BatchedRenderer.h"

#include "render/GlApi.h"
#include "render/SwapBuffers.h"

std::unique_ptr<BatchedRenderer> BatchedRenderer::create(std::string& failure) {
    std::unique_ptr<BatchedRenderer> renderer(new BatchedRenderer());
    // Until the first reshape says otherwise, the viewport is the window's.
    GLint viewport[4] = {0, 0, 1, 1};
    glGetIntegerv(GL_VIEWPORT, viewport);
    renderer->builder.setViewport(viewport[2], viewport[3]);
    failure = renderer->gpu.build();
    if (!failure.empty()) {
        // What was made before the refusal goes with the renderer.
        renderer.reset();
        return renderer;
    }
    renderer->builder.setDepthClamped(renderer->gpu.clampsDepth());
    renderer->builder.list().drawsImpostors = renderer->gpu.drawsImpostors();
    return renderer;
}

BatchedRenderer::~BatchedRenderer() = default;

void BatchedRenderer::loseContext() {
    // GL calls do nothing in a lost context; the browser's GL forgets the names released.
    gpu.release();
    layerPolicy.forget();
    lost = true;
}

std::string BatchedRenderer::restoreContext() {
    const std::string failure = gpu.build();
    if (!failure.empty()) {
        gpu.release();
        return failure;
    }
    lost = false;
    builder.list().drawsImpostors = gpu.drawsImpostors();
    // The context comes back as new, without the state the set-up and the last reshape gave it.
    const FrameDrawList::Canvas& canvas = builder.list().canvas;
    if (canvas.depthTest) {
        glEnable(GL_DEPTH_TEST);
    }
    glClearColor(canvas.clearColour[0], canvas.clearColour[1], canvas.clearColour[2],
                 canvas.clearColour[3]);
    setGlClearDepth(canvas.clearDepth);
    glViewport(0, 0, canvas.width, canvas.height);
    return failure;
}

bool BatchedRenderer::layerWorks(std::string& failure) {
    const FrameDrawList::Canvas& canvas = builder.list().canvas;
    return gpu.layerWorks(canvas.width, canvas.height, failure);
}

void BatchedRenderer::enableDepthTest() {
    glEnable(GL_DEPTH_TEST);
    builder.enableDepthTest();
}

void BatchedRenderer::setClearColour(float red, float green, float blue, float alpha) {
    glClearColor(red, green, blue, alpha);
    builder.setClearColour(red, green, blue, alpha);
}

void BatchedRenderer::setClearDepth(double depth) {
    builder.setClearDepth(static_cast<float>(depth));
    setGlClearDepth(static_cast<float>(depth));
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
    builder.setViewport(width, height);
}

void BatchedRenderer::setPerspective(double fieldOfViewDegrees, double aspect, double nearDistance,
                                     double farDistance) {
    builder.setPerspective(fieldOfViewDegrees, aspect, nearDistance, farDistance);
}

void BatchedRenderer::clear() {
    flush();
    // Done at the flush, where a copy of the layer may cover the whole window anyway.
    clearPending = true;
}

void BatchedRenderer::loadIdentity() {
    builder.loadIdentity();
}

void BatchedRenderer::pushMatrix() {
    builder.pushMatrix();
}

void BatchedRenderer::popMatrix() {
    builder.popMatrix();
}

void BatchedRenderer::translate(float x, float y, float z) {
    builder.translate(x, y, z);
}

void BatchedRenderer::rotate(float degrees, float x, float y, float z) {
    builder.rotate(degrees, x, y, z);
}

void BatchedRenderer::colour(float red, float green, float blue) {
    builder.colour(red, green, blue);
}

void BatchedRenderer::colourBytes(unsigned char red, unsigned char green, unsigned char blue) {
    // GL's conversion of a byte to its float colour.
    builder.colour(static_cast<float>(red) / 255.0f, static_cast<float>(green) / 255.0f,
                   static_cast<float>(blue) / 255.0f);
}

void BatchedRenderer::lineWidth(float pixels) {
    builder.lineWidth(pixels);
}

void BatchedRenderer::beginLines(Lines kind) {
    builder.beginLines(kind);
}

void BatchedRenderer::vertex(float x, float y, float z) {
    builder.vertex(x, y, z);
}

void BatchedRenderer::endLines() {
    builder.endLines();
}

void BatchedRenderer::wireTorus(double innerRadius, double outerRadius, int sides, int rings) {
    // Its mesh would be made in a context that is gone; the frame is not drawn anyway.
    if (!lost) {
        builder.wireTorus(innerRadius, outerRadius, sides, rings);
    }
}

void BatchedRenderer::projectile(const Projectile& projectile) {
    // The trail's blocks are brought up to date as it is drawn, but not in a lost context.
    static const TrailBlocks none;
    builder.projectile(projectile, lost ? none : gpu.syncTrail(projectile));
}

void BatchedRenderer::finishFrame() {
    flush();
}

void BatchedRenderer::present() {
    flush();
    swapWindowBuffers();
}

void BatchedRenderer::flush() {
    FrameDrawList& list = builder.list();
    if (!lost) {
        gpu.draw(list, clearPending, layerPolicy);
    }
    clearPending = false;
    list.forgetDraws();
}
