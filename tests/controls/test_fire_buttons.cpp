#include "cameras/gun_camera.hpp"
#include "content/turret_assembly.hpp"
#include "controls/game_manager.hpp"
#include "controls/scope.hpp"
#include "core/tank_id_control.hpp"
#include "platform/input/input.hpp"
#include "platform/physics/physics.hpp"
#include "platform/render/camera.hpp"
#include "platform/ui/canvas.hpp"
#include "platform/ui/ui_slider.hpp"
#include "tests/test_support.hpp"
#include "weapons/cannon_fire.hpp"
#include <gtest/gtest.h>
#include <memory>

using namespace eng;
using testing_support::EngineTest;

// The touch controls over a turreted tank (touch joystick scheme) that stands still: the Game_Manager,
// the reload bar "Slider" and the zoom slider.
struct FireButtons : EngineTest {
    Node* root = nullptr;
    content::TurretParts turret;
    content::GunSightRig sight;
    Game_Manager* gm = nullptr;
    UiSlider* bar = nullptr;
    UiSlider* zoom = nullptr;
    Node* meter = nullptr;

    void SetUp() override {
        EngineTest::SetUp();
        engine->addSubsystem(std::make_unique<PhysicsWorld>());
        Physics::setGravity({0, 0, 0}); // the shells fly straight, so their speed reads exactly
    }

    void build(bool withBar = true) {
        root = make("Tank");
        auto* card = root->addComponent<Tank_ID_Control_CS>();
        card->Input_Type = 5;
        Node* body = make("MainBody", root);
        body->setLocalPosition({0, 1, 0});
        auto* rb = body->addComponent<RigidBody>();
        rb->setIsKinematic(true);
        body->addComponent<BoxCollider>()->setSize({3, 1, 6});
        turret = content::addMediumTurret(*root);
        sight = content::addGunSight(*root);

        Node* canvas = make("Canvas");
        canvas->addComponent<Canvas>();
        if (withBar) {
            bar = make("Slider", canvas)->addComponent<UiSlider>();
            bar->setValue(1);
        }
        Node* zoomNode = make("Zoom", canvas);
        zoom = zoomNode->addComponent<UiSlider>();
        zoom->minValue = 1;
        zoom->maxValue = 4;
        zoom->setValue(1);
        zoomNode->setActive(false);
        meter = make("dMeter", canvas);
        gm = make("Game_Manager")->addComponent<Game_Manager>();
        gm->scroll = zoomNode;
        gm->dMeter = meter;
        engine->frame(); // first frame: settings, turret assembly, button set-up
    }

    Vec2 fireCentre() const { return gm->MobiletouchPosition.center(); }
    Vec2 aimCentre() const { return gm->aimTouchPosition.center(); }
    void down(Vec2 p, int finger = 0) { engine->input().touchEvent(finger, TouchPhase::Began, p); }
    void up(Vec2 p, int finger = 0) { engine->input().touchEvent(finger, TouchPhase::Ended, p); }
    // A finger down in one frame and up in the next.
    void tap(Vec2 p) {
        down(p);
        engine->frame();
        up(p);
        engine->frame();
    }
    std::vector<Node*> shells() const {
        std::vector<Node*> out;
        for (const auto& r : engine->roots())
            if (r->name() == "Bullet_AP" && !r->going()) out.push_back(r.get());
        return out;
    }
    // Runs until the game clock reaches `t` seconds.
    void runUntil(float t) {
        while (Time::time() + 1e-4f < t)
            engine->frame();
    }
};

TEST_F(FireButtons, TouchOnTheFireButtonFiresOneShellFromTheMuzzle) {
    build();
    ASSERT_TRUE(Game_Manager::reloadTime);
    ASSERT_TRUE(gm->isMobiletouchPosition);
    // At 16:9 a side of 0.15 W would reach 12 px into the aim button: the fire button ends below it.
    EXPECT_EQ(gm->MobiletouchPosition, Rect(0.78f * 1280, 0.05f * 720, 180, 180));
    EXPECT_EQ(gm->aimTouchPosition, Rect(0.87f * 1280, 0.3f * 720, 0.11f * 1280, 0.11f * 1280));

    const Vec3 muzzle = turret.muzzle->position(), ahead = turret.muzzle->forward();
    down(fireCentre());
    engine->frame();
    EXPECT_NEAR(bar->value(), 0.57f / 60, 1e-6f); // emptied, and one frame of refill
    for (int i = 0; i < 2 && shells().empty(); ++i)
        engine->frame();
    ASSERT_EQ(shells().size(), 1u);
    EXPECT_FALSE(Game_Manager::fireLink);
    Node* shell = shells()[0];
    EXPECT_LT(Vec3::distance(shell->position(), muzzle + ahead * 0.5f), 1e-3f);

    engine->frame(); // the muzzle velocity is given in the next physics step
    const Vec3 v = shell->getComponent<RigidBody>()->velocity();
    EXPECT_NEAR(v.magnitude(), 250, 1);
    EXPECT_LT(Vec3::angle(v, ahead), 0.1f);

    // The finger stays down, then lifts: no second shot.
    engine->runFrames(10);
    up(fireCentre());
    engine->runFrames(10);
    EXPECT_EQ(shells().size(), 1u);
}

TEST_F(FireButtons, NextShotOnlyAfterTheBarRefillsAndTheGunReloads) {
    build();
    tap(fireCentre());
    ASSERT_EQ(shells().size(), 1u);
    const float shotAt = Time::time();

    // The bar refills at 0.57 per second and is full from 0.9 on (about 95 frames).
    runUntil(shotAt + 1.0f);
    EXPECT_FALSE(gm->isMobiletouchPosition);
    tap(fireCentre()); // refilling: ignored
    EXPECT_EQ(shells().size(), 1u);
    while (gm->reloadCannon)
        engine->frame();
    EXPECT_FLOAT_EQ(bar->value(), 1);
    EXPECT_NEAR(Time::time() - shotAt, 0.9f / 0.57f, 0.05f);

    runUntil(shotAt + 1.8f); // bar full, gun still reloading (2 s)
    tap(fireCentre());
    EXPECT_EQ(shells().size(), 1u);
    EXPECT_FLOAT_EQ(bar->value(), 1);

    runUntil(shotAt + 2.1f);
    tap(fireCentre());
    EXPECT_EQ(shells().size(), 2u);
}

TEST_F(FireButtons, OnlyFingersThatGoDownOnTheButtonFire) {
    build();
    // Two fingers down together on the button: one order, one shell.
    down(fireCentre(), 0);
    down(fireCentre() + Vec2{10, 10}, 1);
    engine->runFrames(3);
    EXPECT_EQ(shells().size(), 1u);
    up(fireCentre(), 0);
    up(fireCentre(), 1);
    engine->runFrames(200); // reloaded and refilled

    // A finger that lands beside the button and slides onto it never fires.
    const Vec2 beside = fireCentre() - Vec2{gm->MobiletouchPosition.width, 0};
    down(beside);
    engine->frame();
    engine->input().touchEvent(0, TouchPhase::Moved, fireCentre());
    engine->runFrames(3);
    EXPECT_EQ(shells().size(), 1u);
}

TEST_F(FireButtons, AimButtonTogglesTheSightAndShowsTheZoomSlider) {
    build();
    Camera* cam = sight.camera->getComponent<Camera>();
    tap(aimCentre());
    EXPECT_TRUE(Gun_Camera_CS::Camera_Flag);
    EXPECT_TRUE(cam->enabled());
    EXPECT_TRUE(gm->scroll->activeSelf());
    EXPECT_TRUE(meter->activeSelf());

    tap(aimCentre());
    EXPECT_FALSE(Gun_Camera_CS::Camera_Flag);
    EXPECT_FALSE(cam->enabled());
    EXPECT_FALSE(meter->activeSelf());
    EXPECT_TRUE(gm->scroll->activeSelf()); // the zoom slider stays once shown
}

// The zoom slider's steps set the sight's field of view and far clip every frame of the sight view; other
// values leave the last setting.
TEST_F(FireButtons, ZoomSliderStepsDriveTheSight) {
    struct Case {
        float value;
        float fov;
        float farClip;
    };
    const Case cases[] = {{1, 30, 350}, {2, 25, 400}, {3, 20, 500}, {4, 10, 800}};
    build();
    Camera* cam = sight.camera->getComponent<Camera>();
    tap(aimCentre());
    ASSERT_TRUE(Gun_Camera_CS::Camera_Flag);
    for (const Case& c : cases) {
        zoom->setValue(c.value);
        cam->fieldOfView = 45; // any other change is overridden in the next frame
        engine->frame();
        EXPECT_FLOAT_EQ(cam->fieldOfView, c.fov) << c.value;
        EXPECT_FLOAT_EQ(cam->farClip, c.farClip) << c.value;
    }
    zoom->setValue(2.5f);
    engine->frame();
    EXPECT_FLOAT_EQ(cam->fieldOfView, 10);

    // With the sight off the slider does nothing.
    tap(aimCentre());
    zoom->setValue(1);
    engine->frame();
    EXPECT_FLOAT_EQ(cam->fieldOfView, 10);
}

TEST_F(FireButtons, WithoutAReloadBarTheButtonStillReloads) {
    build(false);
    EXPECT_TRUE(log->contains("finds no node 'Slider'"));
    tap(fireCentre());
    EXPECT_EQ(shells().size(), 1u);
    engine->runFrames(150); // 2.5 s
    EXPECT_TRUE(gm->isMobiletouchPosition);
    tap(fireCentre());
    EXPECT_EQ(shells().size(), 2u);
}

// The scope: its camera and reticle show from value 3 up, with a field of view from the table; below 2 they
// are hidden; 2 itself changes nothing.
TEST_F(FireButtons, ScopeFollowsItsSlider) {
    struct Case {
        float value;
        bool shown;
        float fov;
    };
    const Case cases[] = {{3, true, 30}, {4, true, 29},  {5, true, 27},    {16, true, 16},
                          {30, true, 2}, {2, false, 60}, {1.5f, false, 60}};
    for (const Case& c : cases) {
        SetUp();
        Node* scopeCam = make("Scope_Camera");
        scopeCam->addComponent<Camera>()->fieldOfView = 60;
        scopeCam->setActive(false);
        Node* reticle = make("Reticle");
        reticle->setActive(false);
        Node* gun = make("Gun_Camera");
        gun->setTag("abc");
        auto* gunCam = gun->addComponent<Camera>();
        gunCam->setEnabled(false);
        Node* canvas = make("Canvas");
        canvas->addComponent<Canvas>();
        auto* slider = make("Scope_Slider", canvas)->addComponent<UiSlider>();
        slider->maxValue = 30;
        auto* scope = make("Scope")->addComponent<Scope>();
        scope->ScopeCamera = scopeCam;
        scope->scopereticle = reticle;
        scope->ScopeSlider = slider;
        engine->frame();
        slider->setValue(c.value);
        EXPECT_EQ(scopeCam->activeSelf(), c.shown) << c.value;
        EXPECT_EQ(reticle->activeSelf(), c.shown) << c.value;
        EXPECT_EQ(gunCam->enabled(), c.shown) << c.value;
        EXPECT_FLOAT_EQ(scopeCam->getComponent<Camera>()->fieldOfView, c.fov) << c.value;
        if (c.value == 1.5f) { // from shown to hidden
            slider->setValue(10);
            slider->setValue(1.5f);
            EXPECT_FALSE(scopeCam->activeSelf());
            EXPECT_FALSE(reticle->activeSelf());
        }
        TearDown();
    }
}
