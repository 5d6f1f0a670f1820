/*
 * Compares two frames pixel by pixel and sorts the differences, so that a test can tolerate a
 * limited number where rope and line colours trade places but none elsewhere.
 */
#include "support/FrameDifferences.h"

#include "support/Palette.h"
#include "support/RendererOverride.h"

#include <gtest/gtest.h>

namespace {

bool ropeContest(Rgb p, Rgb q) {
    const auto ropeOver = [](Rgb rope, Rgb line) {
        return rope == yellow && (line == grey || line == red);
    };
    // Either picture may be the one showing the rope, so both orders are tried.
    return ropeOver(p, q) || ropeOver(q, p);
}

} // namespace

FrameDifferences frameDifferences(const BackBuffer& a, const BackBuffer& b) {
    FrameDifferences d;
    for (int y = 0; y < a.height; ++y) {
        for (int x = 0; x < a.width; ++x) {
            const Rgb p = a.at(x, y);
            const Rgb q = b.at(x, y);
            if (p != q) {
                ++d.total;
                d.ropeContests += ropeContest(p, q);
            }
        }
    }
    return d;
}

void expectSameFrame(const BackBuffer& reference, const BackBuffer& drawn) {
    // A size mismatch ends this function before the comparison, which walks only the reference's
    // size; the calling test carries on.
    ASSERT_EQ(drawn.width, reference.width);
    ASSERT_EQ(drawn.height, reference.height);
    const FrameDifferences d = frameDifferences(reference, drawn);
    EXPECT_EQ(d.others(), 0) << d.total << " pixels differ";
    EXPECT_LE(d.ropeContests, programDrawsWithFixedFunction() ? 0 : ropeContestsAllowed);
}
