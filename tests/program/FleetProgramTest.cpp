/*
 * Runs the program in a window and checks when it prints: nothing before space launches the
 * projectiles, whole frames of interval items while they fly, and nothing once Enter has stopped
 * them. Output is taken in pieces, each checked for whole frames, then joined to check its format.
 */
#include "BuiltProgram.h"
#include "support/ConsoleOutput.h"
#include "support/ProgramUnderTest.h"
#include "support/QuietOutput.h"
#include "support/RingCentres.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

namespace {

using Seconds = ProgramUnderTest::Seconds;

// The start of a long output, for a failure message.
std::string head(const std::string& output) {
    return output.substr(0, 200);
}

TEST(ProgramFleet, PrintsWholeFramesOfIntervalsOnlyBetweenSpaceAndEnter) {
    ProgramUnderTest run(programPath);
    ASSERT_NE(run.waitForWindow(programTitle), 0u);
    run.pause(Seconds(0.5));
    const std::string early = run.takeOutput();
    EXPECT_EQ(early, "") << "projectiles printed before their first launch: " << head(early);

    run.key("space");
    std::string flight = run.waitForOutput(1, Seconds(10));
    ASSERT_FALSE(flight.empty());
    // Each frame's items arrive together, so every read ends on a whole frame.
    EXPECT_EQ(intervalItemCount(flight) % ringCount, 0) << head(flight);
    run.pause(Seconds(0.5));
    const std::string later = run.takeOutput();
    EXPECT_EQ(intervalItemCount(later) % ringCount, 0) << head(later);
    flight += later;
    EXPECT_TRUE(isIntervalItems(flight)) << head(flight);

    run.key("Return");
    // Output printed before the stop took effect is drained first, so the last take sees only what
    // came after.
    waitUntilQuiet(run, Seconds(0.5), Seconds(10));
    run.pause(Seconds(0.5));
    const std::string stopped = run.takeOutput();
    EXPECT_EQ(stopped, "") << "stopped projectiles printed: " << head(stopped);

    EXPECT_EQ(run.quit(), 0) << "signal " << run.signalled();
}

} // namespace
