#include "BuiltProgram.h"
#include "support/ProgramUnderTest.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <csignal>

namespace {

TEST(Program, OpensItsWindowAtTheTopLeft) {
    ProgramUnderTest run(programPath);
    ASSERT_NE(run.waitForWindow(programTitle), 0u);
    const WindowGeometry window = run.windowGeometry();
    EXPECT_EQ(window.x, 0);
    EXPECT_EQ(window.y, 0);
    EXPECT_EQ(window.width, 1680);
    EXPECT_EQ(window.height, 1050);
}

TEST(Program, PlainKeyKeepsItRunningAndEscapeEndsItWithStatusZero) {
    ProgramUnderTest run(programPath);
    ASSERT_NE(run.waitForWindow(programTitle), 0u);
    run.key("a");
    run.key("F1");
    run.pause(ProgramUnderTest::Seconds(0.5));
    EXPECT_TRUE(run.running());
    EXPECT_EQ(run.quit(), 0) << "signal " << run.signalled();
}

// A close ends freeglut's main loop after its own teardown, and main returns the status: the
// process ends through a normal exit, also in flight, while the trails are being destroyed.
TEST(Program, WindowManagerCloseEndsItWithStatusZero) {
    ProgramUnderTest run(programPath);
    ASSERT_NE(run.waitForWindow(programTitle), 0u);
    run.key("space");
    ASSERT_FALSE(run.waitForOutput(1, ProgramUnderTest::Seconds(10)).empty());
    run.requestClose();
    const std::optional<int> status = run.waitForExit();
    ASSERT_TRUE(status.has_value()) << "signal " << run.signalled();
    EXPECT_EQ(*status, 0);
    EXPECT_EQ(run.takeErrors(), "");
}

TEST(Program, WithoutADisplayItSaysSoAndFails) {
    ProgramUnderTest run(programPath, {}, {"DISPLAY=:no-such-display"});
    const std::optional<int> status = run.waitForExit();
    ASSERT_TRUE(status.has_value());
    EXPECT_EQ(*status, 1);
    const std::string message = run.takeErrors();
    // One plain sentence of the program's own, not a library's error.
    EXPECT_EQ(message.rfind("projectiles: no X display", 0), 0u) << message;
    EXPECT_EQ(message.find("freeglut"), std::string::npos) << message;
    EXPECT_EQ(std::count(message.begin(), message.end(), '\n'), 1) << message;
}

} // namespace
