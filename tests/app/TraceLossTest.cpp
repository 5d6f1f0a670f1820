#include "app/TraceLoss.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <functional>
#include <ostream>
#include <string>
#include <unistd.h>

namespace {

constexpr int frames = 5;
constexpr int itemsPerFrame = 14;
constexpr int neverBroken = frames;

// Everything written to the file so far, from its start.
std::string contents(std::FILE* file) {
    std::fflush(file);
    std::string text;
    char chunk[4096];
    for (;;) {
        const ssize_t n = pread(fileno(file), chunk, sizeof chunk, static_cast<off_t>(text.size()));
        if (n <= 0) {
            return text;
        }
        text.append(chunk, static_cast<std::size_t>(n));
    }
}

// Puts /dev/null, opened for reading, under the stream's descriptor, as the program does with a
// closed standard output: every write from then on fails with EBADF.
void takeAwayWriting(std::FILE* stream) {
    const int readOnly = open("/dev/null", O_RDONLY);
    ASSERT_GE(readOnly, 0);
    ASSERT_EQ(dup2(readOnly, fileno(stream)), fileno(stream));
    close(readOnly);
}

struct LossCase {
    std::string name;
    std::function<std::FILE*()> open;        // the intervals' stream
    int brokenFrom;                          // the first frame that cannot be written
    std::function<void(std::FILE*)> breakIt; // what breaks it then, if the stream did not fail
    std::string cause;                       // what the report says after the program's name
};

void PrintTo(const LossCase& c, std::ostream* out) {
    *out << c.name;
}

class TraceLossTest : public ::testing::TestWithParam<LossCase> {};

TEST_P(TraceLossTest, SaysOnceAtTheFirstFailureWhatItWas) {
    const LossCase& c = GetParam();
    std::FILE* stream = c.open();
    ASSERT_NE(stream, nullptr);
    std::FILE* report = std::tmpfile();
    ASSERT_NE(report, nullptr);
    TraceLoss loss;

    for (int frame = 0; frame < frames; ++frame) {
        if (frame == c.brokenFrom && c.breakIt) {
            c.breakIt(stream);
        }
        for (int item = 0; item < itemsPerFrame; ++item) {
            std::fprintf(stream, "%f\t", 0.016667);
        }
        // As a non-blocking read of the X connection leaves it: Xlib chooses its message for a
        // lost connection by errno, read long after.
        errno = EAGAIN;
        loss.flush(stream, report);
        const int errnoAfter = errno;

        const std::string said = contents(report);
        EXPECT_EQ(loss.happened(), frame >= c.brokenFrom) << "frame " << frame;
        if (frame < c.brokenFrom) {
            EXPECT_EQ(said, "") << "frame " << frame;
            EXPECT_EQ(errnoAfter, EAGAIN) << "a flush that succeeded changed errno";
        } else {
            EXPECT_EQ(said.rfind("projectiles: " + c.cause, 0), 0u) << said;
            EXPECT_EQ(std::count(said.begin(), said.end(), '\n'), 1) << "frame " << frame << said;
            EXPECT_EQ(said.back(), '\n');
            EXPECT_EQ(said.find("Success"), std::string::npos) << said;
        }
    }
    if (c.brokenFrom == neverBroken) {
        std::string every;
        for (int item = 0; item < frames * itemsPerFrame; ++item) {
            every += "0.016667\t";
        }
        EXPECT_EQ(contents(stream), every);
    }
    std::fclose(report);
    std::fclose(stream);
}

INSTANTIATE_TEST_SUITE_P(
    Streams, TraceLossTest,
    ::testing::Values(
        LossCase{"AWritableFileTakesEveryFrame", [] { return std::tmpfile(); }, neverBroken,
                 nullptr, ""},
        LossCase{"AFullDeviceFailsTheFirstFlush", [] { return std::fopen("/dev/full", "w"); }, 0,
                 nullptr,
                 "the intervals could not be written to standard output: No space left on "
                 "device; the program goes on and will exit with status 1"},
        LossCase{"ADescriptorThatCannotBeWrittenFailsTheNextFlush", [] { return std::tmpfile(); },
                 2, takeAwayWriting,
                 "the intervals could not be written to standard output: Bad file descriptor; "
                 "the program goes on and will exit with status 1"},
        // The stream refuses the write itself and keeps nothing for the flush to fail on; only
        // its error flag tells.
        LossCase{"AWriteThatFailedBeforeTheFlushLeavesItsErrorFlag",
                 [] { return std::fopen("/dev/null", "r"); }, 0, nullptr,
                 "the intervals could not all be written to standard output; the program goes on "
                 "and will exit with status 1"}),
    [](const ::testing::TestParamInfo<LossCase>& info) { return info.param.name; });

} // namespace
