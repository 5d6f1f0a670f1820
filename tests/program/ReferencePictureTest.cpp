// The program's first picture against a reference build's, such as the arm64 build's under qemu
// against the native build's, both drawn by the same rasteriser: pixel for pixel the same. Both
// run with their clocks stopped at one instant (libfaketime), so that the rope has not moved from
// where it starts and all rings but the first take the colours of the same second.

#include "BuiltProgram.h"
#include "support/BackBuffer.h"
#include "support/ProgramUnderTest.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

namespace {

using Seconds = ProgramUnderTest::Seconds;

// The reference build's program: the one PROJECTILES_REFERENCE_PROGRAM names, else the build's
// own, whose first picture then has only to be the same in two runs.
std::string referenceProgram() {
    const char* named = std::getenv("PROJECTILES_REFERENCE_PROGRAM");
    return named != nullptr && *named != '\0' ? named : PROJECTILES_EXECUTABLE;
}

// $LIB is the dynamic loader's own name for its architecture's library folder, so the same
// setting loads the native library into the native program and the arm64 one under qemu.
// Monotonic clocks are stopped too: the frames' intervals are measured on one.
const std::vector<std::string> stoppedClock{
    "LD_PRELOAD=/usr/$LIB/faketime/libfaketime.so.1",
    "FAKETIME=2026-01-01 00:00:00",
    "FAKETIME_DONT_FAKE_MONOTONIC=0",
};

// The picture once the program has drawn one: with the clock stopped every frame is the same, so
// the first that two captures agree on, and that is not the empty window, is the first picture.
BackBuffer firstPicture(const std::string& program) {
    ProgramUnderTest run(program, {}, stoppedClock);
    EXPECT_NE(run.waitForWindow(programTitle, Seconds(60)), 0u) << program;
    BackBuffer previous = run.capture();
    for (int attempt = 0; attempt < 120; ++attempt) {
        run.pause(Seconds(0.25));
        BackBuffer picture = run.capture();
        const bool drawn = picture.count(picture.at(0, 0)) != picture.width * picture.height;
        if (drawn && picture == previous) {
            EXPECT_EQ(run.quit(Seconds(60)), 0) << program;
            return picture;
        }
        previous = picture;
    }
    ADD_FAILURE() << program << " drew no steady picture";
    return previous;
}

TEST(ProgramPicture, FirstPictureEqualsTheReferenceBuildsPixelForPixel) {
    const BackBuffer reference = firstPicture(referenceProgram());
    const BackBuffer drawn = firstPicture(programPath);
    ASSERT_EQ(drawn.width, reference.width);
    ASSERT_EQ(drawn.height, reference.height);
    const int differing = drawn.differingPixels(reference);
    if (differing != 0) {
        writePpm(reference, "reference-picture.ppm");
        writePpm(drawn, "drawn-picture.ppm");
    }
    EXPECT_EQ(differing, 0) << "of " << drawn.width * drawn.height
                            << " pixels; both written as reference-picture.ppm and "
                               "drawn-picture.ppm in the test's folder";
}

} // namespace
