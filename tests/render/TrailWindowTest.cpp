#include "render/TrailWindow.h"
#include "render/TrailBlocks.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <ostream>
#include <string>
#include <vector>

namespace {

constexpr std::size_t blockBytes = TrailBlocks::blockBytes;
constexpr std::size_t blockPoints = TrailBlocks::blockPoints;
constexpr std::size_t pointBytes = TrailBlocks::pointBytes;

struct WindowCase {
    std::string name;
    std::size_t point;
    std::size_t end;
    std::size_t alignment;
    TrailWindow expected;
};

void PrintTo(const WindowCase& c, std::ostream* os) {
    *os << c.name;
}

class TrailWindowAt : public ::testing::TestWithParam<WindowCase> {};

TEST_P(TrailWindowAt, StartsAtAnAllowedByteAndHoldsTheNextWholePoints) {
    const WindowCase& c = GetParam();
    const TrailWindow w = TrailWindow::covering(c.point, c.end, blockBytes, c.alignment);
    EXPECT_EQ(w.startByte, c.expected.startByte);
    EXPECT_EQ(w.firstFloat, c.expected.firstFloat);
    EXPECT_EQ(w.points, c.expected.points);
}

// A window is 16384 bytes: 1365 whole points of 12 bytes from its start.
INSTANTIATE_TEST_SUITE_P(
    Cases, TrailWindowAt,
    ::testing::Values(WindowCase{"BlockStart", 0, 5000, 256, {0, 0, 1365}},
                      // Point 100 starts at byte 1200; the window at 1024, 44 floats before it.
                      WindowCase{"BetweenAlignedBytes", 100, 5000, 256, {1024, 44, 1350}},
                      WindowCase{"OnAnAlignedByte", 100, 5000, 16, {1200, 0, 1365}},
                      WindowCase{"AnyByteAllowed", 7, 5000, 1, {84, 0, 1365}},
                      WindowCase{"EndOfTheRunFirst", 100, 130, 256, {1024, 44, 30}},
                      // The last window ends with the block.
                      WindowCase{"LastPointsOfTheBlock",
                                 blockPoints - 4,
                                 blockPoints,
                                 256,
                                 {blockBytes - TrailWindow::bytes,
                                  (TrailWindow::bytes - 4 * pointBytes) / 4, 4}},
                      // An alignment that leaves the block's last points beyond every window it
                      // allows (the last starts at 20000 bytes): none is drawn from there, rather
                      // than a window past the block.
                      WindowCase{"BeyondTheLastAllowedWindow",
                                 blockPoints - 1,
                                 blockPoints,
                                 20000,
                                 {20000, (blockBytes - pointBytes - 20000) / 4, 0}}),
    [](const ::testing::TestParamInfo<WindowCase>& info) { return info.param.name; });

// Window after window, as a draw takes them, from every point of a whole block: each lies inside
// the block at an allowed byte, and together they hold every point once, in order.
TEST(TrailWindow, WindowsOneAfterAnotherHoldEveryPointOfABlockOnce) {
    for (const std::size_t alignment : {1u, 16u, 64u, 256u}) {
        std::vector<int> held(blockPoints, 0);
        std::size_t next = 0;
        int windows = 0;
        while (next < blockPoints && windows < 1000) {
            const TrailWindow w = TrailWindow::covering(next, blockPoints, blockBytes, alignment);
            ASSERT_GT(w.points, 0u) << "alignment " << alignment << " at point " << next;
            EXPECT_EQ(w.startByte % alignment, 0u);
            EXPECT_LE(w.startByte + TrailWindow::bytes, blockBytes);
            EXPECT_EQ(w.startByte + 4 * w.firstFloat, next * pointBytes);
            EXPECT_LE(4 * w.firstFloat + w.points * pointBytes, TrailWindow::bytes);
            for (std::size_t k = next; k < next + w.points; ++k) {
                ++held[k];
            }
            next += w.points;
            ++windows;
        }
        EXPECT_EQ(next, blockPoints) << "alignment " << alignment;
        EXPECT_EQ(std::count(held.begin(), held.end(), 1),
                  static_cast<std::ptrdiff_t>(blockPoints));
        // At least 1344 points a window, but where the block ends.
        EXPECT_LE(windows, static_cast<int>((blockPoints + 1343) / 1344));
    }
}

} // namespace
