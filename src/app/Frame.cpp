/*
 * Builds a frame through the chosen renderer: beginFrame prepares the view and the reference
 * lines, drawFrame adds the moving things, and onDisplay presents the result. Drawing also
 * advances the flights, because drawFleet updates each projectile, so a second drawFrame call
 * would move them again.
 */
#include "app/Frame.h"

#include "app/Callbacks.h"
#include "app/Camera.h"
#include "app/Fleet.h"
#include "app/RopeScene.h"
#include "app/VectorGizmo.h"
#include "render/Renderer.h"

constexpr int gridHalfExtent = 10; // the grid spans -10 to 10 on x and z
constexpr float gridGrey = 0.2f;   // red, green and blue of the grid lines

void drawGrid() {
    const float extent = static_cast<float>(gridHalfExtent);
    Renderer& lines = chosenRenderer();
    lines.colour(gridGrey, gridGrey, gridGrey);
    lines.beginLines(Renderer::Lines::segments);
    // 21 values of i, each giving one line along z and one along x: 42 lines, 84 vertices.
    for (int i = -gridHalfExtent; i <= gridHalfExtent; ++i) {
        const float line = static_cast<float>(i);
        lines.vertex(line, 0.0f, -extent);
        lines.vertex(line, 0.0f, extent);
        lines.vertex(extent, 0.0f, line);
        lines.vertex(-extent, 0.0f, line);
    }
    lines.endLines();
}

void drawAxes() {
    Renderer& lines = chosenRenderer();
    lines.beginLines(Renderer::Lines::segments);
    lines.colour(1.0f, 0.0f, 0.0f);
    lines.vertex(0.0f, 0.0f, 0.0f);
    lines.vertex(1.0f, 0.0f, 0.0f);
    lines.colour(0.0f, 1.0f, 0.0f);
    lines.vertex(0.0f, 0.0f, 0.0f);
    lines.vertex(0.0f, 1.0f, 0.0f);
    lines.colour(0.0f, 0.0f, 1.0f);
    lines.vertex(0.0f, 0.0f, 0.0f);
    lines.vertex(0.0f, 0.0f, 1.0f);
    lines.endLines();
}

void beginFrame() {
    Renderer& renderer = chosenRenderer();
    renderer.clear();
    renderer.loadIdentity();
    // Needs the identity loaded just before, or the camera's moves would pile up from frame to
    // frame.
    applyCamera();
    drawGrid();
    drawAxes();
    // Replaces the blue left current by the z axis.
    renderer.colour(1.0f, 1.0f, 1.0f);
}

void drawFrame() {
    beginFrame();
    drawFleet();
    drawRope();
    aimGizmo.draw();
    chosenRenderer().finishFrame();
}

void onDisplay() {
    drawFrame();
    chosenRenderer().present();
}
