/*
 * Exercises the gun sight of a tank together with what must follow it: the orbit camera, the audio
 * listeners, the crosshair and the head lamp. Tests build tanks from the content helpers, run a
 * first frame so the parts find each other, then feed keys, axes, wheel turns or messages and step
 * again. Mode 2 is the sight view and mode 0 the orbit view. This_Camera, Camera_Flag and
 * cameraLink are static and shared between tanks, so several tests check which tank owns them
 * after a change of operated tank.
 */
#include "cameras/camera_distance.hpp"
#include "cameras/crosshair.hpp"
#include "cameras/gun_camera.hpp"
#include "cameras/light_control.hpp"
#include "content/hud.hpp"
#include "content/turret_assembly.hpp"
#include "controls/game_manager.hpp"
#include "core/tank_id_control.hpp"
#include "core/tank_messages.hpp"
#include "platform/audio/audio_listener.hpp"
#include "platform/input/input.hpp"
#include "platform/render/camera.hpp"
#include "platform/render/light.hpp"
#include "platform/ui/screen_texture.hpp"
#include "tests/test_support.hpp"
#include <algorithm>
#include <cmath>
#include <functional>
#include <gtest/gtest.h>

using namespace eng;
using testing_support::EngineTest;

// A light tank tree (no physics): identity card, main body, an assembled turret base and cannon base, the
// orbit rig, the gun sight with its crosshair, and a head lamp.
struct SightTank {
    Node* root = nullptr;
    Node* turretBase = nullptr;
    content::OrbitCameraRig orbit;
    content::GunSightRig sight;
    Light_Control_CS* lamp = nullptr;

    Camera* gunCam() const { return sight.camera->getComponent<Camera>(); }
    AudioListener* gunEar() const { return sight.camera->getComponent<AudioListener>(); }
    Camera* orbitCam() const { return orbit.camera->getComponent<Camera>(); }
    AudioListener* orbitEar() const { return orbit.camera->getComponent<AudioListener>(); }
    // Dereferences the sight's component, so it must not be called once the turret linkage has
    // destroyed the sight's node.
    Gun_Camera_CS& gun() const { return *sight.gunCamera; }
};

struct GunCamera : EngineTest {
    // Runs no frame, so a test can build several tanks and let them all go through their first
    // frame together.
    SightTank build(const std::string& name, int id, int inputType) {
        SightTank t;
        t.root = make(name);
        auto* card = t.root->addComponent<Tank_ID_Control_CS>();
        card->Tank_ID = id;
        card->Input_Type = inputType;
        Node* body = make("MainBody", t.root);
        t.turretBase = make("Turret_Base", make("Turret", body));
        t.turretBase->setLocalPosition({0, 1.5f, 0});
        make("Cannon_Base", t.turretBase)->setLocalPosition({0, 0.4f, 1.3f});
        t.orbit = content::addOrbitCamera(*t.root);
        t.sight = content::addGunSight(*t.root);
        t.lamp = content::addHeadLamp(*t.root);
        return t;
    }
    // The tank gets ID 1, which is the one operated from the start, so its sight answers input
    // without a call to operate.
    SightTank start(int inputType) {
        SightTank t = build("Tank", 1, inputType);
        engine->frame(); // first frame: settings, Get_Main_Camera, Get_Gun_Camera
        return t;
    }
    void key(const char* name, bool down) { engine->input().keyEvent(keyFromName(name), down); }
    // The release gets a frame of its own, so a second press of the same key is seen as a new
    // press.
    void press(const char* name) {
        key(name, true);
        engine->frame();
        key(name, false);
        engine->frame();
    }
    // Sends the message straight to each root, in list order. Its effects are there on return, so
    // callers check them without running a frame.
    static void operate(std::initializer_list<SightTank*> tanks, int current) {
        for (SightTank* t : tanks)
            t->root->broadcast(tank::msg::Receive_Current_ID, current);
    }
};

TEST_F(GunCamera, SetsUpSwitchedOffAndAnnouncesItself) {
    SightTank t = start(0);
    Camera* cam = t.gunCam();
    EXPECT_FALSE(cam->enabled());
    EXPECT_FLOAT_EQ(cam->depth, 1);
    // Every layer is drawn except layer 5.
    EXPECT_EQ(cam->cullingMask, ~(1 << 5));
    EXPECT_FALSE(t.gunEar()->enabled());
    // The sight must not carry the main camera tag while off. The tag changes to MainCamera on
    // entering the sight view and to Untagged on leaving it, so this first value is seen only
    // before the first switch.
    EXPECT_TRUE(t.sight.camera->compareTag("abc"));
    EXPECT_EQ(Gun_Camera_CS::This_Camera.get(), cam);
    EXPECT_FALSE(Gun_Camera_CS::Camera_Flag);
    EXPECT_EQ(t.sight.crossHair->Gun_Camera.get(), cam);
    EXPECT_EQ(Camera::main(), t.orbitCam());
}

TEST_F(GunCamera, EachSwitchTogglesBetweenSightAndOrbitView) {
    SightTank t = start(0);
    press("q");
    EXPECT_EQ(t.gun().Mode, 2);
    EXPECT_TRUE(Gun_Camera_CS::Camera_Flag);
    EXPECT_TRUE(t.gunCam()->enabled());
    EXPECT_TRUE(t.gunEar()->enabled());
    // The sight takes the full screen on entering, whatever rectangle it had before.
    EXPECT_EQ(t.gunCam()->rect, Rect(0, 0, 1, 1));
    EXPECT_TRUE(t.sight.camera->compareTag("MainCamera"));
    EXPECT_EQ(Camera::main(), t.gunCam());
    EXPECT_FALSE(t.orbitCam()->enabled()); // Change_Camera_Mode 2 reached the orbit camera
    EXPECT_FALSE(t.orbitEar()->enabled());

    press("q");
    EXPECT_EQ(t.gun().Mode, 0);
    EXPECT_FALSE(Gun_Camera_CS::Camera_Flag);
    EXPECT_FALSE(t.gunCam()->enabled());
    EXPECT_FALSE(t.gunEar()->enabled());
    EXPECT_TRUE(t.sight.camera->compareTag("Untagged"));
    EXPECT_TRUE(t.orbitCam()->enabled());
    EXPECT_TRUE(t.orbitEar()->enabled());
    EXPECT_EQ(Camera::main(), t.orbitCam());
}

TEST_F(GunCamera, ZoomsByTenPercentStepsWithinItsLimits) {
    SightTank t = start(0);
    press("q");
    t.gunCam()->fieldOfView = 30;
    key("c", true);
    engine->input().axisEvent("Horizontal", 1);
    engine->runFrames(5);
    // Each frame takes a tenth off the current value, not off the first one: 30, 27, 24.3 and so
    // on, down to 17.7 after five frames.
    EXPECT_NEAR(t.gunCam()->fieldOfView, 30 * std::pow(0.9f, 5), 1e-3f); // about 17.7

    // Starts close to the limit so that a single step, 48 x 1.1, passes it.
    t.gunCam()->fieldOfView = 48;
    engine->input().axisEvent("Horizontal", -1);
    engine->frame();
    EXPECT_FLOAT_EQ(t.gunCam()->fieldOfView, 50); // 52.8, held at the limit
}

TEST_F(GunCamera, TiltsDownToNinetyAndNeverAboveLevel) {
    SightTank t = start(0);
    press("q");
    key("c", true);
    engine->input().axisEvent("Vertical", 1); // tilt input +0.05 per frame: already at the top
    engine->runFrames(3);
    // Input against the stop must not pile up. If it did, three frames would leave -0.15, and the
    // four downward frames below would reach only 0.05 instead of 0.2.
    EXPECT_FLOAT_EQ(t.gun().Angle, 0);
    engine->input().axisEvent("Vertical", -1);
    engine->runFrames(4);
    EXPECT_NEAR(t.gun().Angle, 0.2f, 1e-5f);
    EXPECT_NEAR(Quat::angle(t.sight.camera->localRotation(), Quat::euler(0.2f, 0, 0)), 0, 1e-3f);
    // The axis is still held down, so one more step gives 89.98 + 0.05 = 90.03, which is cut to
    // 90.
    t.gun().Angle = 89.98f;
    engine->frame();
    EXPECT_FLOAT_EQ(t.gun().Angle, 90);
}

// Feeds the inputs that zoom and tilt in the tests above, but without pressing q first, so the
// mode is still 0.
TEST_F(GunCamera, SightKeysAndWheelDoNothingOutsideTheSightView) {
    SightTank t = start(0);
    const float fov = t.gunCam()->fieldOfView;
    key("c", true);
    engine->input().axisEvent("Horizontal", 1);
    engine->input().axisEvent("Vertical", -1);
    engine->runFrames(3);
    EXPECT_FLOAT_EQ(t.gunCam()->fieldOfView, fov);
    EXPECT_FLOAT_EQ(t.gun().Angle, 0);
}

// The pointer schemes: the wheel zooms (x20), or tilts with "f" held; nothing while the right button is held.
TEST_F(GunCamera, PointerSchemesZoomAndTiltWithTheWheel) {
    // Each case names the field of view and tilt left after one frame of its input, starting from
    // 30 and 0. A value equal to its start means the input must have no effect on it.
    struct Case {
        const char* what;
        std::function<void(InputSystem&)> input;
        float fov;
        float angle;
    };
    const Case cases[] = {
        {"wheel in", [](InputSystem& in) { in.mouseScroll(0.1f); }, 27, 0},
        {"wheel out", [](InputSystem& in) { in.mouseScroll(-0.1f); }, 33, 0},
        {"f + wheel back tilts down",
         [](InputSystem& in) {
             in.keyEvent(keyFromName("f"), true);
             // The wheel value becomes -2 x 20 = -40, and at 0.05 degrees per unit, as with the
             // axis, that tilts the sight down by 2 degrees. The zoom has to stay at 30.
             in.mouseScroll(-2);
         },
         30, 2},
        {"right button held",
         [](InputSystem& in) {
             in.mouseButtonEvent(1, true);
             in.mouseScroll(0.1f);
         },
         30, 0},
    };
    for (const Case& c : cases) {
        SetUp();
        SightTank t = start(5);
        // Under this input type the tests enter the sight view by the aim order instead of a key.
        // The frame below uses up the order before the wheel is fed.
        Game_Manager::cameraLink = true;
        engine->frame();
        ASSERT_EQ(t.gun().Mode, 2) << c.what;
        // Set after the switch, so the expected values do not depend on the field of view the rig
        // was built with.
        t.gunCam()->fieldOfView = 30;
        c.input(engine->input());
        engine->frame();
        EXPECT_NEAR(t.gunCam()->fieldOfView, c.fov, 1e-3f) << c.what;
        EXPECT_NEAR(t.gun().Angle, c.angle, 1e-4f) << c.what;
        TearDown();
    }
}

TEST_F(GunCamera, AimOrderWaitsForTheOperatedTanksSight) {
    SightTank t = start(5);
    operate({&t}, 2); // another tank is operated
    Game_Manager::cameraLink = true;
    engine->runFrames(3);
    // The order is kept, not dropped, while no sight may take it. It is cleared by the sight that
    // acts on it, so it takes effect as soon as tank 1 is operated again.
    EXPECT_TRUE(Game_Manager::cameraLink);
    EXPECT_EQ(t.gun().Mode, 0);

    operate({&t}, 1);
    engine->frame();
    EXPECT_FALSE(Game_Manager::cameraLink);
    EXPECT_EQ(t.gun().Mode, 2);
    EXPECT_TRUE(t.gunCam()->enabled());
}

// Two tanks with sights: every switch acts on the operated tank's own sight, whichever was created last,
// and the class-wide sight is the operated tank's.
TEST_F(GunCamera, EachTankSwitchesItsOwnSight) {
    SightTank a = build("Tank_A", 1, 5);
    SightTank b = build("Tank_B", 2, 5); // created last
    engine->frame();
    EXPECT_EQ(Gun_Camera_CS::This_Camera.get(), a.gunCam()); // tank A is operated
    EXPECT_EQ(a.sight.crossHair->Gun_Camera.get(), a.gunCam());
    EXPECT_EQ(b.sight.crossHair->Gun_Camera.get(), b.gunCam());

    // Both sights see the same static flag, and only the operated tank's may react.
    Game_Manager::cameraLink = true;
    engine->frame();
    EXPECT_EQ(a.gun().Mode, 2);
    EXPECT_TRUE(a.gunCam()->enabled());
    EXPECT_FALSE(b.gunCam()->enabled());
    EXPECT_EQ(Camera::main(), a.gunCam());

    // Handing over to tank B: its sight is off, and so is the sight view.
    operate({&a, &b}, 2);
    // Checked with no frame in between, so the handover must be complete when the message returns.
    // The static sight moves to tank B, while the view falls back to the orbit camera instead of
    // carrying the sight mode over.
    EXPECT_EQ(Gun_Camera_CS::This_Camera.get(), b.gunCam());
    EXPECT_FALSE(Gun_Camera_CS::Camera_Flag);
    EXPECT_FALSE(a.gunCam()->enabled());
    EXPECT_FALSE(b.gunCam()->enabled());
    EXPECT_TRUE(b.orbitCam()->enabled());
}

TEST_F(GunCamera, LosingTheTurretEndsTheSightViewAndBringsTheOrbitBack) {
    SightTank t = start(0);
    press("q");
    ASSERT_FALSE(t.orbitCam()->enabled());
    // A Ref turns empty when its node is destroyed, so it can be tested afterwards where a plain
    // pointer could not.
    const Ref<Node> sightNode = t.sight.camera;
    // Sent from the turret base, so it reaches the sight mounted below it. The orbit camera was
    // switched off by the sight view and has to be enabled again, or the scene would be left
    // without a main camera.
    t.turretBase->broadcast(tank::msg::Turret_Linkage);
    engine->frame();
    EXPECT_FALSE(sightNode); // the sight's node is gone
    EXPECT_TRUE(t.orbitCam()->enabled());
    EXPECT_FALSE(Gun_Camera_CS::Camera_Flag);
    // The static pointer has to be cleared with the sight, as it would otherwise still name a
    // destroyed camera.
    EXPECT_EQ(Gun_Camera_CS::This_Camera.get(), nullptr);
    EXPECT_EQ(Camera::main(), t.orbitCam());
}

TEST_F(GunCamera, CrosshairShowsOnlyThroughTheOperatedTanksSight) {
    SightTank t = start(0);
    auto* image = t.sight.crosshair->getComponent<ScreenTexture>();
    EXPECT_EQ(t.sight.crosshair->layer(), 8);
    EXPECT_EQ(image->screenRect(), Rect(0, 0, 1280, 720)); // centred, full screen
    EXPECT_FALSE(image->isShown());                        // the orbit camera does not draw layer 8
    press("q");
    EXPECT_TRUE(image->isShown());
    EXPECT_EQ(image->screenRect(), Rect(0, 0, 1280, 720));

    // It covers whatever rectangle the sight has when the mode changes.
    t.gunCam()->rect = Rect(0, 0, 0.5f, 0.5f);
    t.root->broadcast(tank::msg::Change_Camera_Mode, 2);
    // The size follows the sight's rectangle but the place does not: half of 1280 x 720 is 640 x
    // 360, centred on the whole screen at (1280 - 640) / 2 = 320 and (720 - 360) / 2 = 180.
    EXPECT_EQ(image->screenRect(), Rect(320, 180, 640, 360));

    // The sight view was on, so the crosshair must vanish through the change of operated tank
    // alone, without a key press or a frame.
    operate({&t}, 2);
    EXPECT_FALSE(image->isShown());
}

TEST_F(GunCamera, HeadLampShinesOnlyForTheOperatedTank) {
    SightTank a = build("Tank_A", 1, 0);
    SightTank b = build("Tank_B", 2, 0);
    auto* lampA = a.lamp->getComponent<Light>();
    auto* lampB = b.lamp->getComponent<Light>();
    // No frame has run yet. A lamp that started lit would shine for tanks nobody operates until
    // their first frame.
    EXPECT_FALSE(lampA->enabled()); // dark from creation
    EXPECT_FALSE(lampB->enabled());
    engine->frame();
    EXPECT_TRUE(lampA->enabled());
    EXPECT_FALSE(lampB->enabled());
    operate({&a, &b}, 2);
    EXPECT_FALSE(lampA->enabled());
    EXPECT_TRUE(lampB->enabled());
}

TEST_F(GunCamera, CameraPartsMissingTheirEngineComponentSayWhichInTheKitsWay) {
    // Each entry adds one part to a node that has nothing else, so the Camera, Light or other
    // component it relies on is absent.
    const std::function<void(Node&)> parts[] = {
        [](Node& n) { n.addComponent<Camera_Distance_CS>(); },
        [](Node& n) { n.addComponent<Gun_Camera_CS>(); },
        [](Node& n) { n.addComponent<CrossHair_CS>(); },
        [](Node& n) { n.addComponent<Light_Control_CS>(); },
    };
    for (const auto& add : parts) {
        log->clear();
        Node* bare = make("Bare");
        add(*bare);
        engine->frame();
        // Stops the test if there is no warning, which also guarantees that the search below finds
        // one and can be dereferenced.
        ASSERT_EQ(log->count(LogLevel::Warning), 1);
        auto warning = std::find_if(log->lines().begin(), log->lines().end(),
                                    [](const LogLine& l) { return l.level == LogLevel::Warning; });
        const std::string& text = warning->text;
        EXPECT_NE(text.find("'Bare'"), std::string::npos) << text;
        EXPECT_TRUE(text.ends_with("(Varnhold)")) << text;
        // Removed at once, so the next part is tested with only its own node named Bare in the
        // scene.
        DestroyNow(bare);
    }
}
