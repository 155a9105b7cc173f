#include "cameras/gun_camera.hpp"
#include "content/hud.hpp"
#include "controls/free_area_drag.hpp"
#include "controls/game_manager.hpp"
#include "controls/tank_joystick.hpp"
#include "controls/turret_turning.hpp"
#include "platform/input/input.hpp"
#include "platform/render/camera.hpp"
#include "platform/ui/canvas.hpp"
#include "platform/ui/ui_button.hpp"
#include "platform/ui/ui_image.hpp"
#include "platform/ui/ui_rect.hpp"
#include "platform/ui/ui_system.hpp"
#include "tests/test_support.hpp"
#include <gtest/gtest.h>
#include <memory>

using namespace eng;
using testing_support::EngineTest;

// The touch controls of a play scene on the default 1280 x 720 screen, and the free-area drag among them.
struct FreeAreaDrag : EngineTest {
    Free_Area_Drag* drag = nullptr;
    Node* swipe = nullptr;
    Tank_Joystick* stick = nullptr;
    Game_Manager* gm = nullptr;

    void SetUp() override {
        EngineTest::SetUp();
        engine->addSubsystem(std::make_unique<UiSystem>());
        stick = content::addTouchJoystick(*engine);
        gm = make("Game_Manager")->addComponent<Game_Manager>();
        swipe = make("Swipe");
        swipe->addComponent<SmoothMoveSwipe>()->anyFinger = true;
        Node* canvas = make("Canvas");
        canvas->addComponent<Canvas>();
        Node* button = make("Button", canvas);
        button->addComponent<UiRect>(UiRect::placed({0, 0}, {100, 600}, {80, 80}, {0, 0}));
        button->addComponent<UiImage>();
        button->addComponent<UiButton>();
        drag = make("Drag")->addComponent<Free_Area_Drag>();
        engine->frame();
    }
    void touch(int finger, TouchPhase phase, Vec2 p) {
        engine->input().touchEvent(finger, phase, p);
        engine->frame();
    }
};

TEST_F(FreeAreaDrag, FingersOnAControlNeverDrag) {
    struct Case {
        const char* what;
        Vec2 at;
        bool free;
    };
    const Case cases[] = {
        {"knob", {144, 146}, false},
        {"stick's travel, off the knob", {10, 10}, false},
        {"fire button", gm->MobiletouchPosition.center(), false},
        {"aim button", gm->aimTouchPosition.center(), false},
        {"turret swipe area", {640, 400}, false},
        {"canvas button", {140, 640}, false},
        {"above the aim button", {1150, 600}, true},
        {"between stick and fire button", {600, 100}, true},
    };
    for (const Case& c : cases)
        EXPECT_EQ(drag->isFree(c.at), c.free) << c.what;
    swipe->setActive(false); // the swipe switched off: its area is free
    EXPECT_TRUE(drag->isFree({640, 400}));
}

TEST_F(FreeAreaDrag, OrbitDragInShortSideFractionsThenAimDragInDegrees) {
    touch(3, TouchPhase::Began, {1150, 600});
    EXPECT_TRUE(Free_Area_Drag_Link::orbitHeld);
    touch(3, TouchPhase::Moved, {1078, 636});
    EXPECT_NEAR(Free_Area_Drag_Link::orbit.x, -0.1f, 1e-5f);
    EXPECT_NEAR(Free_Area_Drag_Link::orbit.y, 0.05f, 1e-5f);
    engine->frame(); // held still
    EXPECT_EQ(Free_Area_Drag_Link::orbit, Vec2{});
    EXPECT_TRUE(Free_Area_Drag_Link::orbitHeld);

    // With the sight on, the same finger aims: its movement in degrees of the sight's view (30 over 720 px).
    Node* sight = make("Sight");
    auto* cam = sight->addComponent<Camera>();
    cam->fieldOfView = 30;
    Gun_Camera_CS::This_Camera = cam;
    Gun_Camera_CS::Camera_Flag = true;
    touch(3, TouchPhase::Moved, {1102, 612});
    EXPECT_NEAR(Free_Area_Drag_Link::aim.x, 1, 1e-4f);
    EXPECT_NEAR(Free_Area_Drag_Link::aim.y, -1, 1e-4f);
    EXPECT_EQ(Free_Area_Drag_Link::orbit, Vec2{});
    EXPECT_FALSE(Free_Area_Drag_Link::orbitHeld);

    touch(3, TouchPhase::Ended, {1102, 612});
    engine->frame();
    EXPECT_EQ(Free_Area_Drag_Link::aim, Vec2{});
    EXPECT_EQ(drag->fingerId, -1);
}

// A finger that went down on the stick drives; sliding into the free area does not make it a drag, and a
// second finger in the free area drags beside it.
TEST_F(FreeAreaDrag, OnlyFingersThatGoDownInTheFreeAreaDrag) {
    touch(0, TouchPhase::Began, {144, 146});
    touch(0, TouchPhase::Moved, {600, 120});
    EXPECT_EQ(drag->fingerId, -1);
    touch(1, TouchPhase::Began, {600, 100});
    touch(1, TouchPhase::Moved, {672, 100});
    EXPECT_EQ(drag->fingerId, 1);
    EXPECT_NEAR(Free_Area_Drag_Link::orbit.x, 0.1f, 1e-5f);
    drag->node().setActive(false); // the link is cleared when the drag goes away
    EXPECT_FALSE(Free_Area_Drag_Link::orbitHeld);
}
