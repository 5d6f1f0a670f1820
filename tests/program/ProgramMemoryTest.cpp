// The running program's memory over a short flight: it grows with the trails and with nothing
// else. The long form is scripts/soak.sh.

#include "BuiltProgram.h"
#include "support/ProgramUnderTest.h"
#include "support/QuietOutput.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

namespace {

using Seconds = ProgramUnderTest::Seconds;

// The software renderer bins every sphere of a frame before it draws, so its working set grows
// with the trails until it levels off (by about 25 MiB here, 35 MiB under the sanitizers).
constexpr long rendererKibibytes = 48 * 1024;
// A trail point is three floats in its projectile's trail; this leaves room for the trail's
// spare capacity and the allocator's rounding many times over.
constexpr double kibibytesPerPoint = 1.0;
// How far the peak may creep while the same frame is drawn again and again: the renderer's
// threads take and return memory in their own arenas, and each batch of flushed spheres that
// its threads have not yet drawn holds its own sorted triangles, so on a busy machine, where
// they fall behind, the peak wanders up by as much as 6 MiB before it levels off. The frame is
// drawn about 35 times a second here with some 1,700 spheres, so a leak of a hundred bytes per
// sphere drawn would take about 6 MiB a second and exceed this within the watch.
constexpr long steadyKibibytes = 12 * 1024;
constexpr Seconds steadyWatch{4}; // how long the stopped fleet is watched

long items(const std::string& output) {
    return static_cast<long>(std::count(output.begin(), output.end(), '\t'));
}

// Under AddressSanitizer freed blocks wait in a quarantine that would hold hundreds of MiB of
// the renderer's per-frame memory; without it resident memory means what it does in a plain
// build. The leak checker is off for the same reason as in every program test.
std::vector<std::string> measuredEnvironment() {
    const char* inherited = std::getenv("ASAN_OPTIONS");
    return {std::string("ASAN_OPTIONS=") + (inherited ? inherited : "") +
            ":detect_leaks=0:quarantine_size_mb=0"};
}

TEST(ProgramMemory, GrowsWithTheTrailsAndNotWithTheFrames) {
    ProgramUnderTest run(programPath, {}, measuredEnvironment());
    ASSERT_NE(run.waitForWindow(programTitle), 0u);
    // The first frame sets the renderer up; measured before it, that would count as growth.
    run.waitForPicture(
        [](const BackBuffer& picture, const BackBuffer&) {
            return picture.count(picture.at(0, 0)) != picture.width * picture.height;
        },
        Seconds(0.05), Seconds(20));
    run.pause(Seconds(0.5));
    // Peaks, since the renderer takes and returns memory within every frame.
    const long before = run.peakResidentKibibytes();
    ASSERT_GT(before, 0);

    // Every item printed is one update of one projectile, that is one trail point.
    run.key("space");
    long points = 0;
    for (int sample = 0; sample < 10; ++sample) {
        run.pause(Seconds(0.25));
        points += items(run.takeOutput());
        const long peak = run.peakResidentKibibytes();
        EXPECT_LE(peak - before, rendererKibibytes + static_cast<long>(kibibytesPerPoint * points))
            << "after " << points << " trail points";
    }
    EXPECT_GT(points, 14 * 10) << "the fleet hardly flew";

    // Stopped, the fleet keeps its trails and every frame draws them again: nothing more may
    // be kept for that, however many frames are drawn.
    run.key("Return");
    waitUntilQuiet(run, Seconds(1), Seconds(20));
    const long frozen = run.peakResidentKibibytes();
    run.pause(steadyWatch);
    EXPECT_EQ(run.takeOutput(), "");
    EXPECT_LE(run.peakResidentKibibytes() - frozen, steadyKibibytes) << "from " << frozen << " KiB";

    EXPECT_EQ(run.quit(), 0) << "signal " << run.signalled();
}

} // namespace
