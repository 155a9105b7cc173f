#include "cameras/camera_distance.hpp"
#include "cameras/look_at_point.hpp"
#include "content/hud.hpp"
#include "core/hud_links.hpp"
#include "core/tank_id_control.hpp"
#include "core/tank_messages.hpp"
#include "platform/audio/audio_listener.hpp"
#include "platform/core/templates.hpp"
#include "platform/input/input.hpp"
#include "platform/math/mathf.hpp"
#include "platform/physics/physics.hpp"
#include "platform/render/camera.hpp"
#include "tests/test_support.hpp"
#include <cmath>
#include <functional>
#include <gtest/gtest.h>
#include <memory>

using namespace eng;
using testing_support::EngineTest;

// A tank root with its identity card, a main body and a turret base carrying the orbit rig.
struct OrbitCamera : EngineTest {
    Node* root = nullptr;
    Node* body = nullptr;
    Node* turret = nullptr;
    content::OrbitCameraRig rig;
    Tank_ID_Control_CS* id = nullptr;

    void build(int inputType, bool invert = false) {
        root = make("Tank");
        root->setPosition({5, 0, 5});
        id = root->addComponent<Tank_ID_Control_CS>();
        id->Input_Type = inputType;
        body = make("MainBody", root);
        turret = make("Turret_Base", make("Turret", body));
        turret->setLocalPosition({0, 1.5f, 0});
        content::OrbitCameraSettings s;
        s.invert = invert;
        rig = content::addOrbitCamera(*root, s);
        engine->frame(); // first frame: settings, Get_Main_Camera, pivot set-up
    }
    Camera* camera() const { return rig.camera->getComponent<Camera>(); }
    AudioListener* ear() const { return rig.camera->getComponent<AudioListener>(); }
    float distance() const { return Vec3::distance(rig.camera->position(), rig.pivot->position()); }
    // Puts the camera `d` units behind the pivot along its viewing axis.
    void placeCamera(float d) { rig.camera->setPosition(rig.pivot->position() - rig.camera->forward() * d); }
    void hold(const char* key, bool down = true) { engine->input().keyEvent(keyFromName(key), down); }
};

TEST_F(OrbitCamera, SetsUpAsTheOperatedTanksMainView) {
    build(0);
    EXPECT_TRUE(rig.camera->compareTag("MainCamera"));
    EXPECT_EQ(Camera::main(), camera());
    // Layer 8 is masked out while layer 0 is still drawn. The crosshair lives on layer 8, so it
    // stays invisible in the orbit view.
    EXPECT_EQ(camera()->cullingMask & (1 << 8), 0);
    EXPECT_NE(camera()->cullingMask & 1, 0);
    EXPECT_FLOAT_EQ(camera()->nearClip, 0.01f);
    EXPECT_FLOAT_EQ(camera()->fieldOfView, 30);
    EXPECT_EQ(rig.lookAt->Main_Camera.get(), camera());
    EXPECT_EQ(rig.distance->Parent_Transform.get(), rig.pivot);
    // The camera looks at the pivot, and the pivot moved to its orbit centre.
    const Vec3 toPivot = (rig.pivot->position() - rig.camera->position()).normalized();
    EXPECT_NEAR(Vec3::dot(rig.camera->forward(), toPivot), 1, 1e-4f);
    EXPECT_NEAR(rig.pivot->localPosition().y, rig.lookAt->Default_Position.y - 1, 1e-5f);
    EXPECT_NEAR(rig.pivot->localPosition().z, rig.lookAt->Default_Position.z + 0.75f, 1e-5f);
}

TEST_F(OrbitCamera, ForwardStepsDropIntoFirstPersonWithinOneUnit) {
    build(0);
    placeCamera(1.2f);
    hold("e");
    engine->frame();
    EXPECT_NEAR(distance(), 0.7f, 1e-4f);
    EXPECT_TRUE(rig.distance->TPV_Flag);
    engine->frame();
    EXPECT_FALSE(rig.distance->TPV_Flag);
    EXPECT_FALSE(rig.lookAt->TPS_View_Flag); // Switch_View false reached the pivot
    EXPECT_EQ(rig.camera->localPosition(), Vec3::zero());
    EXPECT_FLOAT_EQ(camera()->fieldOfView, 50);
    EXPECT_EQ(rig.pivot->localPosition(), rig.lookAt->Default_Position);
    // Holding on changes nothing more.
    engine->runFrames(3);
    EXPECT_EQ(rig.camera->localPosition(), Vec3::zero());
    EXPECT_FALSE(rig.distance->TPV_Flag);
}

TEST_F(OrbitCamera, BackingOutOfFirstPersonRestoresTheOrbit) {
    build(0);
    placeCamera(0.5f);
    rig.distance->Forward(0.5f);
    ASSERT_FALSE(rig.distance->TPV_Flag);

    hold("r");
    engine->frame();
    hold("r", false);
    engine->frame();
    EXPECT_TRUE(rig.distance->TPV_Flag);
    EXPECT_TRUE(rig.lookAt->TPS_View_Flag); // Switch_View true reached the pivot
    EXPECT_NEAR(distance(), 3.5f, 1e-4f);
    EXPECT_FLOAT_EQ(camera()->fieldOfView, 30);
    const Vec3 expected = rig.lookAt->Default_Position + Vec3{0, -1, 0.75f};
    EXPECT_NEAR(Vec3::distance(rig.pivot->localPosition(), expected), 0, 1e-5f);
}

TEST_F(OrbitCamera, BackwardStopsAtTheFirstStepBeyondFifty) {
    build(0);
    // The limit is tested before the step, not after: 49.8 is below 50, so one step to 50.3 is
    // allowed and the other three frames add nothing. The distance can therefore end up to half a
    // unit beyond 50.
    placeCamera(49.8f);
    hold("r");
    engine->runFrames(4);
    EXPECT_NEAR(distance(), 50.3f, 1e-3f);
}

// Each input scheme's distance controls: one frame of the input, then the change of distance.
TEST_F(OrbitCamera, DistanceFollowsEachInputScheme) {
    struct Case {
        const char* what;
        int inputType;
        std::function<void(InputSystem&)> input;
        float change;
    };
    // Keys and buttons move 0.5 per frame whatever the scheme, and the wheel moves 30 times its
    // value, so 0.1 gives 3. Scheme 2 needs Fire1 and the axis together, schemes 4 and 5 the right
    // button and the wheel; one without the other changes nothing.
    const Case cases[] = {
        {"key e", 0, [](InputSystem& in) { in.keyEvent(keyFromName("e"), true); }, -0.5f},
        {"key r", 0, [](InputSystem& in) { in.keyEvent(keyFromName("r"), true); }, 0.5f},
        {"Fire3", 1, [](InputSystem& in) { in.buttonEvent("Fire3", true); }, -0.5f},
        {"Fire1", 3, [](InputSystem& in) { in.buttonEvent("Fire1", true); }, 0.5f},
        {"Fire1 + up", 2,
         [](InputSystem& in) {
             in.buttonEvent("Fire1", true);
             in.axisEvent("Vertical", 1);
         },
         -0.5f},
        {"Fire1 + down", 2,
         [](InputSystem& in) {
             in.buttonEvent("Fire1", true);
             in.axisEvent("Vertical", -1);
         },
         0.5f},
        {"Fire1 alone", 2, [](InputSystem& in) { in.buttonEvent("Fire1", true); }, 0},
        {"wheel without right button", 4, [](InputSystem& in) { in.mouseScroll(0.1f); }, 0},
        {"right button + wheel in", 4,
         [](InputSystem& in) {
             in.mouseButtonEvent(1, true);
             in.mouseScroll(0.1f);
         },
         -3},
        {"right button + wheel out", 5,
         [](InputSystem& in) {
             in.mouseButtonEvent(1, true);
             in.mouseScroll(-0.1f);
         },
         3},
        {"key e in the mouse scheme", 4, [](InputSystem& in) { in.keyEvent(keyFromName("e"), true); }, 0},
    };
    for (const Case& c : cases) {
        SetUp();
        build(c.inputType);
        // Ten units keep every row clear of both limits: the results lie between 7 and 13, so
        // neither first person nor the stop at fifty interferes.
        placeCamera(10);
        c.input(engine->input());
        engine->frame();
        EXPECT_NEAR(distance() - 10, c.change, 1e-4f) << c.what;
        TearDown();
    }
}

// Each input scheme's rotation: one frame of input turns the orbit by the scheme's gain.
TEST_F(OrbitCamera, OrbitFollowsEachInputScheme) {
    struct Case {
        const char* what;
        int inputType;
        bool invert;
        std::function<void(InputSystem&)> input;
        float dYaw, dPitch;
    };
    auto stick = [](float h, float v) {
        // Captures h and v by value, because the returned function runs later, when the arguments
        // of this call are gone.
        return [h, v](InputSystem& in) {
            in.axisEvent("Horizontal2", h);
            in.axisEvent("Vertical2", v);
        };
    };
    // Yaw gains 3 degrees and pitch -2 per unit of stick: 0.5 across gives 1.5, and (-1, 0.5)
    // gives -3 and -1. Inverting flips the pitch alone. In scheme 3 a held L_Button blocks the
    // turn.
    const Case cases[] = {
        {"keyboard scheme, right stick", 0, false, stick(0.5f, 0), 1.5f, 0},
        {"triggers scheme reads the same", 2, false, stick(0, 1), 0, -2},
        {"inverted", 0, true, stick(0, 1), 0, 2},
        {"gamepad", 1, false, stick(-1, 0.5f), -3, -1},
        {"gamepad, L_Button held", 3, false,
         [](InputSystem& in) {
             in.axisEvent("Horizontal2", 1);
             in.buttonEvent("L_Button", true);
         },
         0, 0},
        {"mouse scheme ignores the stick", 4, false, stick(1, 1), 0, 0},
    };
    for (const Case& c : cases) {
        SetUp();
        build(c.inputType, c.invert);
        const float y0 = rig.lookAt->Angle_Y, z0 = rig.lookAt->Angle_Z;
        c.input(engine->input());
        engine->frame();
        EXPECT_NEAR(rig.lookAt->Angle_Y - y0, c.dYaw, 1e-4f) << c.what;
        EXPECT_NEAR(rig.lookAt->Angle_Z - z0, c.dPitch, 1e-4f) << c.what;
        // Pitch goes into the third Euler angle: the pivot tilts about its z axis, while Angle_Y
        // turns it about the vertical.
        const Quat wanted = Quat::euler(0, rig.lookAt->Angle_Y, rig.lookAt->Angle_Z);
        EXPECT_NEAR(Quat::angle(rig.pivot->rotation(), wanted), 0, 0.05f) << c.what;
        TearDown();
    }
}

TEST_F(OrbitCamera, PointerSchemesTurnOnlyWhileTheRightButtonIsHeld) {
    for (int type : {4, 5, 10}) {
        SetUp();
        build(type);
        const float y0 = rig.lookAt->Angle_Y, z0 = rig.lookAt->Angle_Z;
        auto& in = engine->input();
        in.mouseMove({100, 100});
        engine->frame();
        in.mouseMove({300, 100}); // no button: nothing
        engine->frame();
        EXPECT_FLOAT_EQ(rig.lookAt->Angle_Y, y0) << type;
        in.mouseButtonEvent(1, true); // the press frame gives no movement
        engine->frame();
        EXPECT_FLOAT_EQ(rig.lookAt->Angle_Y, y0) << type;
        in.mouseMove({320, 110}); // 20 and 10 pixels: 2 and 1 of input
        engine->frame();
        EXPECT_NEAR(rig.lookAt->Angle_Y - y0, 6, 1e-4f) << type;
        EXPECT_NEAR(rig.lookAt->Angle_Z - z0, -2, 1e-4f) << type;
        TearDown();
    }
}

TEST_F(OrbitCamera, FirstPersonTurnsThePivotLocally) {
    build(0);
    rig.lookAt->Switch_View(false);
    engine->input().axisEvent("Horizontal2", 1);
    engine->frame();
    // In first person the pivot's local yaw is 90 before the input, and one frame of full stick
    // adds 3.
    EXPECT_NEAR(rig.pivot->localEulerAngles().y, 93, 1e-3f);
    // The orbit resumes from where the first-person view looked.
    rig.lookAt->Switch_View(true);
    // Compared through deltaAngle because the two angles may differ by a full turn and still point
    // the same way.
    EXPECT_NEAR(mathf::deltaAngle(rig.lookAt->Angle_Y, rig.pivot->eulerAngles().y), 0, 1e-3f);
}

TEST_F(OrbitCamera, GunSightModeTurnsCameraAndListenerOff) {
    build(0);
    ASSERT_TRUE(camera()->enabled());
    ASSERT_TRUE(ear()->enabled());
    root->broadcast(tank::msg::Change_Camera_Mode, 2);
    EXPECT_FALSE(camera()->enabled());
    EXPECT_FALSE(ear()->enabled());
    // This fixture has no gun sight to take over, so no main camera remains.
    EXPECT_EQ(Camera::main(), nullptr);

    // The tank stays operated, but neither the current ID nor the controls bring the view back.
    root->broadcast(tank::msg::Receive_Current_ID, 1);
    EXPECT_FALSE(camera()->enabled());
    EXPECT_FALSE(ear()->enabled());
    placeCamera(10);
    const float y0 = rig.lookAt->Angle_Y;
    hold("e");
    engine->input().axisEvent("Horizontal2", 1);
    engine->frame();
    // A camera switched off by the mode ignores its controls too, so the view comes back at the
    // distance and angle it was left at.
    EXPECT_NEAR(distance(), 10, 1e-4f);
    EXPECT_FLOAT_EQ(rig.lookAt->Angle_Y, y0);

    root->broadcast(tank::msg::Change_Camera_Mode, 0);
    EXPECT_TRUE(camera()->enabled());
    EXPECT_TRUE(ear()->enabled());
}

TEST_F(OrbitCamera, OnlyTheOperatedTankShowsItsView) {
    build(0);
    root->broadcast(tank::msg::Receive_Current_ID, 2);
    EXPECT_FALSE(rig.distance->Flag);
    EXPECT_FALSE(camera()->enabled());
    EXPECT_FALSE(ear()->enabled());
    // Gun sight mode on another tank's camera only records the wish.
    root->broadcast(tank::msg::Change_Camera_Mode, 1);
    EXPECT_FALSE(camera()->enabled());
    // The mode received while another tank was operated now takes effect. Mode 1 leaves the orbit
    // view on, unlike mode 2, so becoming operated again is enough to show it.
    root->broadcast(tank::msg::Receive_Current_ID, 1);
    EXPECT_TRUE(camera()->enabled());
    EXPECT_TRUE(ear()->enabled());
}

TEST_F(OrbitCamera, LosingTheTurretKeepsTheViewOnTheMainBody) {
    build(0);
    // The pivot has to know the main body before the turret goes, as that is where it attaches
    // itself.
    body->broadcast(tank::msg::Get_MainBody_Object, body);
    rig.lookAt->Switch_View(false);
    const Vec3 firstPersonPlace = rig.pivot->position();
    rig.lookAt->Switch_View(true);
    const Vec3 before = rig.pivot->position();

    turret->broadcast(tank::msg::Turret_Linkage);
    EXPECT_EQ(rig.pivot->parent(), body);
    EXPECT_NEAR(Vec3::distance(rig.pivot->position(), before), 0, 1e-4f);
    rig.lookAt->Switch_View(false);
    // Default_Position is a local offset, so it has to be converted for the new parent. The turret
    // base sits 1.5 above the body; keeping the old offset would drop the first-person view by
    // that much.
    EXPECT_NEAR(Vec3::distance(rig.pivot->position(), firstPersonPlace), 0, 1e-4f);
}

TEST_F(OrbitCamera, RespawnedTankGetsItsOrbitViewBack) {
    // The template holds a bare tank without a camera. The rig is fitted to the live copy alone,
    // so a respawn that merely rebuilt from the template would lose the view.
    engine->templates().add("Tanks/Test_Tank", [] {
        auto root = Node::make("Test_Tank");
        root->addComponent<Tank_ID_Control_CS>()->Input_Type = 0;
        root->createChild("MainBody");
        return root;
    });
    Node* live = engine->instantiate(*engine->templates().load("Tanks/Test_Tank"));
    auto* card = live->getComponent<Tank_ID_Control_CS>();
    card->Prefab_Path = "Tanks/Test_Tank";
    card->ReSpawn_Flag = true;
    content::equipOrbitCamera(*engine, *live);
    engine->frame();
    ASSERT_NE(Camera::main(), nullptr);

    // The root node survives the respawn, which is why live can still be used below. Exactly one
    // Camera_Distance_CS under it means that the old rig is gone and the new one was added just
    // once.
    card->ReSpawn();
    engine->frame();
    Camera* cam = Camera::main();
    ASSERT_NE(cam, nullptr);
    EXPECT_TRUE(cam->node().isChildOf(live));
    EXPECT_EQ(live->getComponentsInChildren<Camera_Distance_CS>().size(), 1u);
    // The plain template is untouched.
    EXPECT_EQ(engine->templates().load("Tanks/Test_Tank")->getComponentInChildren<Camera>(true), nullptr);
}

// The touch scheme: a finger dragged over the free screen orbits the view as pointer movement on a screen
// 720 pixels high would, with the right button or without.
TEST_F(OrbitCamera, TouchDragOrbitsInTheTouchScheme) {
    build(5);
    const float y0 = rig.lookAt->Angle_Y, z0 = rig.lookAt->Angle_Z;
    Free_Area_Drag_Link::orbit = {0.1f, 0.05f}; // 72 and 36 pixels on a 720-pixel screen
    engine->frame();
    EXPECT_NEAR(rig.lookAt->Angle_Y - y0, 7.2f * 3, 1e-3f);
    EXPECT_NEAR(rig.lookAt->Angle_Z - z0, -3.6f * 2, 1e-3f);
    // Other schemes never read it.
    TearDown();
    SetUp();
    build(4);
    const float y1 = rig.lookAt->Angle_Y;
    Free_Area_Drag_Link::orbit = {0.1f, 0};
    engine->frame();
    EXPECT_FLOAT_EQ(rig.lookAt->Angle_Y, y1);
}

// A view made to follow swings back behind the hull once the player has left it alone for its delay, but
// not while a finger holds it.
TEST_F(OrbitCamera, FollowingViewSwingsBackBehindTheHull) {
    build(5);
    rig.lookAt->Follow_Delay = 1;
    body->broadcast(tank::msg::Get_MainBody_Object, body);
    auto behind = [&] {
        return mathf::deltaAngle(Look_At_Point_CS::headingOf(*body) + rig.lookAt->Rest_Yaw,
                                 rig.lookAt->Angle_Y);
    };
    EXPECT_NEAR(behind(), 0, 1e-3f);
    body->setLocalEulerAngles({0, 90, 0}); // the hull turned
    engine->runFrames(30);                 // half a second: the view stays
    EXPECT_NEAR(std::fabs(behind()), 90, 1e-2f);
    Free_Area_Drag_Link::orbitHeld = true; // a finger rests on the view
    engine->runFrames(120);
    EXPECT_NEAR(std::fabs(behind()), 90, 1e-2f);
    Free_Area_Drag_Link::orbitHeld = false;
    engine->runFrames(60 + 120); // the delay, then two seconds of swinging
    EXPECT_LT(std::fabs(behind()), 0.5f);
    // The camera is behind the hull, looking the way it faces.
    const Vec3 look = rig.camera->forward();
    EXPECT_NEAR(std::atan2(look.x, look.z) * mathf::kRad2Deg, 90, 1);
}

TEST_F(OrbitCamera, PitchLimitsHoldWhenSet) {
    build(0);
    rig.lookAt->Limit_Pitch_Flag = true;
    engine->input().axisEvent("Vertical2", -1); // the camera rises 2 degrees per 1/60 s
    engine->runFrames(60);
    EXPECT_FLOAT_EQ(rig.lookAt->Angle_Z, rig.lookAt->Max_Pitch);
    engine->input().axisEvent("Vertical2", 1);
    engine->runFrames(120);
    EXPECT_FLOAT_EQ(rig.lookAt->Angle_Z, rig.lookAt->Min_Pitch);
}

// Held keys and sticks are rates per 1/60 s: half a second turns the orbit as far at 30 as at 60 frames
// per second.
TEST_F(OrbitCamera, HeldStickTurnsTheSameAtAnyFrameRate) {
    float turned[2];
    const int rates[2] = {30, 60};
    for (int i = 0; i < 2; ++i) {
        SetUp();
        build(0);
        const float y0 = rig.lookAt->Angle_Y;
        engine->input().axisEvent("Horizontal2", 1);
        for (int f = 0; f < rates[i] / 2; ++f)
            engine->frame(1.0f / static_cast<float>(rates[i]));
        turned[i] = rig.lookAt->Angle_Y - y0;
        TearDown();
    }
    EXPECT_NEAR(turned[1], 90, 1e-2f);
    EXPECT_NEAR(turned[0], turned[1], 1e-2f);
}

// Scenery between the orbit centre and the camera pulls the camera in front of it; the distance keys step
// from where the camera wants to be, and it backs out again once the line is clear.
TEST_F(OrbitCamera, CameraKeepsClearOfScenery) {
    engine->addSubsystem(std::make_unique<PhysicsWorld>());
    build(0);
    placeCamera(10);
    engine->frame();
    ASSERT_NEAR(distance(), 10, 1e-3f);
    Node* wall = make("Wall");
    wall->setPosition(rig.pivot->position() - rig.camera->forward() * 5);
    wall->addComponent<BoxCollider>()->setSize({8, 8, 0.4f});
    Node* ownPart = make("Own_Armour", body); // the tank's own colliders never push the camera
    ownPart->setPosition(rig.pivot->position() - rig.camera->forward() * 2);
    ownPart->addComponent<BoxCollider>()->setSize({8, 8, 0.4f});
    engine->frame();
    const float pulled = distance();
    EXPECT_LT(pulled, 5 - 0.2f);
    EXPECT_GT(pulled, 5 - 0.2f - Camera_Distance_CS::kClearance - 0.05f);

    hold("r");
    engine->frame();
    hold("r", false);
    engine->frame();
    EXPECT_NEAR(distance(), pulled, 0.05f); // still held in front of the wall

    DestroyNow(wall);
    engine->frame();
    EXPECT_NEAR(distance(), 10.5f, 1e-3f); // where the backward step put it
}
