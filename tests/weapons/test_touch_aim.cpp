#include "core/hud_links.hpp"
#include "platform/math/mathf.hpp"
#include "platform/render/camera.hpp"
#include "tests/weapons/weapons_fixture.hpp"
#include <gtest/gtest.h>

using namespace eng;
using weapons_test::TankWeapons;

namespace {
float yawOf(const Node* n) {
    return mathf::deltaAngle(0, n->localEulerAngles().y);
}
} // namespace

// In the touch scheme a drag over the gun sight (its degrees in Free_Area_Drag_Link::aim) turns the turret
// and raises the gun by as much, at their own motor speeds and within their limits.
struct TouchAim : TankWeapons {
    void drag(Vec2 degrees) {
        Free_Area_Drag_Link::aim = degrees;
        engine->frame();
        Free_Area_Drag_Link::aim = {};
    }
};

TEST_F(TouchAim, SightDragTurnsAndElevatesAtMotorSpeed) {
    start(5);
    drag({6, 2});                               // right 6, up 2
    engine->runFrames(23);                      // 0.4 s in all
    EXPECT_NEAR(yawOf(turretBase), 4, 1e-2f);   // 10 degrees per second: still turning
    EXPECT_NEAR(gun->Current_Angle, -2, 1e-3f); // 5 per second: there
    engine->runFrames(30);
    EXPECT_NEAR(yawOf(turretBase), 6, 1e-3f);
    EXPECT_NEAR(cannonBase->localEulerAngles().x, 358, 1e-2f);

    drag({-1, -50}); // far below the gun's depression
    engine->runSeconds(3);
    EXPECT_NEAR(yawOf(turretBase), 5, 1e-3f);
    EXPECT_FLOAT_EQ(gun->Current_Angle, gun->Max_Depression);
}

TEST_F(TouchAim, OnlyTheTouchSchemeAimsByDrag) {
    start(4);
    drag({6, 2});
    engine->runSeconds(1);
    EXPECT_NEAR(yawOf(turretBase), 0, 1e-4f);
    EXPECT_FLOAT_EQ(gun->Current_Angle, 0);
}

// A hand turner (turretRotate) may have turned the turret base; a drag goes on from where it stands.
TEST_F(TouchAim, DragContinuesFromAHandTurnedTurret) {
    start(5);
    turretBase->setLocalEulerAngles({0, 30, 0});
    drag({5, 0});
    engine->runSeconds(1);
    EXPECT_NEAR(yawOf(turretBase), 35, 1e-3f);
}

// Left shift in the pointer schemes: the aim point is what lies under the pointer in the view shown, so the
// turret and gun follow the pointer rather than the world's origin.
TEST_F(TouchAim, FreeAimFollowsThePointer) {
    Node* view = make("View");
    view->setPosition({0, 4, -6});
    auto* cam = view->addComponent<Camera>();
    start(5);
    root->broadcast(tank::msg::Get_Main_Camera, static_cast<Component*>(cam));
    Node* wall = target({6, 2.8f, 40}, "Wall");
    wall->addComponent<BoxCollider>()->setSize({4, 4, 1});
    const Vec3 onScreen = cam->worldToScreenPoint({6, 2.8f, 39.5f});
    engine->input().mouseMove({onScreen.x, onScreen.y});
    key("left shift", true);
    engine->frame();
    key("left shift", false);
    engine->runSeconds(3);
    ASSERT_TRUE(turret->Free_Aim_Flag);
    EXPECT_LT(Vec3::distance(turret->Target_Pos, {6, 2.8f, 39.5f}), 0.05f);
    EXPECT_NEAR(yawOf(turretBase), std::atan2(6.0f, 39.5f) * mathf::kRad2Deg, 0.3f);
    EXPECT_LT(std::fabs(gun->Current_Angle), 1); // the wall stands level with the gun: no dive

    // Over empty sky the aim point lies far along the pointer's line.
    engine->input().mouseMove({640, 700});
    engine->frame();
    const Ray ray = cam->screenPointToRay(Vec2{640, 700});
    EXPECT_LT(Vec3::distance(turret->Target_Pos, ray.getPoint(Turret_Horizontal_CS::kFreeAimRange)), 0.1f);
}
