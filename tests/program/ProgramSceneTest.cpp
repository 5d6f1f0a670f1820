// What a user sees in the running program's window, and how keys and drags change it. The
// program runs as its own process and is driven with real X input; its window is read back
// through X, which shows the last frame it swapped.

#include "BuiltProgram.h"
#include "app/Camera.h"
#include "support/BackBuffer.h"
#include "support/CameraPose.h"
#include "support/GridProbes.h"
#include "support/Palette.h"
#include "support/ProgramUnderTest.h"
#include "support/QuietOutput.h"
#include "support/RingCentres.h"
#include "support/ScreenProjection.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <map>
#include <ostream>
#include <string>
#include <vector>

namespace {

using Seconds = ProgramUnderTest::Seconds;

// Long enough for several frames to be drawn and swapped on an idle machine, even under the
// sanitizers; on a busy one a frame may take longer, so two captures this far apart agreeing
// is the sign that the picture has come to rest.
const Seconds settle(0.4);
// How long a key or a drag may take to show in the picture on a busy machine.
const Seconds showsWithin(20);

constexpr int ringReach = 20;        // pixels around a ring's centre that hold mostly its wires
constexpr int leastRingPixels = 300; // a ring's wires cover 450 to 800 of them

struct Pixel {
    int x;
    int y;
};

Pixel pixelOf(double x, double y, double z) {
    const ScreenPoint p = projectToScreen(x, y, z);
    EXPECT_TRUE(p.inFront) << "(" << x << ", " << y << ", " << z << ")";
    return {static_cast<int>(std::lround(p.x)), static_cast<int>(std::lround(p.y))};
}

int countNear(const BackBuffer& frame, Pixel p, int radius, Rgb colour) {
    return frame.countNear(p.x, p.y, radius, colour);
}

// The colours that the scene itself draws; everything else is a projectile's random colour.
bool sceneColour(Rgb c) {
    return c == black || c == grey || c == red || c == green || c == blue || c == yellow ||
           c == white;
}

int key(Rgb c) {
    return (c.r << 16) | (c.g << 8) | c.b;
}

// The most frequent projectile colour in the square of half-size radius around p.
struct Dominant {
    Rgb colour;
    int pixels;
};
Dominant dominantColour(const BackBuffer& frame, Pixel p, int radius) {
    std::map<int, int> counts;
    for (int y = p.y - radius; y <= p.y + radius; ++y) {
        for (int x = p.x - radius; x <= p.x + radius; ++x) {
            const Rgb c = frame.at(x, y);
            if (!sceneColour(c)) {
                ++counts[key(c)];
            }
        }
    }
    Dominant best{black, 0};
    for (const auto& [colour, pixels] : counts) {
        if (pixels > best.pixels) {
            best = {Rgb{static_cast<unsigned char>(colour >> 16),
                        static_cast<unsigned char>(colour >> 8),
                        static_cast<unsigned char>(colour)},
                    pixels};
        }
    }
    return best;
}

// Whether every ring has been drawn: the program has drawn its first frame.
bool ringsDrawn(const BackBuffer& frame) {
    for (const auto& centre : ringCentres) {
        const ScreenPoint p = projectToScreen(centre[0], centre[1], centre[2]);
        const Pixel at{static_cast<int>(std::lround(p.x)), static_cast<int>(std::lround(p.y))};
        if (dominantColour(frame, at, ringReach).pixels < leastRingPixels) {
            return false;
        }
    }
    return true;
}

// Whether two pictures agree wherever the rope is not: the rope goes on moving, slowly, while
// everything else stands still.
bool sameButTheRope(const BackBuffer& a, const BackBuffer& b) {
    for (int y = 0; y < a.height; ++y) {
        for (int x = 0; x < a.width; ++x) {
            const Rgb p = a.at(x, y);
            const Rgb q = b.at(x, y);
            if (!(p == q) && !(p == yellow) && !(q == yellow)) {
                return false;
            }
        }
    }
    return true;
}

// The picture once it shows what shows looks for and has come to rest there.
BackBuffer restingPicture(ProgramUnderTest& run,
                          const std::function<bool(const BackBuffer&)>& shows) {
    return run.waitForPicture(
        [&shows](const BackBuffer& picture, const BackBuffer& previous) {
            return shows(picture) && sameButTheRope(picture, previous);
        },
        settle, showsWithin);
}

// Each ring's colour, checking that every ring is there.
std::vector<Rgb> ringColours(const BackBuffer& frame) {
    std::vector<Rgb> colours;
    for (int i = 0; i < ringCount; ++i) {
        const Dominant ring = dominantColour(
            frame, pixelOf(ringCentres[i][0], ringCentres[i][1], ringCentres[i][2]), ringReach);
        EXPECT_GE(ring.pixels, leastRingPixels) << "ring " << i;
        colours.push_back(ring.colour);
    }
    return colours;
}

// Pixels in projectile colours just above the launch origin, where every arc starts and
// nothing else is drawn.
int launchPixels(const BackBuffer& frame) {
    const Pixel from = pixelOf(-1.5, 0.3, 0);
    const Pixel to = pixelOf(1.5, 1.2, 0);
    int found = 0;
    for (int y = from.y; y <= to.y; ++y) {
        for (int x = from.x; x <= to.x; ++x) {
            found += sceneColour(frame.at(x, y)) ? 0 : 1;
        }
    }
    return found;
}

void expectGridAt(const BackBuffer& frame, const char* when) {
    for (const auto& probe : gridProbes) {
        const Pixel p = pixelOf(probe[0], probe[1], probe[2]);
        EXPECT_TRUE(p.x >= 0 && p.x < frame.width && p.y >= 0 && p.y < frame.height);
        EXPECT_GT(countNear(frame, p, 2, grey), 0)
            << when << ": grid at (" << probe[0] << ", " << probe[2] << ")";
    }
}

// Waits for the window and for its first frame.
void startAndSettle(ProgramUnderTest& run) {
    ASSERT_NE(run.waitForWindow(programTitle), 0u);
    run.waitForPicture(
        [](const BackBuffer& picture, const BackBuffer&) { return ringsDrawn(picture); },
        Seconds(0.05), showsWithin);
}

TEST(ProgramScene, BeforeAnyKeyShowsRingsGridAxesAndRopeAndPrintsNothing) {
    ProgramUnderTest run(programPath);
    ASSERT_NO_FATAL_FAILURE(startAndSettle(run));
    run.pause(settle);
    const BackBuffer frame = run.capture();
    ASSERT_EQ(frame.width, 1680);
    ASSERT_EQ(frame.height, 1050);

    ringColours(frame);
    expectGridAt(frame, "at start");
    for (double y : {0.3, 0.6, 0.9}) {
        EXPECT_GT(countNear(frame, pixelOf(0, y, 0), 2, green), 0) << "y axis at " << y;
    }
    // The z axis runs towards the eye; the x axis lies under the rope.
    EXPECT_GT(countNear(frame, pixelOf(0, 0, 0.7), 2, blue), 0);
    for (double x : {0.5, 1.5, 2.5, 3.5}) {
        EXPECT_GT(countNear(frame, pixelOf(x, 0, 0), 3, yellow), 0) << "rope at x = " << x;
    }
    // The gizmo's vector has no length yet, and no projectile has left the origin.
    EXPECT_EQ(frame.count(white), 0);
    EXPECT_EQ(launchPixels(frame), 0);

    EXPECT_EQ(run.takeOutput(), "");
    EXPECT_EQ(run.takeErrors(), "");
}

bool contains(const std::vector<Rgb>& colours, Rgb c) {
    return std::find(colours.begin(), colours.end(), c) != colours.end();
}

constexpr double nearOrigin = 2.0; // scene units: how far a flight of a fifth of a second gets
constexpr int ringBox = 60; // pixels around a ring's centre that hold all of it, near side too

// Pixels in projectile colours that lie neither near the launch origin nor on a ring: the
// parts of the trails that a flight only reaches after a while.
int farTrailPixels(const BackBuffer& frame) {
    const Pixel origin = pixelOf(0, 0, 0);
    const double reach = pixelOf(nearOrigin, 0, 0).x - origin.x;
    std::vector<Pixel> rings;
    for (const auto& t : ringCentres) {
        rings.push_back(pixelOf(t[0], t[1], t[2]));
    }
    int found = 0;
    for (int y = 0; y < frame.height; ++y) {
        for (int x = 0; x < frame.width; ++x) {
            if (sceneColour(frame.at(x, y)) || std::hypot(x - origin.x, y - origin.y) < reach) {
                continue;
            }
            const bool onRing = std::any_of(rings.begin(), rings.end(), [x, y](Pixel r) {
                return std::abs(x - r.x) <= ringBox && std::abs(y - r.y) <= ringBox;
            });
            found += onRing ? 0 : 1;
        }
    }
    return found;
}

TEST(ProgramScene, SpaceLaunchesEnterFreezesAndSpaceAgainRestartsWithNewColours) {
    ProgramUnderTest run(programPath);
    ASSERT_NO_FATAL_FAILURE(startAndSettle(run));
    const std::vector<Rgb> waiting = ringColours(run.capture());

    run.key("space");
    ASSERT_FALSE(run.waitForOutput(1, Seconds(10)).empty()) << "no flight began";
    run.pause(Seconds(0.6));
    run.key("Return");
    waitUntilQuiet(run, settle, showsWithin);
    const BackBuffer frozen = restingPicture(run, ringsDrawn);
    run.pause(settle);
    EXPECT_EQ(run.takeOutput(), "") << "a stopped projectile printed";
    const BackBuffer later = run.capture();

    // Trails rise from the origin, reach out towards the rings and stay, unchanged, once the
    // fleet is stopped.
    const int rising = launchPixels(frozen);
    const int reaching = farTrailPixels(frozen);
    EXPECT_GT(rising, 50);
    EXPECT_GT(reaching, 200);
    EXPECT_EQ(launchPixels(later), rising);
    EXPECT_EQ(farTrailPixels(later), reaching);
    const std::vector<Rgb> flown = ringColours(frozen);
    EXPECT_EQ(ringColours(later), flown);
    for (int i = 0; i < ringCount; ++i) {
        EXPECT_NE(flown[i], waiting[i]) << "ring " << i << " kept its colour at launch";
    }

    // Stopped again at once, the new flights have not got far from the origin.
    run.key("space");
    run.key("Return");
    waitUntilQuiet(run, settle, showsWithin);
    const BackBuffer relaunched = restingPicture(run, [&later](const BackBuffer& picture) {
        return ringsDrawn(picture) && !sameButTheRope(picture, later);
    });
    const std::vector<Rgb> again = ringColours(relaunched);
    for (int i = 0; i < ringCount; ++i) {
        EXPECT_NE(again[i], flown[i]) << "ring " << i << " kept its colour at the second launch";
    }
    // The old flights are gone entirely: none of their colours is left, and no trail reaches
    // beyond the first stretch of the new arcs.
    int oldPixels = 0;
    for (int y = 0; y < relaunched.height; ++y) {
        for (int x = 0; x < relaunched.width; ++x) {
            const Rgb c = relaunched.at(x, y);
            oldPixels += !sceneColour(c) && contains(flown, c) && !contains(again, c) ? 1 : 0;
        }
    }
    EXPECT_EQ(oldPixels, 0);
    EXPECT_EQ(farTrailPixels(relaunched), 0);

    run.key("space");
    ASSERT_FALSE(run.waitForOutput(1, Seconds(10)).empty()) << "the third flight did not begin";
    const BackBuffer third = run.waitForPicture(
        [](const BackBuffer& picture, const BackBuffer&) { return launchPixels(picture) > 0; },
        Seconds(0.05), showsWithin);
    EXPECT_GT(launchPixels(third), 0) << "no new trail from the origin";

    EXPECT_EQ(run.quit(), 0) << "signal " << run.signalled();
    EXPECT_EQ(run.takeErrors(), "");
}

struct InputCase {
    std::string name;
    std::function<void(ProgramUnderTest&)> act;
    CameraPose camera; // what the input should have made of the camera
    double tip[3];     // where the gizmo's tip should be
};

void PrintTo(const InputCase& c, std::ostream* out) {
    *out << c.name;
}

void keys(ProgramUnderTest& run, const std::vector<std::string>& names) {
    for (const std::string& name : names) {
        run.key(name);
    }
}

class ProgramInput : public ::testing::TestWithParam<InputCase> {
  protected:
    void TearDown() override { applyPose(defaultPose); }
};

// The window's pixel where a drag starts; every drag below stays inside the window.
constexpr int dragX = 800;
constexpr int dragY = 500;

TEST_P(ProgramInput, ChangesThePictureAsTheCameraAndTheGizmoSay) {
    const InputCase& c = GetParam();
    ProgramUnderTest run(programPath);
    ASSERT_NO_FATAL_FAILURE(startAndSettle(run));
    const bool cameraMoves = !samePose(c.camera, defaultPose);
    std::vector<Pixel> before;
    for (const auto& probe : gridProbes) {
        before.push_back(pixelOf(probe[0], probe[1], probe[2]));
    }

    const BackBuffer unmoved = run.capture();
    c.act(run);
    const BackBuffer frame = restingPicture(
        run, [&unmoved](const BackBuffer& picture) { return !sameButTheRope(picture, unmoved); });
    applyPose(c.camera);

    expectGridAt(frame, c.name.c_str());
    if (cameraMoves) {
        // So the grid check above could not pass on the unchanged picture.
        for (std::size_t i = 0; i < before.size(); ++i) {
            const Pixel after = pixelOf(gridProbes[i][0], gridProbes[i][1], gridProbes[i][2]);
            EXPECT_GT(std::hypot(after.x - before[i].x, after.y - before[i].y), 20.0)
                << "probe " << i;
        }
    }
    EXPECT_GT(countNear(frame, pixelOf(0, 0.8, 0), 2, green), 0) << "the y axis";

    const bool tipMoved = c.tip[0] != 0 || c.tip[1] != 0 || c.tip[2] != 0;
    if (tipMoved) {
        for (double along : {0.4, 0.7}) {
            const Pixel p = pixelOf(c.tip[0] * along, c.tip[1] * along, c.tip[2] * along);
            EXPECT_GT(countNear(frame, p, 3, white), 0) << "the gizmo's vector at " << along;
        }
    } else {
        EXPECT_EQ(frame.count(white), 0) << "the gizmo's vector should have no length";
    }
    EXPECT_TRUE(run.running());
    EXPECT_EQ(run.takeErrors(), "");
}

// Rates: 0.05 units and 0.5 degrees per pixel. Drags move whole numbers of pixels that give
// exact camera values and never move the grid by a whole number of cells.
INSTANTIATE_TEST_SUITE_P(
    DragsAndKeys, ProgramInput,
    ::testing::Values(
        InputCase{"RightDragToTheRightEnlargesTheGrid",
                  [](ProgramUnderTest& run) { run.drag(3, dragX, dragY, dragX + 100, dragY); },
                  {10.0f, 0.0f, -2.0f, 0.0f, 0.001f},
                  {0, 0, 0}},
        InputCase{"MiddleDragMovesTheGridWithThePointer",
                  [](ProgramUnderTest& run) { run.drag(2, dragX, dragY, dragX + 70, dragY + 30); },
                  {15.0f, 3.5f, -3.5f, 0.0f, 0.001f},
                  {0, 0, 0}},
        InputCase{"LeftDragTurnsAndTiltsTheGrid",
                  [](ProgramUnderTest& run) { run.drag(1, dragX, dragY, dragX + 60, dragY + 40); },
                  {15.0f, 0.0f, -2.0f, 20.0f, 30.001f},
                  {0, 0, 0}},
        InputCase{"RightButtonWinsOverTheLeft",
                  [](ProgramUnderTest& run) {
                      const std::string x = std::to_string(dragX);
                      const std::string y = std::to_string(dragY);
                      const std::string to = std::to_string(dragX + 100);
                      run.xdotool({"mousemove", "--window", std::to_string(run.windowId()), x, y,
                                   "mousedown", "1", "mousedown", "3", "mousemove", "--window",
                                   std::to_string(run.windowId()), to, y, "mouseup", "3", "mouseup",
                                   "1"});
                  },
                  {10.0f, 0.0f, -2.0f, 0.0f, 0.001f},
                  {0, 0, 0}},
        InputCase{"RightThenPageUpDrawsTheVectorUpAndRight",
                  [](ProgramUnderTest& run) {
                      keys(run, {"Right", "Prior"});
                  },
                  defaultPose,
                  {0.5, 0.5, 0}},
        InputCase{"DownTwiceThenLeftDrawsTheVectorTowardsTheEye",
                  [](ProgramUnderTest& run) {
                      keys(run, {"Down", "Down", "Left"});
                  },
                  defaultPose,
                  {-0.5, 0, 1}},
        InputCase{"PageDownDrawsTheVectorBelowTheGrid",
                  [](ProgramUnderTest& run) {
                      keys(run, {"Next", "Next"});
                  },
                  defaultPose,
                  {0, -1, 0}},
        InputCase{"UpThenRightAndLeftLeavesTheVectorAlongMinusZ",
                  [](ProgramUnderTest& run) {
                      keys(run, {"Up", "Up", "Right", "Left"});
                  },
                  defaultPose,
                  {0, 0, -1}}),
    [](const ::testing::TestParamInfo<InputCase>& info) { return info.param.name; });

} // namespace
