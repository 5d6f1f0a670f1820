#include "support/ProgramUnderTest.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <regex>
#include <string>

namespace {

const std::string program = PROJECTILES_EXECUTABLE;
const std::string title = "Projectiles...";
constexpr long projectileCount = 14;

using Seconds = ProgramUnderTest::Seconds;

long items(const std::string& output) {
    return static_cast<long>(std::count(output.begin(), output.end(), '\t'));
}

// Whether output is nothing but items "%f\t" of non-negative intervals. Checked item by item:
// one regular expression over thousands of items would recurse too deeply.
bool onlyIntervals(const std::string& output) {
    const std::regex item("[0-9]+\\.[0-9]{6}");
    std::size_t begin = 0;
    while (begin < output.size()) {
        const std::size_t tab = output.find('\t', begin);
        if (tab == std::string::npos ||
            !std::regex_match(output.begin() + static_cast<long>(begin),
                              output.begin() + static_cast<long>(tab), item)) {
            return false;
        }
        begin = tab + 1;
    }
    return true;
}

// The start of a long output, for a failure message.
std::string head(const std::string& output) {
    return output.substr(0, 200);
}

TEST(ProgramFleet, PrintsWholeFramesOfIntervalsOnlyBetweenSpaceAndEnter) {
    ProgramUnderTest run(program);
    ASSERT_NE(run.waitForWindow(title), 0u);
    run.pause(Seconds(0.5));
    const std::string early = run.takeOutput();
    EXPECT_EQ(early, "") << "projectiles printed before their first launch: " << head(early);

    run.key("space");
    std::string flight = run.waitForOutput(1, Seconds(10));
    ASSERT_FALSE(flight.empty());
    // Each frame's items arrive together, so every read ends on a whole frame.
    EXPECT_EQ(items(flight) % projectileCount, 0) << head(flight);
    run.pause(Seconds(0.5));
    const std::string later = run.takeOutput();
    EXPECT_EQ(items(later) % projectileCount, 0) << head(later);
    flight += later;
    EXPECT_TRUE(onlyIntervals(flight)) << head(flight);

    run.key("Return");
    run.pause(Seconds(0.5));
    run.takeOutput();
    run.pause(Seconds(0.5));
    const std::string stopped = run.takeOutput();
    EXPECT_EQ(stopped, "") << "stopped projectiles printed: " << head(stopped);

    run.key("Escape");
    const std::optional<int> status = run.waitForExit();
    ASSERT_TRUE(status.has_value()) << "signal " << run.signalled();
    EXPECT_EQ(*status, 0);
}

} // namespace
