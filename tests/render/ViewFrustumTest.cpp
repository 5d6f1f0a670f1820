#include "render/ViewFrustum.h"
#include "support/BallRadius.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <ostream>
#include <string>

namespace {

constexpr double pi = 3.141592653589793;   // radians in a half turn
constexpr double fovY = 45.0;              // degrees, the program's vertical field of view
constexpr double aspect = 1680.0 / 1050.0; // the program's window
constexpr double nearZ = 0.1;              // scene units from the eye to the near plane
constexpr double farZ = 100.0;             // scene units from the eye to the far plane
constexpr double radius = ballRadius;      // scene units, the trail's spheres
constexpr double touching = 0.049;         // a centre this far out still reaches in
constexpr double clear = 0.06;             // a centre this far out lies wholly out
const double tanY = std::tan(fovY / 2.0 * pi / 180.0);
const double tanX = tanY * aspect;
const double nan = std::numeric_limits<double>::quiet_NaN();
const double inf = std::numeric_limits<double>::infinity();

struct Point {
    double x, y, z;
};

// An eye at (0, 2, 15) turned by yaw degrees about the vertical: eye = R (world - eyePosition).
constexpr double yawDegrees = 30.0;
const Point eyePosition{0.0, 2.0, 15.0};

// The program's perspective, as gluPerspective builds it, by columns.
void perspective(double m[16]) {
    const double f = 1.0 / tanY;
    for (int i = 0; i < 16; ++i) {
        m[i] = 0.0;
    }
    m[0] = f / aspect;
    m[5] = f;
    m[10] = (farZ + nearZ) / (nearZ - farZ);
    m[11] = -1.0;
    m[14] = 2.0 * farZ * nearZ / (nearZ - farZ);
}

void modelView(double m[16]) {
    const double a = yawDegrees * pi / 180.0;
    const double c = std::cos(a), s = std::sin(a);
    const double rotation[3][3] = {{c, 0, s}, {0, 1, 0}, {-s, 0, c}};
    const double e[3] = {eyePosition.x, eyePosition.y, eyePosition.z};
    for (int row = 0; row < 3; ++row) {
        double t = 0.0;
        for (int column = 0; column < 3; ++column) {
            m[column * 4 + row] = rotation[row][column];
            t -= rotation[row][column] * e[column];
        }
        m[3 * 4 + row] = 0.0 + t;
        m[row * 4 + 3] = 0.0;
    }
    m[15] = 1.0;
}

// The world point that the eye sees at eye coordinates p: world = R^T p + eyePosition.
Point world(const Point& p) {
    const double a = yawDegrees * pi / 180.0;
    const double c = std::cos(a), s = std::sin(a);
    return Point{c * p.x - s * p.z + eyePosition.x, p.y + eyePosition.y,
                 s * p.x + c * p.z + eyePosition.z};
}

ViewFrustum programFrustum() {
    double mv[16];
    double projection[16];
    modelView(mv);
    perspective(projection);
    return ViewFrustum::fromMatrices(mv, projection);
}

// Eye coordinates of the point `out` beyond the left, right, bottom or top side at depth 50,
// along that side's outward normal.
Point beyondSide(int side, double out) {
    const double depth = 50.0;
    const double half = side < 2 ? tanX : tanY;
    const double angle = std::atan(half);
    // On the side, then outwards: across the view and towards the eye.
    const double across = depth * half + out * std::cos(angle);
    const double towards = -depth + out * std::sin(angle);
    const double sign = side % 2 == 0 ? -1.0 : 1.0;
    return side < 2 ? Point{sign * across, 0.0, towards} : Point{0.0, sign * across, towards};
}

// A sphere of radius around a point, and the answer expected of the frustum for it.
struct SphereCase {
    std::string name;
    Point eye; // where the eye sees the centre
    bool expected;
};

void PrintTo(const SphereCase& c, std::ostream* os) {
    *os << c.name;
}

std::string sphereCaseName(const ::testing::TestParamInfo<SphereCase>& info) {
    return info.param.name;
}

class ViewFrustumSphere : public ::testing::TestWithParam<SphereCase> {};

TEST_P(ViewFrustumSphere, ExcludesOnlySpheresWhollyOutside) {
    const SphereCase& c = GetParam();
    const Point w = world(c.eye);
    EXPECT_EQ(programFrustum().excludesSphere(static_cast<float>(w.x), static_cast<float>(w.y),
                                              static_cast<float>(w.z), radius),
              c.expected);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ViewFrustumSphere,
    ::testing::Values(SphereCase{"CentreOfView", {0, 0, -20}, false},
                      SphereCase{"LeftReachesIn", beyondSide(0, touching), false},
                      SphereCase{"LeftOut", beyondSide(0, clear), true},
                      SphereCase{"RightReachesIn", beyondSide(1, touching), false},
                      SphereCase{"RightOut", beyondSide(1, clear), true},
                      SphereCase{"BottomReachesIn", beyondSide(2, touching), false},
                      SphereCase{"BottomOut", beyondSide(2, clear), true},
                      SphereCase{"TopReachesIn", beyondSide(3, touching), false},
                      SphereCase{"TopOut", beyondSide(3, clear), true},
                      SphereCase{"NearReachesIn", {0, 0, -nearZ + touching}, false},
                      SphereCase{"NearOut", {0, 0, -nearZ + clear}, true},
                      SphereCase{"FarReachesIn", {0, 0, -farZ - touching}, false},
                      SphereCase{"FarOut", {0, 0, -farZ - clear}, true},
                      // Behind the eye, where dividing by a negative w would put these in the
                      // middle of the screen.
                      SphereCase{"BehindTheEyeOnItsAxis", {0, 0, 5}, true},
                      SphereCase{"BehindTheEyeOffAxis", {3, -2, 8}, true},
                      SphereCase{"FarBelowAndBehind", {6, -200, 7}, true},
                      SphereCase{"FarOffToTheSide", {1e6, 0, -20}, true},
                      // A non-finite point is left to OpenGL, as if nothing were skipped.
                      SphereCase{"NaNCoordinate", {nan, 0, -20}, false},
                      SphereCase{"InfiniteCoordinate", {0, -inf, -20}, false}),
    sphereCaseName);

class ViewFrustumNearPlane : public ::testing::TestWithParam<SphereCase> {};

TEST_P(ViewFrustumNearPlane, TellsSpheresWhollyBeyondTheNearPlane) {
    const SphereCase& c = GetParam();
    const Point w = world(c.eye);
    EXPECT_EQ(programFrustum().sphereBeyondNearPlane(static_cast<float>(w.x),
                                                     static_cast<float>(w.y),
                                                     static_cast<float>(w.z), radius),
              c.expected);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ViewFrustumNearPlane,
    ::testing::Values(SphereCase{"WhollyBeyond", {0, 0, -nearZ - clear}, true},
                      SphereCase{"FarIntoTheView", {2, -1, -50}, true},
                      // The near plane bounds the test alone: the side planes are for skipping.
                      SphereCase{"BeyondButOutsideASide", beyondSide(0, clear), true},
                      SphereCase{"CutNearItsSurface", {0, 0, -nearZ - touching}, false},
                      SphereCase{"CutThroughItsCentre", {0, 0, -nearZ}, false},
                      // Past the radius by less than OpenGL's float rounding may move a vertex.
                      SphereCase{"WithinTheRoundingMargin", {0, 0, -nearZ - radius - 5e-5}, false},
                      SphereCase{"BetweenTheEyeAndTheNearPlane", {0, 0, -0.05}, false},
                      SphereCase{"BehindTheEye", {0, 0, 5}, false},
                      SphereCase{"NaNCoordinate", {nan, 0, -20}, false},
                      SphereCase{"InfiniteCoordinate", {0, 0, -inf}, false}),
    sphereCaseName);

// A box from the world points that the eye sees at lo and hi.
RunBounds boxAround(const Point& lo, const Point& hi) {
    const Point a = world(lo);
    const Point b = world(hi);
    RunBounds box(
        TrailPoint(static_cast<float>(a.x), static_cast<float>(a.y), static_cast<float>(a.z)));
    box.include(
        TrailPoint(static_cast<float>(b.x), static_cast<float>(b.y), static_cast<float>(b.z)));
    return box;
}

struct BoxCase {
    std::string name;
    RunBounds box;
    bool excluded;
    bool whollyInside;
};

void PrintTo(const BoxCase& c, std::ostream* os) {
    *os << c.name;
}

class ViewFrustumBox : public ::testing::TestWithParam<BoxCase> {};

TEST_P(ViewFrustumBox, ExcludesOnlyBoxesWhollyOutside) {
    EXPECT_EQ(programFrustum().excludesBox(GetParam().box, radius), GetParam().excluded);
}

// A box wholly inside passes every sphere centred in it as wholly inside, its corners' too.
TEST_P(ViewFrustumBox, TellsBoxesWhollyInsideOnlyWhereEverySphereInThemIs) {
    const ViewFrustum frustum = programFrustum();
    const RunBounds& box = GetParam().box;
    EXPECT_EQ(frustum.boxWhollyInside(box, radius), GetParam().whollyInside);
    if (GetParam().whollyInside) {
        for (int corner = 0; corner < 8; ++corner) {
            EXPECT_TRUE(frustum.sphereWhollyInside((corner & 1) != 0 ? box.hi[0] : box.lo[0],
                                                   (corner & 2) != 0 ? box.hi[1] : box.lo[1],
                                                   (corner & 4) != 0 ? box.hi[2] : box.lo[2],
                                                   radius))
                << "corner " << corner;
        }
    }
}

// Boxes are axis-aligned in the world; the eye is turned, so each case is a world box around
// two points the eye sees.
INSTANTIATE_TEST_SUITE_P(
    Cases, ViewFrustumBox,
    ::testing::Values(
        BoxCase{"AroundTheCentre", boxAround({-1, -1, -21}, {1, 1, -19}), false, true},
        // Every corner lies outside the left or the right side, yet the box crosses the view.
        BoxCase{"AcrossTheWholeView", boxAround({-500, -1, -21}, {500, 1, -19}), false, false},
        BoxCase{"WhollyBehindTheEye", boxAround({-3, -3, 1}, {3, 3, 9}), true, false},
        BoxCase{"FarBelowTheView", boxAround({-5, -300, -12}, {5, -100, -8}), true, false},
        BoxCase{"FarBeyondTheFarPlane", boxAround({-5, -5, -300}, {5, 5, -120}), true, false},
        BoxCase{"ReachingTheNearPlane", boxAround({0, 0, -21}, {0, 0, -nearZ - touching}), false,
                false},
        BoxCase{"ReachingOutOfASide", boxAround({-1, -1, -21}, beyondSide(0, -touching)), false,
                false},
        BoxCase{"PointReachingIn", boxAround(beyondSide(0, touching), beyondSide(0, touching)),
                false, false},
        BoxCase{"PointOut", boxAround(beyondSide(3, clear), beyondSide(3, clear)), true, false},
        BoxCase{"NaNPointBehind",
                [] {
                    RunBounds box = boxAround({-3, -3, 1}, {3, 3, 9});
                    box.include(TrailPoint(0.0f, std::numeric_limits<float>::quiet_NaN(), 0.0f));
                    return box;
                }(),
                false, false}),
    [](const ::testing::TestParamInfo<BoxCase>& info) { return info.param.name; });

// With the eye at the world's origin the coordinates are tiny, so no relative margin is left:
// a sphere just out of the near plane, by less than the absolute margin, is still drawn, since
// OpenGL's float transform may yet put it on screen.
TEST(ViewFrustumMargin, KeepsASphereJustOutOfTheNearPlaneNextToAnEyeAtTheOrigin) {
    double identity[16] = {};
    for (int i = 0; i < 16; i += 5) {
        identity[i] = 1.0;
    }
    double projection[16];
    perspective(projection);
    const ViewFrustum frustum = ViewFrustum::fromMatrices(identity, projection);
    const float justOut = static_cast<float>(-nearZ + radius + 5e-5);
    const float wellOut = static_cast<float>(-nearZ + radius + 5e-4);
    EXPECT_FALSE(frustum.excludesSphere(0.0f, 0.0f, justOut, radius));
    EXPECT_TRUE(frustum.excludesSphere(0.0f, 0.0f, wellOut, radius));
}

TEST(ViewFrustumEverywhere, ExcludesNothing) {
    const ViewFrustum everywhere = ViewFrustum::everywhere();
    const Point behind = world({0, 0, 5});
    EXPECT_FALSE(everywhere.excludesSphere(static_cast<float>(behind.x),
                                           static_cast<float>(behind.y),
                                           static_cast<float>(behind.z), radius));
    EXPECT_FALSE(everywhere.excludesBox(boxAround({-3, -3, 1}, {3, 3, 9}), radius));
    // Without a near plane no sphere is known to lie beyond it.
    const Point ahead = world({0, 0, -20});
    EXPECT_FALSE(everywhere.sphereBeyondNearPlane(static_cast<float>(ahead.x),
                                                  static_cast<float>(ahead.y),
                                                  static_cast<float>(ahead.z), radius));
}

TEST(ViewFrustumPlanes, PointInwardsWithUnitNormals) {
    const ViewFrustum frustum = programFrustum();
    const Point inside = world({0.5, -0.5, -30});
    for (const double* plane : frustum.planes) {
        EXPECT_NEAR(std::hypot(plane[0], plane[1], plane[2]), 1.0, 1e-12);
        EXPECT_GT(plane[0] * inside.x + plane[1] * inside.y + plane[2] * inside.z + plane[3], 0.0);
    }
    // Nearest and farthest plane lie a whole depth apart along the line of sight.
    const Point onAxisNear = world({0, 0, -nearZ});
    const Point onAxisFar = world({0, 0, -farZ});
    const double* nearPlane = frustum.planes[4];
    const double* farPlane = frustum.planes[5];
    EXPECT_NEAR(nearPlane[0] * onAxisNear.x + nearPlane[1] * onAxisNear.y +
                    nearPlane[2] * onAxisNear.z + nearPlane[3],
                0.0, 1e-9);
    EXPECT_NEAR(farPlane[0] * onAxisFar.x + farPlane[1] * onAxisFar.y + farPlane[2] * onAxisFar.z +
                    farPlane[3],
                0.0, 1e-9);
}

// The eye of the program's perspective is where the camera stands; a parallel projection, and a
// frustum that excludes nothing, have none.
TEST(ViewFrustumEye, LiesWhereThePerspectiveSeesFromAndNowhereForAParallelProjection) {
    const ViewFrustum frustum = programFrustum();
    ASSERT_TRUE(frustum.hasEye);
    EXPECT_NEAR(frustum.eye[0], eyePosition.x, 1e-9);
    EXPECT_NEAR(frustum.eye[1], eyePosition.y, 1e-9);
    EXPECT_NEAR(frustum.eye[2], eyePosition.z, 1e-9);

    double mv[16];
    modelView(mv);
    // glOrtho(-2, 2, -2, 2, 0.1, 100), by columns.
    double parallel[16] = {};
    parallel[0] = 0.5;
    parallel[5] = 0.5;
    parallel[10] = -2.0 / (farZ - nearZ);
    parallel[14] = -(farZ + nearZ) / (farZ - nearZ);
    parallel[15] = 1.0;
    EXPECT_FALSE(ViewFrustum::fromMatrices(mv, parallel).hasEye);
    EXPECT_FALSE(ViewFrustum::everywhere().hasEye);
}

} // namespace
