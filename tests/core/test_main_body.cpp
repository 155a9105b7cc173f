#include "core/main_body_setting.hpp"
#include "core/stabilizer.hpp"
#include "core/tank_messages.hpp"
#include "platform/core/class_builder.hpp"
#include "platform/physics/physics.hpp"
#include "platform/render/camera.hpp"
#include "platform/render/mesh.hpp"
#include "platform/render/mesh_renderer.hpp"
#include "platform/render/render_system.hpp"
#include "tests/test_support.hpp"
#include <gtest/gtest.h>

using namespace eng;
using testing_support::EngineTest;

namespace {
class Body_Probe : public ComponentOf<Body_Probe> {
public:
    static void describe(ClassBuilder<Body_Probe>& c) {
        c.message<&Body_Probe::Get_MainBody_Object>("Get_MainBody_Object");
    }
    void Get_MainBody_Object(Node* n) { body = n; }
    Node* body = nullptr;
};
} // namespace

// A tank whose main body stands still (kinematic) at the origin with a box from y 0 to 2 and a mesh, a
// camera 100 in front of it looking at it, and the physics world and the visibility pass.
struct MainBody : EngineTest {
    Node* root = nullptr;
    Node* body = nullptr;
    RigidBody* rb = nullptr;
    MainBody_Setting_CS* setting = nullptr;
    Node* camera = nullptr;

    void SetUp() override {
        EngineTest::SetUp();
        engine->addSubsystem(std::make_unique<PhysicsWorld>());
        engine->addSubsystem(std::make_unique<RenderSystem>(false));
        root = make("Tank");
        body = make("MainBody", root);
        rb = body->addComponent<RigidBody>();
        rb->setIsKinematic(true);
        auto* box = body->addComponent<BoxCollider>();
        box->setCenter({0, 1, 0});
        box->setSize({3, 2, 5});
        body->addComponent<MeshRenderer>(Mesh::box({3, 2, 5}), nullptr);
        setting = body->addComponent<MainBody_Setting_CS>();
        camera = make("Camera");
        camera->setPosition({0, 1.5f, -100});
        camera->addComponent<Camera>();
    }
    Node* wall(float z) {
        Node* w = make("Wall");
        w->setPosition({0, 1.5f, z});
        w->addComponent<BoxCollider>()->setSize({20, 20, 0.5f});
        return w;
    }
    void lookAway() { camera->setEulerAngles({0, 180, 0}); }
    void lookBack() { camera->setEulerAngles({0, 0, 0}); }
};

TEST_F(MainBody, FirstFrameSetsTheKitLayerRulesSolverCountAndIntroducesTheBody) {
    Node* child = make("Child", body);
    auto* probe = child->addComponent<Body_Probe>();
    engine->frame();
    EXPECT_EQ(probe->body, body);
    EXPECT_EQ(rb->solverIterations(), 14);
    EXPECT_EQ(setting->This_Root_Transform.get(), root);
    for (int l = 0; l <= 11; ++l) {
        EXPECT_TRUE(Physics::getIgnoreLayerCollision(10, l)) << l;
        EXPECT_EQ(Physics::getIgnoreLayerCollision(9, l), l >= 9) << l;
        EXPECT_EQ(Physics::getIgnoreLayerCollision(11, l), l == 9 || l == 10) << l;
    }
    EXPECT_FALSE(Physics::getIgnoreLayerCollision(10, 12));
}

TEST_F(MainBody, WithoutEasyCullingTheTankIsVisibleExactlyWhileTheMeshIsReported) {
    setting->Easy_Culling_Flag = false;
    wall(-40); // no rays are cast, so even a far blocker does not hide it
    engine->runFrames(2);
    EXPECT_TRUE(setting->Visible_Flag);
    EXPECT_FALSE(setting->Work_Flag);
    lookAway();
    engine->runFrames(2);
    EXPECT_FALSE(setting->Visible_Flag);
    lookBack();
    engine->runFrames(2);
    EXPECT_TRUE(setting->Visible_Flag);
}

TEST_F(MainBody, VisibilityRayCountsOwnTankAndBlockersNearerThanTheIgnoreDistance) {
    struct Case {
        float wallZ; // 0: no wall
        bool visible;
    };
    // The camera stands 100 in front; a wall at z -40 is 60 away from it, at z -60 it is 40 away.
    for (const Case c : {Case{0, true}, Case{-40, false}, Case{-60, true}}) {
        Node* w = c.wallZ != 0 ? wall(c.wallZ) : nullptr;
        engine->runFrames(3);
        EXPECT_TRUE(setting->Work_Flag);
        EXPECT_EQ(setting->Visible_Flag, c.visible) << "wall at " << c.wallZ;
        if (w) DestroyNow(w);
    }
    // Out of every camera's view: both flags drop, and no ray brings them back.
    lookAway();
    engine->runFrames(3);
    EXPECT_FALSE(setting->Visible_Flag);
    EXPECT_FALSE(setting->Work_Flag);
}

TEST_F(MainBody, VisibilityRayHitsNothingWhenTheCameraLooksPastTheAimPoint) {
    // A ray that misses everything does not count, even with the mesh in view.
    setting->AI_Upper_Offset = 10;
    engine->runFrames(3);
    EXPECT_TRUE(setting->Work_Flag);
    EXPECT_FALSE(setting->Visible_Flag);
}

TEST_F(MainBody, SoftLandingHoldsDragAndRotationForItsTimeThenRestores) {
    rb->setIsKinematic(false);
    rb->setDrag(0.3f);
    setting->Soft_Landing_Flag = true;
    engine->frame();
    EXPECT_FLOAT_EQ(rb->drag(), 20);
    EXPECT_EQ(rb->constraints(), kFreezeRotation);
    engine->runSeconds(1.4f);
    EXPECT_FLOAT_EQ(rb->drag(), 20);
    EXPECT_EQ(rb->constraints(), kFreezeRotation);
    engine->runSeconds(0.2f);
    EXPECT_FLOAT_EQ(rb->drag(), 0.3f);
    EXPECT_EQ(rb->constraints(), kFreezeNone);
}

TEST_F(MainBody, StabilizerHoldsATrackPieceAtItsSidewaysPlaceAndTilt) {
    Node* gear = make("Track", body);
    gear->setLocalEulerAngles({0, 0, 90});
    Node* piece = make("TrackBelt_L_1", gear);
    piece->setLocalPosition({5, 0.8f, 1}); // above the hull, clear of its box
    piece->setLocalEulerAngles({10, 0, 5});
    auto* prb = piece->addComponent<RigidBody>();
    prb->setMass(5);
    piece->addComponent<BoxCollider>()->setSize({0.1f, 0.6f, 0.2f});
    auto* st = piece->addComponent<Stabilizer_CS>();
    st->Track_Flag = true;
    engine->frame();
    EXPECT_TRUE(st->Direction);

    for (int i = 0; i < 30; ++i) {
        // Knock it sideways and tilt it; the simulation carries it on before the next frame.
        prb->addForce({3, 2, 1}, ForceMode::VelocityChange);
        prb->addTorque({4, 3, -5}, ForceMode::VelocityChange);
        engine->frame();
        Vec3 e = piece->localEulerAngles();
        ASSERT_NEAR(piece->localPosition().y, 0.8f, 1e-4f) << "frame " << i;
        ASSERT_NEAR(e.x, 10, 0.01f) << "frame " << i;
        ASSERT_NEAR(e.z, 5, 0.01f) << "frame " << i;
    }

    st->Adjust_Mass(0);
    EXPECT_FLOAT_EQ(prb->mass(), 5);
    st->Adjust_Mass(1);
    st->Adjust_Mass(1);
    EXPECT_FLOAT_EQ(prb->mass(), 7);
    st->Reset_Mass();
    EXPECT_FLOAT_EQ(prb->mass(), 5);
    EXPECT_EQ(st->Increased_Mass, 0);
}
