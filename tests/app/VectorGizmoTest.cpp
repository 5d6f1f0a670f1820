#include "app/VectorGizmo.h"
#include "RedisplayProbe.h"
#include "app/Callbacks.h"
#include "app/Frame.h"
#include "support/BackBuffer.h"
#include "support/Palette.h"
#include "support/ScreenProjection.h"

#include <GL/gl.h>
#include <GL/glut.h>
#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

namespace {

void resetTip() {
    *aimGizmo.tip = Vector3(0.0f, 0.0f, 0.0f);
}

void pressKeys(const std::vector<int>& keys) {
    for (int key : keys) {
        onSpecialKey(key, 0, 0);
    }
}

void expectTip(const Vector3& expected) {
    EXPECT_EQ(aimGizmo.tip->x, expected.x);
    EXPECT_EQ(aimGizmo.tip->y, expected.y);
    EXPECT_EQ(aimGizmo.tip->z, expected.z);
}

struct KeyCase {
    std::string name;
    int key;
    Vector3 expected; // the tip after one press from (1.5, -1, 2)
};

// Names the case in failure messages instead of dumping its bytes.
void PrintTo(const KeyCase& c, std::ostream* out) {
    *out << c.name;
}

class GizmoKey : public ::testing::TestWithParam<KeyCase> {
  protected:
    void SetUp() override { *aimGizmo.tip = Vector3(1.5f, -1.0f, 2.0f); }
    void TearDown() override { resetTip(); }
};

TEST_P(GizmoKey, MovesTheTipHalfAUnitAlongItsAxis) {
    Vector3* const tip = aimGizmo.tip;
    onSpecialKey(GetParam().key, 123, 456);
    EXPECT_EQ(aimGizmo.tip, tip) << "the gizmo keeps its one tip object";
    expectTip(GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(
    Keys, GizmoKey,
    ::testing::Values(KeyCase{"Left", GLUT_KEY_LEFT, {1.0f, -1.0f, 2.0f}},
                      KeyCase{"Right", GLUT_KEY_RIGHT, {2.0f, -1.0f, 2.0f}},
                      KeyCase{"UpMovesAwayAlongZ", GLUT_KEY_UP, {1.5f, -1.0f, 1.5f}},
                      KeyCase{"DownMovesTowardAlongZ", GLUT_KEY_DOWN, {1.5f, -1.0f, 2.5f}},
                      KeyCase{"PageUp", GLUT_KEY_PAGE_UP, {1.5f, -0.5f, 2.0f}},
                      KeyCase{"PageDown", GLUT_KEY_PAGE_DOWN, {1.5f, -1.5f, 2.0f}},
                      KeyCase{"F1Unbound", GLUT_KEY_F1, {1.5f, -1.0f, 2.0f}},
                      KeyCase{"HomeUnbound", GLUT_KEY_HOME, {1.5f, -1.0f, 2.0f}}),
    [](const ::testing::TestParamInfo<KeyCase>& info) { return info.param.name; });

class GizmoKeys : public ::testing::Test {
  protected:
    void SetUp() override { resetTip(); }
    void TearDown() override { resetTip(); }
};

TEST_F(GizmoKeys, SixLeftPressesReachMinusThreeExactly) {
    pressKeys(std::vector<int>(6, GLUT_KEY_LEFT));
    expectTip(Vector3(-3.0f, 0.0f, 0.0f));
}

TEST_F(GizmoKeys, OppositeKeysReturnTheTipExactly) {
    pressKeys({GLUT_KEY_RIGHT, GLUT_KEY_RIGHT, GLUT_KEY_PAGE_UP, GLUT_KEY_DOWN, GLUT_KEY_DOWN,
               GLUT_KEY_DOWN});
    const Vector3 reached = *aimGizmo.tip;
    pressKeys({GLUT_KEY_LEFT, GLUT_KEY_RIGHT, GLUT_KEY_UP, GLUT_KEY_DOWN, GLUT_KEY_PAGE_DOWN,
               GLUT_KEY_PAGE_UP});
    expectTip(reached);
}

TEST_F(GizmoKeys, EverySpecialKeyRequestsARedisplay) {
    for (int key : {GLUT_KEY_LEFT, GLUT_KEY_UP, GLUT_KEY_RIGHT, GLUT_KEY_DOWN, GLUT_KEY_PAGE_UP,
                    GLUT_KEY_PAGE_DOWN, GLUT_KEY_F1, GLUT_KEY_END, 0}) {
        EXPECT_TRUE(requestsRedisplay([key] { onSpecialKey(key, 0, 0); })) << "key " << key;
    }
}

struct ChordCase {
    std::string name;
    Vector3 tip;
    Vector3 a; // on the vector, one fifth along
    Vector3 b; // on the projection, one fifth along
};

// Names the case in failure messages instead of dumping its bytes.
void PrintTo(const ChordCase& c, std::ostream* out) {
    *out << c.name;
}

// The scene's own gizmo is used: a gizmo never releases its tip, so a local one would leak.
class GizmoChord : public ::testing::TestWithParam<ChordCase> {
  protected:
    void SetUp() override { *aimGizmo.tip = GetParam().tip; }
    void TearDown() override { resetTip(); }
};

TEST_P(GizmoChord, JoinsBothLinesAtOneFifth) {
    const VectorGizmo::Chord chord = aimGizmo.chordEnds();
    // Exact comparisons also rule out a NaN from normalising a zero vector.
    EXPECT_EQ(chord.a.x, GetParam().a.x);
    EXPECT_EQ(chord.a.y, GetParam().a.y);
    EXPECT_EQ(chord.a.z, GetParam().a.z);
    EXPECT_EQ(chord.b.x, GetParam().b.x);
    EXPECT_EQ(chord.b.y, GetParam().b.y);
    EXPECT_EQ(chord.b.z, GetParam().b.z);
    expectTip(GetParam().tip); // computing the chord leaves the tip alone
}

INSTANTIATE_TEST_SUITE_P(
    Tips, GizmoChord,
    ::testing::Values(ChordCase{"AtTheOrigin", {0, 0, 0}, {0, 0, 0}, {0, 0, 0}},
                      // The projection has zero length and stays at the origin.
                      ChordCase{"OnTheZAxis", {0, 0, 1}, {0, 0, 0.2f}, {0, 0, 0}},
                      ChordCase{"InThePlane", {1, 0, 0}, {0.2f, 0, 0}, {0.2f, 0, 0}},
                      // Lengths 5 and 3; 5 * 0.2f rounds to 1 and 3 * 0.2f to 0.6f.
                      ChordCase{"ThreeFourFive", {3, 0, 4}, {0.6f, 0, 0.8f}, {0.6f, 0, 0}},
                      ChordCase{"NegativeZ", {0, 3, -4}, {0, 0.6f, -0.8f}, {0, 0.6f, 0}}),
    [](const ::testing::TestParamInfo<ChordCase>& info) { return info.param.name; });

class GizmoDrawing : public GizmoKeys {
  protected:
    // How many pixels of colour lie within two pixels of where (x, y, z) projects.
    static int near(const BackBuffer& frame, double x, double y, double z, Rgb colour) {
        const ScreenPoint p = projectToScreen(x, y, z);
        EXPECT_TRUE(p.inFront);
        return frame.countNear(static_cast<int>(p.x), static_cast<int>(p.y), 2, colour);
    }
};

TEST_F(GizmoDrawing, WideWhiteLineToATipInThePlane) {
    pressKeys({GLUT_KEY_RIGHT, GLUT_KEY_RIGHT, GLUT_KEY_RIGHT, GLUT_KEY_RIGHT, GLUT_KEY_RIGHT,
               GLUT_KEY_RIGHT, GLUT_KEY_PAGE_UP, GLUT_KEY_PAGE_UP, GLUT_KEY_PAGE_UP,
               GLUT_KEY_PAGE_UP});
    expectTip(Vector3(3.0f, 2.0f, 0.0f));
    drawFrame();
    const BackBuffer frame = BackBuffer::capture();
    // The red projection coincides with the white line here; the white, drawn first, keeps the
    // shared pixels under the depth test.
    for (double t : {0.35, 0.6, 0.85}) {
        // A line four pixels wide fills most of the 5 by 5 square around its centre line.
        EXPECT_GE(near(frame, 3 * t, 2 * t, 0, white), 10) << "at " << t;
    }
    EXPECT_EQ(near(frame, 1.5, 0.5, 0, white), 0) << "nothing white off the line";
    GLfloat width = 0;
    glGetFloatv(GL_LINE_WIDTH, &width);
    EXPECT_EQ(width, 1.0f);
}

TEST_F(GizmoDrawing, VectorProjectionAndChordShowWhereTheyProject) {
    *aimGizmo.tip = Vector3(3.0f, 2.0f, 2.0f);
    drawFrame();
    const BackBuffer frame = BackBuffer::capture();
    for (double t : {0.4, 0.6, 0.85}) {
        EXPECT_GT(near(frame, 3 * t, 2 * t, 2 * t, white), 0) << "vector at " << t;
        EXPECT_GT(near(frame, 3 * t, 2 * t, 0, red), 0) << "projection at " << t;
    }
    // The chord runs from (0.6, 0.4, 0.4) on the vector to (0.6, 0.4, 0) on the projection.
    EXPECT_GT(near(frame, 0.6, 0.4, 0.2, yellow), 0);
    EXPECT_EQ(near(frame, 1.2, 0.8, 0.4, yellow), 0) << "no chord further out";
}

} // namespace
