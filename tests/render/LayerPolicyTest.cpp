#include "render/LayerPolicy.h"

#include "ballistics/Projectile.h"
#include "render/DrawListBuilder.h"
#include "support/HeldTrail.h"

#include <gtest/gtest.h>

#include <functional>
#include <ostream>
#include <string>
#include <vector>

namespace {

using Action = LayerPolicy::Action;

// What the frames of one case draw: the camera, the window, a ring and two projectiles.
struct Scene {
    float yaw = 0.0f; // degrees the camera is turned about the vertical
    int width = 320;  // pixels
    float ringRed = 0.5f;
    Projectile first;
    Projectile second;
    // Their points on the GPU, every one of them, as of the last frame.
    TrailBlocks firstHeld;
    TrailBlocks secondHeld;

    Scene() {
        first.target = Vector3(1.0f, 0.0f, 0.0f);
        second.target = Vector3(-1.0f, 0.0f, 0.0f);
        grow(first, 3);
        grow(second, 2);
    }

    static void grow(Projectile& projectile, int points) {
        for (int k = 0; k < points; ++k) {
            const float x = static_cast<float>(projectile.trail.size()) * 0.01f;
            projectile.trail.append(x, 0.5f, 0.0f);
        }
    }

    FrameDrawList frame() {
        DrawListBuilder builder;
        builder.enableDepthTest();
        builder.setViewport(width, 240);
        builder.setPerspective(45.0, static_cast<double>(width) / 240.0, 0.1, 100.0);
        builder.loadIdentity();
        builder.translate(0.0f, 0.0f, -5.0f);
        builder.rotate(yaw, 0.0f, 1.0f, 0.0f);
        builder.beginLines(Renderer::Lines::segments);
        builder.vertex(-1.0f, 0.0f, 0.0f);
        builder.vertex(1.0f, 0.0f, 0.0f);
        builder.endLines();
        builder.colour(ringRed, 0.0f, 0.0f);
        builder.wireTorus(0.02, 0.5, 8, 12);
        firstHeld = heldWhole(first, 1);
        secondHeld = heldWhole(second, 2);
        builder.projectile(first, firstHeld);
        builder.projectile(second, secondHeld);
        return builder.list();
    }
};

struct PolicyCase {
    std::string name;
    std::function<void(Scene&)> change; // between the first frame and the second
    Action action;                      // for the second frame
    std::vector<std::size_t> from;      // for a top-up
};

void PrintTo(const PolicyCase& policyCase, std::ostream* out) {
    *out << policyCase.name;
}

class LayerChanges : public testing::TestWithParam<PolicyCase> {};

TEST_P(LayerChanges, DrawTheLayerAnewTopItUpOrKeepIt) {
    Scene scene;
    LayerPolicy policy;
    EXPECT_EQ(policy.decide(scene.frame(), true).action, Action::anew);
    GetParam().change(scene);
    const LayerPolicy::Decision decision = policy.decide(scene.frame(), false);
    EXPECT_EQ(decision.action, GetParam().action);
    if (decision.action == Action::topUp) {
        EXPECT_EQ(decision.from, GetParam().from);
    }
    // Whatever was done, the layer now holds this frame: the same frame again keeps it.
    EXPECT_EQ(policy.decide(scene.frame(), false).action, Action::keep);
}

INSTANTIATE_TEST_SUITE_P(
    LayerPolicy, LayerChanges,
    testing::Values(
        PolicyCase{"NothingChanged", [](Scene&) {}, Action::keep, {}},
        // The layer holds all but the newest point of each trail: 2 and 1 points.
        PolicyCase{"TrailsOnlyGrew",
                   [](Scene& s) {
                       Scene::grow(s.first, 4);
                       Scene::grow(s.second, 1);
                   },
                   Action::topUp,
                   {2, 1}},
        PolicyCase{
            "OneTrailGrew", [](Scene& s) { Scene::grow(s.second, 1); }, Action::topUp, {2, 1}},
        PolicyCase{"ViewTurned", [](Scene& s) { s.yaw = 10.0f; }, Action::anew, {}},
        PolicyCase{"WindowResized", [](Scene& s) { s.width = 400; }, Action::anew, {}},
        PolicyCase{"RingRecoloured", [](Scene& s) { s.ringRed = 0.75f; }, Action::anew, {}},
        PolicyCase{"TrailEmptied", [](Scene& s) { s.second.trail.clear(); }, Action::anew, {}},
        // A new flight's trail, longer than the old one: none of its points are in the layer.
        PolicyCase{"TrailRelaunched",
                   [](Scene& s) {
                       s.first.trail.clear();
                       Scene::grow(s.first, 6);
                   },
                   Action::anew,
                   {}},
        PolicyCase{"TargetMoved",
                   [](Scene& s) { s.first.target = Vector3(2.0f, 0.0f, 0.0f); },
                   Action::anew,
                   {}},
        PolicyCase{
            "ProjectileRecoloured", [](Scene& s) { s.second.color[2] = 1.0f; }, Action::anew, {}}),
    [](const testing::TestParamInfo<PolicyCase>& info) { return info.param.name; });

TEST(LayerPolicy, PassesTheLayerByWhileTheViewMovesAndDrawsItAnewOnceItStands) {
    Scene scene;
    LayerPolicy policy;
    policy.decide(scene.frame(), true);
    struct Step {
        float yaw;     // degrees
        int newPoints; // added to the first trail before the frame
        Action action;
    };
    const Step steps[] = {{10.0f, 1, Action::anew},   {20.0f, 1, Action::bypass},
                          {30.0f, 0, Action::bypass}, {30.0f, 1, Action::anew},
                          {30.0f, 1, Action::topUp},  {30.0f, 0, Action::keep},
                          {40.0f, 0, Action::anew},   {30.0f, 0, Action::bypass}};
    for (const Step& step : steps) {
        scene.yaw = step.yaw;
        Scene::grow(scene.first, step.newPoints);
        EXPECT_EQ(policy.decide(scene.frame(), false).action, step.action)
            << "at yaw " << step.yaw;
    }
}

TEST(LayerPolicy, DrawsANewLayerAnewThoughNothingElseChanged) {
    Scene scene;
    LayerPolicy policy;
    policy.decide(scene.frame(), true);
    EXPECT_EQ(policy.decide(scene.frame(), true).action, Action::anew);
}

TEST(LayerPolicy, DrawsTheLayerAnewOnceItIsForgotten) {
    Scene scene;
    LayerPolicy policy;
    policy.decide(scene.frame(), true);
    policy.forget();
    EXPECT_EQ(policy.decide(scene.frame(), false).action, Action::anew);
}

// A top-up draws only the points added since the frame before, wherever the frames between
// topped the layer up.
TEST(LayerPolicy, TopsUpFromTheCountsOfTheFrameBefore) {
    Scene scene;
    LayerPolicy policy;
    policy.decide(scene.frame(), true);
    Scene::grow(scene.first, 1);
    EXPECT_EQ(policy.decide(scene.frame(), false).from, (std::vector<std::size_t>{2, 1}));
    Scene::grow(scene.first, 1);
    Scene::grow(scene.second, 5);
    EXPECT_EQ(policy.decide(scene.frame(), false).from, (std::vector<std::size_t>{3, 1}));
}

} // namespace
