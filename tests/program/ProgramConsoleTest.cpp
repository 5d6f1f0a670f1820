// The intervals on standard output wherever that output goes: a file takes them all; a full
// device or a closed descriptor loses them, which the program says once on standard error while
// it goes on drawing, and then it ends with status 1; a pipe whose reader has gone ends it by
// SIGPIPE, as it ends any program in a pipe.

#include "BuiltProgram.h"
#include "support/BackBuffer.h"
#include "support/ConsoleOutput.h"
#include "support/ProgramUnderTest.h"
#include "support/RingCentres.h"
#include "support/StandardOutput.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <ostream>
#include <string>
#include <unistd.h>

namespace {

using Seconds = ProgramUnderTest::Seconds;

// A file of this test process's own, for the row whose output is written.
const std::string traceFile = (std::filesystem::canonical(std::filesystem::temp_directory_path()) /
                               ("projectiles-trace-" + std::to_string(getpid()) + ".txt"))
                                  .string();

// A flight frame moves 14 balls and adds 14 trail points; the rope, at a thousandth of real
// time, moves a handful of pixels at most between two frames.
constexpr int flightPixels = 100;

// What descriptor fd of the process is open on, as /proc shows it.
std::string descriptorTarget(int pid, int fd) {
    std::error_code error;
    const std::filesystem::path target = std::filesystem::read_symlink(
        "/proc/" + std::to_string(pid) + "/fd/" + std::to_string(fd), error);
    return error ? "(" + error.message() + ")" : target.string();
}

// The next picture that differs from previous by a flight frame's worth of pixels, or the last
// one taken when none did within 10 s.
BackBuffer nextFlightPicture(ProgramUnderTest& run, const BackBuffer& previous) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    BackBuffer picture = run.capture();
    while (picture.differingPixels(previous) < flightPixels &&
           std::chrono::steady_clock::now() < deadline && run.running()) {
        run.pause(Seconds(0.02));
        picture = run.capture();
    }
    return picture;
}

std::string fileText(const std::string& path) {
    std::ifstream file(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
}

enum class Ending { escape, windowClose };

struct OutputCase {
    std::string name;
    StandardOutput output;
    std::string descriptor; // what descriptor 1 is open on while the program runs
    std::string cause;      // strerror's text in the one report; empty when nothing is lost
    Ending ending;
    int status;
};

void PrintTo(const OutputCase& c, std::ostream* out) {
    *out << c.name;
}

class ProgramOutput : public ::testing::TestWithParam<OutputCase> {
  protected:
    void TearDown() override { std::filesystem::remove(traceFile); }
};

TEST_P(ProgramOutput, WritesTheIntervalsOrSaysOnceThatTheyAreLostAndKeepsDrawing) {
    const OutputCase& c = GetParam();
    ProgramUnderTest run(programPath, {}, {}, c.output);
    ASSERT_NE(run.waitForWindow(programTitle), 0u);
    // A closed descriptor is held by the program itself, so the X connection and the files
    // opened since have taken other numbers.
    EXPECT_EQ(descriptorTarget(run.pid(), STDOUT_FILENO), c.descriptor);
    EXPECT_EQ(run.takeErrors(), "") << "a report before anything was printed";

    const BackBuffer waiting = run.capture();
    run.key("space");
    const BackBuffer firstFlight = nextFlightPicture(run, waiting);
    ASSERT_GE(firstFlight.differingPixels(waiting), flightPixels) << "no flight began";
    // The frame's flush comes before its swap, so the picture shows a frame whose flush has
    // already failed.
    const std::string report = run.takeErrors();
    // The window goes on drawing frames whose flushes fail too, and says nothing more.
    const BackBuffer secondFlight = nextFlightPicture(run, firstFlight);
    EXPECT_GE(secondFlight.differingPixels(firstFlight), flightPixels) << "drawing stopped";
    EXPECT_GE(nextFlightPicture(run, secondFlight).differingPixels(secondFlight), flightPixels)
        << "drawing stopped";

    if (c.ending == Ending::escape) {
        run.key("Escape");
    } else {
        run.requestClose();
    }
    const std::optional<int> status = run.waitForExit();
    ASSERT_TRUE(status.has_value()) << "signal " << run.signalled();
    EXPECT_EQ(*status, c.status);

    const std::string later = run.takeErrors();
    EXPECT_EQ(later, "") << "reported again";
    if (c.cause.empty()) {
        EXPECT_EQ(report, "");
        const std::string written = fileText(traceFile);
        EXPECT_TRUE(isIntervalItems(written)) << written.substr(0, 200);
        EXPECT_EQ(intervalItemCount(written) % ringCount, 0);
    } else {
        EXPECT_EQ(report.rfind("projectiles: ", 0), 0u) << report;
        EXPECT_NE(report.find(": " + c.cause + ";"), std::string::npos) << report;
        EXPECT_EQ(std::count(report.begin(), report.end(), '\n'), 1) << report;
        EXPECT_EQ(report.back(), '\n') << report;
    }
}

INSTANTIATE_TEST_SUITE_P(
    Outputs, ProgramOutput,
    ::testing::Values(OutputCase{"FileEscape", StandardOutput::intoFile(traceFile), traceFile, "",
                                 Ending::escape, 0},
                      OutputCase{"FileWindowClose", StandardOutput::intoFile(traceFile), traceFile,
                                 "", Ending::windowClose, 0},
                      OutputCase{"FullDeviceEscape", StandardOutput::intoFile("/dev/full"),
                                 "/dev/full", "No space left on device", Ending::escape, 1},
                      OutputCase{"FullDeviceWindowClose", StandardOutput::intoFile("/dev/full"),
                                 "/dev/full", "No space left on device", Ending::windowClose, 1},
                      OutputCase{"ClosedEscape", StandardOutput::closed(), "/dev/null",
                                 "Bad file descriptor", Ending::escape, 1},
                      OutputCase{"ClosedWindowClose", StandardOutput::closed(), "/dev/null",
                                 "Bad file descriptor", Ending::windowClose, 1}),
    [](const ::testing::TestParamInfo<OutputCase>& info) { return info.param.name; });

TEST(ProgramPipe, AReaderThatHasGoneEndsItBySigpipe) {
    ProgramUnderTest run(programPath);
    ASSERT_NE(run.waitForWindow(programTitle), 0u);
    run.key("space");
    ASSERT_FALSE(run.waitForOutput(1, Seconds(10)).empty()) << "no flight began";
    run.closeOutput();
    EXPECT_FALSE(run.waitForExit().has_value()) << "it exited instead";
    EXPECT_EQ(run.signalled(), SIGPIPE);
    EXPECT_EQ(run.takeErrors(), "");
}

} // namespace
