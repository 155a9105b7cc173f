// The frame plan, built headless: what each camera draws, in what order, in which instanced runs, under
// which lights, and what goes into the shadow map.
#include "platform/render/camera.hpp"
#include "platform/render/frame_plan.hpp"
#include "platform/render/light.hpp"
#include "platform/render/mesh_renderer.hpp"
#include "platform/render/render_registry.hpp"
#include "platform/render/render_settings.hpp"
#include "tests/test_support.hpp"
#include <gtest/gtest.h>

using namespace eng;
using testing_support::EngineTest;

namespace {

// A main camera at the origin looking along +z over a 1280 x 720 frame.
struct FramePlanTest : EngineTest {
    Camera* cam = nullptr;
    MeshPtr cube = Mesh::box();
    MaterialPtr grey = Material::make(Color(0.5f, 0.5f, 0.5f));
    RenderSettings settings;
    FramePlan plan;

    void SetUp() override {
        EngineTest::SetUp();
        Node* c = make("Cam");
        c->setTag("MainCamera");
        cam = c->addComponent<Camera>();
    }
    MeshRenderer* box(Vec3 at, MaterialPtr material = {}, MeshPtr mesh = {}) {
        Node* n = make("Box");
        n->setPosition(at);
        return n->addComponent<MeshRenderer>(mesh ? mesh : cube, material ? material : grey);
    }
    static MaterialPtr blended(BlendMode mode) {
        MaterialPtr m = Material::make(Color(1, 1, 1, 0.5f));
        m->blend = mode;
        return m;
    }
    Light* light(LightType type, Vec3 at, float intensity) {
        Node* n = make("Light");
        n->setPosition(at);
        Light* l = n->addComponent<Light>(type);
        l->intensity = intensity;
        return l;
    }
    const FramePlan& build() {
        buildFramePlan(RenderRegistry::view(engine.get()), settings, 1280, 720, plan);
        return plan;
    }
    // The z of the items a list names, in its order.
    std::vector<float> depths(const std::vector<uint32_t>& list) const {
        std::vector<float> z;
        for (uint32_t i : list)
            z.push_back(plan.items[i].bounds.center.z);
        return z;
    }
};

} // namespace

TEST_F(FramePlanTest, CullsByViewLayerAndStateAndLeavesOutEmptyCameras) {
    box({0, 0, 10});
    box({0, 0, -10});                              // behind the camera
    box({0, 0, 2000});                             // beyond the far clip distance
    box({0, 0, 12})->node().setLayer(8);           // a layer the camera does not draw
    box({0, 0, 14})->setEnabled(false);            // not an item at all
    box({0, 0, 16}, {}, std::make_shared<Mesh>()); // nothing to draw
    cam->cullingMask = ~(1 << 8);
    make("Empty")->addComponent<Camera>()->rect = {0, 0, 0, 0};

    build();
    EXPECT_EQ(plan.items.size(), 4u);
    ASSERT_EQ(plan.cameras.size(), 1u) << "a camera with an empty rectangle draws nothing";
    EXPECT_EQ(depths(plan.cameras[0].opaque), std::vector<float>{10});

    // A second camera that draws layer 8 sees that box, in its own pass after the first (higher depth).
    Camera* second = make("Second")->addComponent<Camera>();
    second->depth = 1;
    second->rect = {0.5f, 0, 0.5f, 1};
    build();
    ASSERT_EQ(plan.cameras.size(), 2u);
    EXPECT_EQ(plan.cameras[1].camera, second);
    EXPECT_EQ(depths(plan.cameras[1].opaque), (std::vector<float>{10, 12}));
    EXPECT_EQ(plan.cameras[1].viewport.x, 640);
    EXPECT_EQ(plan.cameras[1].viewport.width, 640);
    EXPECT_FALSE(plan.clearFrame) << "the first camera clears the whole frame itself";
    cam->depth = 2; // now the half-screen camera goes first and leaves the other half black
    build();
    EXPECT_EQ(plan.cameras[0].camera, second);
    EXPECT_TRUE(plan.clearFrame);
}

TEST_F(FramePlanTest, OpaqueGroupsGoNearestFirstGroundLastAndBlendedFarthestFirst) {
    const MaterialPtr red = Material::make(Color::red());
    box({0, 0, 30});
    box({0, 0, 6}); // the same look as the box at 30: drawn with it, the group ranked by this one
    box({0, 0, 15}, red);
    make("Ground")->addComponent<MeshRenderer>(Mesh::plane(100, 100), red)->node().setPosition({0, -2, 0});
    box({0, 0, 8}, blended(BlendMode::Transparent));
    box({0, 0, 25}, blended(BlendMode::Additive));
    box({0, 0, 12}, blended(BlendMode::Transparent));

    const CameraPass& pass = build().cameras.at(0);
    EXPECT_EQ(depths(pass.opaque), (std::vector<float>{30, 6, 15, 0}));
    ASSERT_EQ(pass.opaqueRuns.size(), 3u);
    EXPECT_EQ(pass.opaqueRuns[0].count, 2u);
    EXPECT_EQ(depths(pass.blended), (std::vector<float>{25, 12, 8}));
}

TEST_F(FramePlanTest, LookAlikesShareRunsThatSplitIntoDrawsOfThirtyTwo) {
    for (int i = 0; i < 40; ++i)
        box({float(i % 8) - 4, float(i / 8) - 2, 20});
    box({0, 0, 22}, Material::make(Color::red())); // another material
    box({1, 0, 22})->receiveShadows = false;       // another look
    box({2, 0, 22}, grey, Mesh::box({1, 2, 1}));   // another mesh

    const CameraPass& pass = build().cameras.at(0);
    std::vector<uint32_t> counts;
    int draws = 0;
    for (const DrawRun& r : pass.opaqueRuns) {
        counts.push_back(r.count);
        draws += r.draws();
    }
    std::sort(counts.begin(), counts.end());
    EXPECT_EQ(counts, (std::vector<uint32_t>{1, 1, 1, 40}));
    EXPECT_EQ(draws, 5) << "forty instances take two draws";

    // The shadow map only cares about the mesh: the cube's 42 casters are one run.
    ASSERT_TRUE(plan.shadow.on);
    std::vector<uint32_t> casterRuns;
    for (const DrawRun& r : plan.shadow.runs)
        casterRuns.push_back(r.count);
    std::sort(casterRuns.begin(), casterRuns.end());
    EXPECT_EQ(casterRuns, (std::vector<uint32_t>{1, 42}));
}

TEST_F(FramePlanTest, TheBrightestDirectionalLightIsTheKeyAndTheNearestPointLightsShade) {
    box({0, 0, 10});
    build();
    EXPECT_NEAR(plan.key.color.x, 0.9f, 1e-6f) << "no light at all: the default sun";
    EXPECT_TRUE(plan.shadow.on);

    Light* dim = light(LightType::Directional, {}, 0.5f);
    dim->node().setEulerAngles({90, 0, 0}); // straight down
    Light* bright = light(LightType::Directional, {}, 1.5f);
    bright->node().setEulerAngles({45, 0, 0});
    bright->color = Color(1, 0.5f, 0.5f);
    bright->castShadows = false;
    build();
    EXPECT_NEAR(Vec3::dot(plan.key.direction, bright->node().forward()), 1, 1e-5f);
    EXPECT_NEAR(plan.key.color.x, 1.5f, 1e-6f);
    EXPECT_NEAR(plan.key.color.y, 0.75f, 1e-6f);
    EXPECT_FALSE(plan.shadow.on) << "the key light casts no shadows";

    bright->setEnabled(false);
    build();
    EXPECT_NEAR(Vec3::dot(plan.key.direction, Vec3::down()), 1, 1e-5f);
    EXPECT_TRUE(plan.shadow.on);
    dim->setEnabled(false);
    build();
    EXPECT_EQ(plan.key.color, Vec3::zero()) << "every sun is off: no sun";
    EXPECT_FALSE(plan.shadow.on);

    for (int i = 10; i >= 1; --i)
        light(LightType::Point, {0, 0, float(i)}, 2)->color = Color(0.5f, 0.5f, 0.5f);
    const CameraPass& pass = build().cameras.at(0);
    ASSERT_EQ(pass.pointLights.size(), size_t(kMaxPointLights));
    for (int i = 0; i < kMaxPointLights; ++i)
        EXPECT_FLOAT_EQ(pass.pointLights[i].position.z, float(i + 1)) << "nearest first";
    EXPECT_FLOAT_EQ(pass.pointLights[0].color.x, 1);
}

TEST_F(FramePlanTest, ShadowMapTakesOpaqueCastersAndItsSignatureFollowsThem) {
    MeshRenderer* caster = box({0, 0, 10});
    box({2, 0, 10}, blended(BlendMode::Transparent));
    box({4, 0, 10})->castShadows = false;
    box({-2, 0, 10})->setSharedMaterial(nullptr);
    MeshRenderer* other = box({-4, 0, 10});
    other->castShadows = false;

    build();
    ASSERT_TRUE(plan.shadow.on);
    EXPECT_EQ(plan.shadow.mapSize, 2048);
    ASSERT_EQ(plan.shadow.casters.size(), 1u);
    EXPECT_EQ(plan.items[plan.shadow.casters[0]].bounds.center.x, 0);
    const uint64_t still = plan.shadow.signature;
    build();
    EXPECT_EQ(plan.shadow.signature, still) << "nothing moved: the map is kept";
    other->node().setPosition({-4, 1, 10});
    build();
    EXPECT_EQ(plan.shadow.signature, still) << "a mesh that casts no shadow does not count";
    caster->node().setPosition({0, 1, 10});
    build();
    EXPECT_NE(plan.shadow.signature, still);

    // A caster whose shadow cannot reach any view stays out of the map.
    caster->node().setPosition({0, -20, 20}); // below the view, the light carrying its shadow further down
    build();
    EXPECT_TRUE(plan.shadow.casters.empty());
}

TEST_F(FramePlanTest, OnlyItemsWithinTheShadowsReachLookUpTheMap) {
    settings.setShadowQuality(ShadowQuality::Medium);
    MeshRenderer* near = box({0, 0, 10});
    MeshRenderer* far = box({0, 0, 150}); // in view, but beyond the 80 m reach
    MeshRenderer* big = box({0, 0, 150});
    big->node().setLocalScale({10, 10, 200}); // reaches back to the camera
    near->receiveShadows = true, far->receiveShadows = true, big->receiveShadows = true;
    build();
    ASSERT_TRUE(plan.shadow.on);
    EXPECT_EQ(plan.shadow.taps, 1);
    EXPECT_FLOAT_EQ(plan.shadow.distance, 80);
    ASSERT_EQ(plan.items.size(), 3u); // in the order the renderers joined
    EXPECT_TRUE(plan.items[0].receiveShadows);
    EXPECT_FALSE(plan.items[1].receiveShadows) << "beyond the reach: drawn without the lookup";
    EXPECT_TRUE(plan.items[2].receiveShadows) << "a box reaching into the reach still receives";
    far->receiveShadows = false;
    near->node().setPosition({0, 0, 1000}); // far out of the light's map
    build();
    EXPECT_FALSE(plan.items[0].receiveShadows);

    settings.setShadowQuality(ShadowQuality::High);
    build();
    EXPECT_EQ(plan.shadow.taps, 4);
    EXPECT_EQ(plan.shadow.mapSize, 2048);
    settings.setShadowQuality(ShadowQuality::Low);
    build();
    EXPECT_EQ(plan.shadow.mapSize, 1024);
    settings.setShadowQuality(ShadowQuality::Off);
    build();
    EXPECT_FALSE(plan.shadow.on);
    EXPECT_TRUE(plan.items[0].receiveShadows) << "without shadows the flags stay as the renderers set them";
    EXPECT_FALSE(plan.items[1].receiveShadows);
}

TEST_F(FramePlanTest, EachItemIsShadedOnlyByThePointLightsThatReachIt) {
    // Lights nearest the camera first: pointLights[0] at z 5 reaches 3 m, [1] at z 20 reaches 4 m.
    light(LightType::Point, {0, 0, 20}, 1)->range = 4;
    light(LightType::Point, {0, 0, 5}, 1)->range = 3;
    box({0, 0, 7});                                    // its near face 1.5 m from the first light
    box({6, 0, 6});                                    // 5.5 m off: reached by neither
    box({0, 0, 23});                                   // 2.5 m from the second light
    box({2, 0, 12})->node().setLocalScale({1, 1, 20}); // a long box both lights reach
    box({0, 0, 22}, blended(BlendMode::Transparent));
    box({0, 0, 8.6f}); // 3.1 m: just beyond the first light's range

    const CameraPass& pass = build().cameras.at(0);
    ASSERT_EQ(pass.pointLights.size(), 2u);
    ASSERT_FLOAT_EQ(pass.pointLights[0].position.z, 5);
    ASSERT_EQ(pass.lightMasks.size(), plan.items.size());
    const PointLightMask expected[] = {0b01, 0b00, 0b10, 0b11, 0b10, 0b00};
    for (size_t i = 0; i < plan.items.size(); ++i)
        EXPECT_EQ(pass.lightMasks[i], expected[i]) << "item " << i;

    // The items share mesh and look, yet a run only holds items lit alike, and says by which lights.
    size_t drawn = 0;
    for (const DrawRun& r : pass.opaqueRuns) {
        for (uint32_t k = r.first; k < r.first + r.count; ++k)
            EXPECT_EQ(pass.lightMasks[pass.opaque[k]], r.lights) << "run at " << r.first;
        drawn += r.count;
    }
    EXPECT_EQ(drawn, 5u);
    EXPECT_EQ(pass.opaqueRuns.size(), 4u) << "unlit ones together, then one run per mask";
}
