#include "app/RopeScene.h"

#include "app/Callbacks.h"
#include "render/Renderer.h"

constexpr float kickSpeed = 10.0f;   // z velocity given once to the rope's free end
constexpr float anchorSpeedX = 2.0f; // the anchor's velocity along +x, units per simulated second
constexpr float anchorSpeedZ = 4.0f; // the anchor's velocity along +z, units per simulated second
constexpr double realSecondsPerSimulated = 1000.0; // the rope runs at a thousandth of real time
constexpr float maxStepSeconds = 0.002f;           // longest simulated sub-step
constexpr float ropeLineWidth = 4.0f;              // pixels

void kickRope() {
    rope->massAt(rope->massCount - 1)->velocity.z = kickSpeed;
}

void drawRope() {
    Renderer& renderer = chosenRenderer();
    renderer.colourBytes(255, 255, 0);
    for (int k = 0; k < rope->massCount - 1; ++k) {
        const SimVector p = rope->massAt(k)->position;
        const SimVector q = rope->massAt(k + 1)->position;
        renderer.lineWidth(ropeLineWidth);
        renderer.beginLines(Renderer::Lines::segments);
        renderer.vertex(p.x, p.y, p.z);
        renderer.vertex(q.x, q.y, q.z);
        renderer.endLines();
        renderer.lineWidth(defaultLineWidth);
    }
}

void onIdle() {
    rope->setAnchorVelocity(SimVector(anchorSpeedX, 0.0f, anchorSpeedZ));
    float dt = static_cast<float>(static_cast<double>(ropeTimer.elapsedSeconds()) /
                                  realSecondsPerSimulated);
    // A long stall is caught up in several short steps, since one long step would let the
    // stiff springs blow the rope apart.
    const int n =
        static_cast<int>(static_cast<double>(dt) / static_cast<double>(maxStepSeconds)) + 1;
    if (n != 0) {
        dt = dt / static_cast<float>(n);
    }
    for (int i = 0; i < n; ++i) {
        rope->step(dt);
    }
}
