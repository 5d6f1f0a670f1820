#include "render/SphereImpostors.h"

#include <gtest/gtest.h>

namespace {

struct ContextCase {
    const char* name;
    const char* version;
    const char* renderer;
    bool repeats;
};

// The impostor draws the mesh's pixels only where it repeats the rasteriser's arithmetic: Mesa's
// llvmpipe on desktop OpenGL, as under Xvfb and under Wine, whatever its LLVM and SIMD width.
TEST(SphereImpostors, RepeatOnlyTheRasteriserOfLlvmpipeOnDesktopOpenGl) {
    const ContextCase cases[] = {
        {"llvmpipe, core profile", "4.5 (Core Profile) Mesa 22.3.6",
         "llvmpipe (LLVM 15.0.6, 256 bits)", true},
        {"llvmpipe, compatibility profile", "4.5 (Compatibility Profile) Mesa 22.3.6",
         "llvmpipe (LLVM 14.0.6, 128 bits)", true},
        {"softpipe", "3.3 (Core Profile) Mesa 22.3.6", "softpipe", false},
        {"a GPU's driver", "4.6.0 NVIDIA 535.183.01", "NVIDIA GeForce RTX 3060/PCIe/SSE2", false},
        {"llvmpipe under OpenGL ES", "OpenGL ES 3.2 Mesa 22.3.6",
         "llvmpipe (LLVM 15.0.6, 256 bits)", false},
        {"the page", "OpenGL ES 3.0 (WebGL 2.0 (OpenGL ES 3.0 Chromium))",
         "ANGLE (Google, Vulkan 1.3.0 (SwiftShader Device (Subzero)), SwiftShader driver)", false},
        {"no renderer", "4.5 (Core Profile) Mesa 22.3.6", nullptr, false},
        {"no version", nullptr, "llvmpipe (LLVM 15.0.6, 256 bits)", false},
    };
    for (const ContextCase& c : cases) {
        EXPECT_EQ(SphereImpostors::repeatsRasteriserOf(c.version, c.renderer), c.repeats) << c.name;
    }
}

} // namespace
