/*
 * Lays out a driving test scene in code: a checkered ground, a sun, two ramps, a wall, two tanks
 * and the touch controls. buildProvingGround runs the whole sequence, scenery first and tanks
 * after it, while the ground, ramp and sun helpers take the engine and can be called on their own.
 * The tanks differ in track kind and input, and each gets its own orbit camera.
 */
#include "content/proving_ground.hpp"
#include "content/hud.hpp"
#include "content/medium_tank.hpp"
#include "controls/free_area_drag.hpp"
#include "core/game_controller.hpp"
#include "core/input_types.hpp"
#include "core/tank_names.hpp"
#include "drive/drive_control.hpp"
#include "drive/wall_builder.hpp"
#include "platform/math/mathf.hpp"
#include "platform/physics/collider.hpp"
#include "platform/render/camera.hpp"
#include "platform/render/light.hpp"
#include "platform/render/mesh_renderer.hpp"
#include <cmath>

using namespace eng;

namespace content {

namespace {

// Collider and mesh are made from the same size, so what is seen is what is hit. Centre and
// rotation are relative to the parent.
Node* staticBox(Node& parent, const std::string& name, const Vec3& center, const Quat& rotation,
                const Vec3& size, const MaterialPtr& material) {
    Node* n = parent.createChild(name);
    n->setLocalPosition(center);
    n->setLocalRotation(rotation);
    n->addComponent<BoxCollider>()->setSize(size);
    n->addComponent<MeshRenderer>(Mesh::box(size), material);
    return n;
}

MaterialPtr concrete() {
    return Material::make({0.7f, 0.68f, 0.62f, 1});
}

} // namespace

Node* addGround(Engine& engine, float size) {
    Node* ground = engine.createNode("Ground");
    ground->setLayer(tank::kLayerDefault);
    auto* box = ground->addComponent<BoxCollider>();
    box->setSize({size, 1, size});
    // The box is 1 thick, so a centre at -0.5 puts its top at y = 0, level with the visible plane.
    box->setCenter({0, -0.5f, 0});
    // Two-metre squares, so speed and turning read at a glance.
    auto checker = Texture::checker(256, {0.55f, 0.58f, 0.5f, 1}, {0.42f, 0.45f, 0.38f, 1}, 8);
    checker->wrap = TextureWrap::Repeat;
    auto material = Material::make(Color::white(), checker);
    // The texture repeats every 16 m and has 8 squares across, which gives the two metres; a size
    // of 160 repeats it 10 times, hence the Repeat wrap.
    ground->addComponent<MeshRenderer>(Mesh::plane(size, size, size / 16), material);
    return ground;
}

Node* addRamp(Engine& engine, const std::string& name, const Vec3& foot, float angleDeg, float length,
              float width) {
    Node* ramp = engine.createNode(name);
    ramp->setPosition(foot);
    const float a = angleDeg * mathf::kDeg2Rad;
    const float thickness = 1;
    const Vec3 along{0, std::sin(a), std::cos(a)};
    const Vec3 normal{0, std::cos(a), -std::sin(a)};
    auto material = concrete();
    // Centred half a length up the slope and half a thickness below its surface, which puts the
    // lower edge of the driving face exactly at the foot. The negative pitch raises the far end.
    staticBox(*ramp, "Slope", along * (length * 0.5f) - normal * (thickness * 0.5f),
              Quat::euler(-angleDeg, 0, 0), {width, thickness, length}, material);
    // A flat top to drive onto.
    const float height = length * std::sin(a), top = length * std::cos(a), plateau = 12;
    // A solid block from the foot's level up to the slope's end. At 35 degrees and 10 long it
    // would be 5.74 high and begin 8.19 beyond the foot, so slope and top meet at one edge.
    staticBox(*ramp, "Top", {0, height * 0.5f, top + plateau * 0.5f}, Quat::identity(),
              {width, height, plateau}, material);
    return ramp;
}

Node* addSunlight(Engine& engine) {
    Node* sun = engine.createNode("Sun");
    sun->setEulerAngles({50, -35, 0});
    auto* light = sun->addComponent<Light>(LightType::Directional);
    light->intensity = 1.1f;
    light->color = {1, 0.97f, 0.9f, 1};
    return sun;
}

void buildProvingGround(Engine& engine) {
    using L = Proving_Ground_Layout;
    addGround(engine);
    addSunlight(engine);
    addRamp(engine, "Ramp_17_5", {L::kGentleRampX, 0, L::kRampFootZ}, L::kGentleRamp, L::kRampLength,
            L::kRampWidth);
    addRamp(engine, "Ramp_35", {L::kSteepRampX, 0, L::kRampFootZ}, L::kSteepRamp, L::kRampLength * 0.6f,
            L::kRampWidth);

    Node* wall = engine.createNode("Wall");
    wall->setPosition({0, 0, 24});
    auto* builder = wall->addComponent<Wall_Builder_CS>();
    // The settings come before Build, which is called by hand here.
    builder->Type = 2;
    builder->X_Number = 8;
    builder->Y_Number = 4;
    builder->Scale = {0.78f, 0.48f, 0.5f};
    builder->Build();

    engine.createNode(std::string(tank::kGameController))->addComponent<Game_Controller_CS>();

    // Each tank shares its ramp's x, so it starts in line with that slope.
    Node* beltTank = spawnMediumTank(engine, TrackKind::Belt, "Tank_Belt", {L::kGentleRampX, 0, 8}, 0, 1,
                                     tank::kInputKeyboard);
    if (beltTank)
        if (auto* drive = beltTank->find(tank::kMainBody)->getComponent<Drive_Control_CS>())
            drive->Torque_Limitter = true;
    // The second tank drives by the on-screen joystick (touch, or the mouse as finger 0), the first by keys.
    Node* staticTank = spawnMediumTank(engine, TrackKind::Static, "Tank_Static", {L::kSteepRampX, 0, 8}, 0, 2,
                                       tank::kInputTouchJoystick);

    // Each tank carries its own orbit view; only the operated one shows it (keys 1 and 2 switch tanks).
    for (Node* tank : {beltTank, staticTank})
        if (tank) equipOrbitCamera(engine, *tank, {.distance = 16, .pitch = 14, .follow = true});
    // The stick wholly on screen, and a finger dragged anywhere else orbits the view.
    JoystickSettings stick;
    // Worked out once, from the screen size at this moment, so the engine must already know its
    // screen when the scene is built.
    stick.placement = TouchHudLayout::forScreen(static_cast<float>(engine.screenWidth()),
                                                static_cast<float>(engine.screenHeight()))
                          .joystickKnob;
    addTouchJoystick(engine, stick);
    engine.createNode("Free_Area_Drag")->addComponent<Free_Area_Drag>();
}

} // namespace content
