/*
 * Checks which version strings runsBatchedRenderer accepts, pairing each string with the expected
 * verdict and making no GL call of its own.
 */
#include "render/RendererChoice.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>

namespace {

struct VersionCase {
    std::string name;
    // May be null, which must be refused like any unusable string.
    const char* version; // as glGetString(GL_VERSION) gives it
    bool batched;
};

// GoogleTest finds this by argument-dependent lookup, so a failure shows the case's name instead
// of the struct's raw bytes.
void PrintTo(const VersionCase& c, std::ostream* os) {
    *os << c.name;
}

class RendererVersion : public ::testing::TestWithParam<VersionCase> {};

TEST_P(RendererVersion, RunsTheBatchedBackEndFromDesktopGl33AndGlEs30) {
    const VersionCase& c = GetParam();
    EXPECT_EQ(runsBatchedRenderer(c.version), c.batched) << (c.version ? c.version : "null");
}

// Numbers must be compared as numbers: as text, "10.0" would sort below "3.3". The minor counts
// too, as 3.2.0 fails on desktop, yet ES passes from 3.0. Names become test names, so they must be
// unique, without spaces or punctuation.
INSTANTIATE_TEST_SUITE_P(
    Versions, RendererVersion,
    ::testing::Values(
        VersionCase{"MesaCompatibilityProfile", "4.5 (Compatibility Profile) Mesa 22.3.6", true},
        VersionCase{"ExactlyThreeThree", "3.3.0 NVIDIA 535.54", true},
        VersionCase{"VendorWithBuild", "4.6.0 - Build 31.0.101.2111", true},
        VersionCase{"TwoDigitMajor", "10.0", true}, VersionCase{"ThreeTwoIsTooOld", "3.2.0", false},
        VersionCase{"MesaOverriddenToTwoOne", "2.1 Mesa 22.3.6", false},
        VersionCase{"WindowsBuiltInRenderer", "1.1.0", false},
        VersionCase{"WebGl2", "OpenGL ES 3.0 (WebGL 2.0 (OpenGL ES 3.0 Chromium))", true},
        VersionCase{"GlEs32", "OpenGL ES 3.2 Mesa 22.3.6", true},
        VersionCase{"WebGl1", "OpenGL ES 2.0 (WebGL 1.0 (OpenGL ES 2.0 Chromium))", false},
        VersionCase{"GlEsCommonProfile", "OpenGL ES-CM 1.1 Mesa 22.3.6", false},
        VersionCase{"MajorOnly", "4", false}, VersionCase{"MinorMissing", "4.x", false},
        VersionCase{"LeadingText", "Version 4.5", false}, VersionCase{"Empty", "", false},
        VersionCase{"NoContext", nullptr, false}),
    [](const ::testing::TestParamInfo<VersionCase>& info) { return info.param.name; });

} // namespace
