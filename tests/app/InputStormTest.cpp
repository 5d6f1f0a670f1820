// Thousands of seeded random events through the program's real callbacks in a real window:
// every key code but Esc, special keys, button numbers and states beyond GLUT's, presses and
// releases out of order, the most extreme pointer positions X can deliver, reshapes to nothing
// and to huge sizes, idle calls, and a frame drawn every so often.

#include "app/Callbacks.h"
#include "app/Camera.h"
#include "app/Fleet.h"
#include "app/Frame.h"
#include "app/VectorGizmo.h"
#include "support/BackBuffer.h"
#include "support/GridProbes.h"
#include "support/KeyCodes.h"
#include "support/MouseReset.h"
#include "support/Palette.h"
#include "support/ScreenProjection.h"
#include "support/StdoutCapture.h"

#include <GL/gl.h>
#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <random>
#include <sstream>
#include <string>

namespace {

constexpr unsigned int stormSeed = 0x5eed2024u; // fixed, so a failure replays event by event
constexpr int stormEvents = 20000;
constexpr int eventsPerFrame = 100;
constexpr int xMinimum = -32768; // X carries pointer positions as 16-bit signed values
constexpr int xMaximum = 32767;
constexpr int xLargestSize = 65535; // and window sizes as 16-bit unsigned values

class Storm {
  public:
    explicit Storm(unsigned int seed) : random(seed) {}

    // Sends one random event and returns what it was, for a failure message.
    std::string sendOne() {
        const int kind = between(0, 99);
        std::ostringstream what;
        if (kind < 25) {
            const unsigned char key = anyKey();
            what << "onKeyboard(" << int(key) << ")";
            onKeyboard(key, position(), position());
        } else if (kind < 40) {
            const int key = specialKey();
            what << "onSpecialKey(" << key << ")";
            onSpecialKey(key, position(), position());
        } else if (kind < 60) {
            const int button = between(0, 9) == 0 ? between(INT_MIN, INT_MAX) : between(-1, 255);
            const int state = between(0, 9) == 0 ? between(INT_MIN, INT_MAX) : between(0, 1);
            const int x = position();
            const int y = position();
            what << "onMouse(" << button << ", " << state << ", " << x << ", " << y << ")";
            onMouse(button, state, x, y);
        } else if (kind < 92) {
            const int x = position();
            const int y = position();
            what << "onMotion(" << x << ", " << y << ")";
            onMotion(x, y);
        } else if (kind < 95) {
            const int width = size();
            const int height = size();
            what << "onReshape(" << width << ", " << height << ")";
            onReshape(width, height);
        } else {
            what << "onIdle()";
            onIdle();
        }
        return what.str();
    }

  private:
    std::mt19937 random;

    int between(int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(random); }

    // Every code but Esc, which ends the process. Space launches the fleet and every frame then
    // draws all of its trails, so Enter stops the flights about as often as Space starts them.
    unsigned char anyKey() {
        switch (between(0, 99)) {
        case 0:
            return keyEnter;
        case 1:
            return keySpace;
        default:
            for (;;) {
                const unsigned char key = static_cast<unsigned char>(between(0, 255));
                if (key != keyEscape && key != keyEnter && key != keySpace) {
                    return key;
                }
            }
        }
    }

    // Mostly the codes GLUT delivers (F1 to F12, the arrow, page, home, end and insert keys,
    // the modifiers), sometimes any integer at all.
    int specialKey() {
        switch (between(0, 3)) {
        case 0:
            return between(1, 12);
        case 1:
        case 2:
            return between(100, 120);
        default:
            return between(INT_MIN, INT_MAX);
        }
    }

    // Pointer positions, often at the very ends of what X can carry.
    int position() {
        switch (between(0, 3)) {
        case 0:
            return xMinimum;
        case 1:
            return xMaximum;
        default:
            return between(xMinimum, xMaximum);
        }
    }

    int size() {
        switch (between(0, 3)) {
        case 0:
            return 0;
        case 1:
            return xLargestSize;
        default:
            return between(0, xLargestSize);
        }
    }
};

bool sceneFinite() {
    const Vector3& tip = *aimGizmo.tip;
    for (float value :
         {cameraDistance, cameraPanX, cameraPanY, cameraPitch, cameraYaw, tip.x, tip.y, tip.z}) {
        if (!std::isfinite(value)) {
            return false;
        }
    }
    return true;
}

void resetInputs() {
    resetCameraAndMouse();
    *aimGizmo.tip = Vector3(0.0f, 0.0f, 0.0f);
}

class InputStorm : public ::testing::Test {
  protected:
    void TearDown() override {
        stopFleet();
        resetInputs();
        onReshape(1680, 1050);
    }
};

TEST_F(InputStorm, LeavesCameraAndGizmoFiniteAndTheWindowDrawable) {
    while (glGetError() != GL_NO_ERROR) {
    }
    Storm storm(stormSeed);
    int firstNonFinite = -1;
    std::string culprit;
    int framesInFlight = 0;
    {
        // The flights' intervals would flood the test's log; assertions wait until after.
        StdoutCapture capture;
        for (int i = 0; i < stormEvents && firstNonFinite < 0; ++i) {
            const std::string event = storm.sendOne();
            if (!sceneFinite()) {
                firstNonFinite = i;
                culprit = event;
            }
            if (i % eventsPerFrame == 0) {
                framesInFlight += projectiles[0].active ? 1 : 0;
                drawFrame();
            }
        }
        drawFrame();
    }
    EXPECT_EQ(firstNonFinite, -1) << "a value became non-finite at event " << firstNonFinite << ", "
                                  << culprit;
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
    // The storm reached the flights too, not only the camera and the gizmo.
    EXPECT_GT(framesInFlight, 20);

    // Back at the start, the window draws the usual grid again.
    stopFleet();
    resetInputs();
    onReshape(1680, 1050);
    drawFrame();
    const BackBuffer frame = BackBuffer::capture();
    for (const auto& probe : gridProbes) {
        const ScreenPoint p = projectToScreen(probe[0], probe[1], probe[2]);
        EXPECT_GT(frame.countNear(static_cast<int>(p.x), static_cast<int>(p.y), 2, grey), 0)
            << "grid at (" << probe[0] << ", " << probe[2] << ")";
    }
}

} // namespace
