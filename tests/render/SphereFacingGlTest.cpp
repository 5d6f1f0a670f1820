// The trail's sphere drawn with only the triangles of its facing cell against the whole mesh,
// both by the same GL in the test window with back faces culled: for spheres near and far, seen
// from every side, every pixel's colour and depth.

#include "render/BallSphere.h"
#include "render/GlApi.h"
#include "render/Matrix4.h"
#include "render/SphereFacing.h"
#include "render/SphereMesh.h"
#include "render/ViewFrustum.h"
#include "support/DepthPicture.h"

#include <GL/glut.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <set>
#include <vector>

namespace {

struct Place {
    float x, y, z;
};

// Each sphere in a colour of its own, so that a pixel that went to another sphere shows.
void drawSpheres(const std::vector<Place>& places, const std::vector<int>& cells) {
    const SphereMesh& mesh =
        SphereMesh::of(static_cast<double>(ballSphereRadius), ballSphereSlices, ballSphereStacks);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    glEnable(GL_CULL_FACE);
    for (std::size_t k = 0; k < places.size(); ++k) {
        const std::vector<std::uint16_t> triangles =
            cells.empty() ? mesh.triangles : SphereFacing::trianglesFacing(mesh, cells[k]);
        glColor3ub(static_cast<GLubyte>(1 + k % 255), static_cast<GLubyte>(k / 255 * 16), 200);
        glPushMatrix();
        glTranslatef(places[k].x, places[k].y, places[k].z);
        glBegin(GL_TRIANGLES);
        for (const std::uint16_t index : triangles) {
            const ShapeVertex& p = mesh.points[index];
            glVertex3f(p.x, p.y, p.z);
        }
        glEnd();
        glPopMatrix();
    }
    glDisable(GL_CULL_FACE);
}

// Random views from every side, from 0.3 to 40 units away, onto spheres around the middle that
// lie wholly beyond the near plane: from a few pixels across to much of the window, and in
// every facing cell.
TEST(SphereFacingGl, DrawsThePixelsAndDepthsOfTheWholeMesh) {
    GLint viewport[4];
    glGetIntegerv(GL_VIEWPORT, viewport);
    glEnable(GL_DEPTH_TEST);
    glClearColor(0.0f, 0.0f, 0.0f, 0.0f);
    std::mt19937 random(7);
    std::uniform_real_distribution<float> turn(-180.0f, 180.0f);
    std::uniform_real_distribution<float> tilt(-89.0f, 89.0f);
    std::uniform_real_distribution<float> place(-1.0f, 1.0f);
    std::set<int> cellsSeen;
    for (const float distance : {0.3f, 1.0f, 4.0f, 15.0f, 40.0f}) {
        for (int round = 0; round < 24; ++round) {
            const Matrix4 projection = Matrix4::perspective(
                45.0, static_cast<double>(viewport[2]) / viewport[3], 0.1, 100.0);
            Matrix4 base = Matrix4::identity();
            base.translate(0.0f, 0.0f, -distance);
            base.rotate(tilt(random), 1.0f, 0.0f, 0.0f);
            base.rotate(turn(random), 0.0f, 1.0f, 0.0f);
            const ViewFrustum frustum = ViewFrustum::fromMatrices(base, projection);
            ASSERT_TRUE(frustum.hasEye);
            const float spread = distance < 1.0f ? 0.3f : 1.0f;
            std::vector<Place> places;
            std::vector<int> cells;
            while (places.size() < 300) {
                const Place s{spread * place(random), spread * place(random),
                              spread * place(random)};
                const double r = static_cast<double>(ballSphereRadius);
                if (frustum.excludesSphere(s.x, s.y, s.z, r) ||
                    !frustum.sphereBeyondNearPlane(s.x, s.y, s.z, r)) {
                    continue;
                }
                places.push_back(s);
                cells.push_back(SphereFacing::cellOf(frustum.eye[0] - s.x, frustum.eye[1] - s.y,
                                                     frustum.eye[2] - s.z));
                cellsSeen.insert(cells.back());
            }
            glMatrixMode(GL_PROJECTION);
            glLoadMatrixf(projection.m);
            glMatrixMode(GL_MODELVIEW);
            glLoadMatrixf(base.m);
            drawSpheres(places, {});
            const DepthPicture whole = DepthPicture::capture();
            drawSpheres(places, cells);
            const DepthPicture::Differences d = whole.differencesFrom(DepthPicture::capture());
            EXPECT_GT(whole.covered(), 100) << distance << " units away, round " << round;
            EXPECT_EQ(d.colour, 0) << distance << " units away, round " << round;
            EXPECT_EQ(d.depth, 0) << distance << " units away, round " << round;
        }
    }
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    glDisable(GL_DEPTH_TEST);
    EXPECT_EQ(cellsSeen.size(), static_cast<std::size_t>(SphereFacing::cellCount));
}

} // namespace
