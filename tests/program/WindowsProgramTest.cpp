// The Windows build of the program as a user runs it: its own process, driven through its
// window's messages as the mouse and keyboard drive it, watched through its window on the
// screen and its console output.

#include "support/WindowsProgram.h"
#include "BuiltProgram.h"
#include "support/BackBuffer.h"
#include "support/CameraPose.h"
#include "support/ConsoleOutput.h"
#include "support/GridProbes.h"
#include "support/KeyCodes.h"
#include "support/Palette.h"
#include "support/QuietOutput.h"
#include "support/RingCentres.h"
#include "support/ScreenProjection.h"

#include <gtest/gtest.h>
#include <windows.h>

#include <chrono>
#include <cmath>
#include <cstdlib>
#include <string>

namespace {

using Seconds = WindowsProgram::Seconds;
// Long enough for several frames to be drawn and shown.
const Seconds settle(0.5);

// The program that PROJECTILES_PROGRAM names (a Windows path), as the test of the zip's program
// names it, else the build's own by its file name beside this test executable, where the build
// puts both.
std::string programUnderTest() {
    const char* named = std::getenv("PROJECTILES_PROGRAM");
    if (named != nullptr && *named != '\0') {
        return named;
    }
    char path[MAX_PATH];
    const DWORD length = GetModuleFileNameA(nullptr, path, MAX_PATH);
    std::string folder(path, length);
    return folder.substr(0, folder.find_last_of("\\/") + 1) + programPath;
}

std::string head(const std::string& output) {
    return output.substr(0, 200);
}

class WindowsProgramTest : public ::testing::Test {
  protected:
    WindowsProgram run{programUnderTest()};

    void SetUp() override { ASSERT_TRUE(run.waitForWindow(programTitle)) << run.takeErrors(); }
    void TearDown() override { applyPose(defaultPose); }

    // Captures the picture until shows accepts it, or for at most 10 s; returns the last one.
    // The program's frames can come late on a busy machine.
    template <typename Shows> BackBuffer captureUntil(Shows shows) {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        BackBuffer picture = run.capture();
        while (!shows(picture) && std::chrono::steady_clock::now() < deadline) {
            run.pause(Seconds(0.1));
            picture = run.capture();
        }
        return picture;
    }

    void expectExitStatusZero() {
        const std::optional<unsigned long> status = run.waitForExit();
        ASSERT_TRUE(status.has_value()) << "still running";
        EXPECT_EQ(*status, 0u);
    }
};

// Windows places a window by its frame: GLUT's (0, 0) is the frame's corner, and the drawing
// area of 1680 by 1050 lies inside the frame's border and title bar, which freeglut adds to the
// size asked for. The program's manifest declares it DPI-aware, so that a scaled display keeps
// those real pixels too (Wine takes every process as aware, whatever its manifest says).
TEST_F(WindowsProgramTest, OpensItsFramedWindowAtTheTopLeft) {
    EXPECT_EQ(run.windowTitle(), programTitle);
    const ScreenRect frame = run.frame();
    EXPECT_EQ(frame.x, 0);
    EXPECT_EQ(frame.y, 0);
    const ScreenRect area = run.drawingArea();
    EXPECT_EQ(area.width, 1680);
    EXPECT_EQ(area.height, 1050);
    EXPECT_GE(area.x, frame.x);
    EXPECT_GT(area.y, frame.y) << "the title bar lies above the drawing area";
}

TEST_F(WindowsProgramTest, PrintsWholeFramesOfIntervalsOnlyBetweenSpaceAndEnter) {
    run.pause(settle);
    const std::string early = run.takeOutput();
    EXPECT_EQ(early, "") << "projectiles printed before their first launch: " << head(early);

    run.type(keySpace);
    std::string flight = run.waitForOutput(1, Seconds(10));
    ASSERT_FALSE(flight.empty());
    // Each frame's items are flushed together, so every read ends on a whole frame.
    EXPECT_EQ(intervalItemCount(flight) % ringCount, 0) << head(flight);
    run.pause(settle);
    // What came during the pause, or the next frame if a busy machine drew none in it.
    const std::string later = run.waitForOutput(1, Seconds(10));
    EXPECT_GT(intervalItemCount(later), 0);
    EXPECT_EQ(intervalItemCount(later) % ringCount, 0) << head(later);
    flight += later;
    EXPECT_TRUE(isIntervalItems(flight)) << head(flight);

    run.type(keyEnter);
    waitUntilQuiet(run, settle, Seconds(10));
    run.pause(settle);
    const std::string stopped = run.takeOutput();
    EXPECT_EQ(stopped, "") << "stopped projectiles printed: " << head(stopped);
}

// A right drag of 100 pixels to the right brings the camera from 15 to 10 units away: the grid
// seen on the screen moves to where that camera puts it.
TEST_F(WindowsProgramTest, RightDragZoomsThePicture) {
    // The picture before the drag is one that shows the grid where the start-up camera puts it.
    applyPose(defaultPose);
    const ScreenPoint first = projectToScreen(gridProbes[0][0], gridProbes[0][1], gridProbes[0][2]);
    const int firstX = static_cast<int>(std::lround(first.x));
    const int firstY = static_cast<int>(std::lround(first.y));
    run.pause(settle);
    const BackBuffer before = captureUntil(
        [&](const BackBuffer& picture) { return picture.countNear(firstX, firstY, 2, grey) > 0; });
    run.drag(2, 800, 500, 900, 500);
    // The drag's messages are posted: the picture changes once the program has handled them.
    captureUntil(
        [&](const BackBuffer& picture) { return before.differingPixels(picture) > 10000; });
    run.pause(settle);
    const BackBuffer after = run.capture();

    for (const auto& probe : gridProbes) {
        applyPose(defaultPose);
        const ScreenPoint from = projectToScreen(probe[0], probe[1], probe[2]);
        applyPose({10.0f, 0.0f, -2.0f, 0.0f, 0.001f});
        const ScreenPoint to = projectToScreen(probe[0], probe[1], probe[2]);
        ASSERT_GT(std::hypot(to.x - from.x, to.y - from.y), 20.0);
        const int fromX = static_cast<int>(std::lround(from.x));
        const int fromY = static_cast<int>(std::lround(from.y));
        const int toX = static_cast<int>(std::lround(to.x));
        const int toY = static_cast<int>(std::lround(to.y));
        EXPECT_GT(before.countNear(fromX, fromY, 2, grey), 0) << "before, at " << probe[0];
        EXPECT_GT(after.countNear(toX, toY, 2, grey), 0) << "after, at " << probe[0];
    }
    EXPECT_GT(before.differingPixels(after), 10000);
    EXPECT_TRUE(run.running());
}

TEST_F(WindowsProgramTest, EscapeEndsItWithStatusZero) {
    run.type(keySpace);
    const std::string flight = run.waitForOutput(1, Seconds(10));
    ASSERT_FALSE(flight.empty());
    EXPECT_TRUE(isIntervalItems(flight)) << head(flight);
    run.type(keyEscape);
    expectExitStatusZero();
}

// A close ends freeglut's main loop after its own teardown, and main returns the status: the
// process ends through a normal exit, also in flight.
TEST_F(WindowsProgramTest, ClosingTheWindowEndsItWithStatusZero) {
    run.type(keySpace);
    ASSERT_FALSE(run.waitForOutput(1, Seconds(10)).empty());
    run.requestClose();
    expectExitStatusZero();
}

} // namespace
