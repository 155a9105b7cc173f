/*
 * Turns keyboard axes and device tilt into wheel torque, steering and movement, and shuts a tank
 * down at the end of a game. Three of the components look up a rigid body in onStart and later
 * work through the stored reference, doing nothing with the body when that reference is empty. The
 * end of a game arrives either as a flag polled in onUpdate or as a message bound in describe().
 * The class-wide references record the first instance created and are cleared together by one
 * function.
 */
#include "controls/vehicle_helpers.hpp"
#include "core/frame_rate.hpp"
#include "core/tank_names.hpp"
#include "platform/core/class_builder.hpp"
#include "platform/core/class_wide_state.hpp"
#include "platform/core/engine.hpp"
#include "platform/input/input.hpp"
#include "platform/math/mathf.hpp"
#include <array>
#include <string_view>

using namespace eng;

Ref<stopTank> stopTank::st;
Ref<RigidBodyConstraints> RigidBodyConstraints::RBC;

// This one function is what joins the class-wide reset at the end of the file, so a class here
// that gains a static field must be added to it.
void vehicle_helpers::resetClassWideState() {
    stopTank::resetClassWideState();
    RigidBodyConstraints::resetClassWideState();
}

// ---------- TController ----------

void TController::describe(ClassBuilder<TController>& c) {
    using T = TController;
    c.field("FrontLeftWheelCollider", &T::FrontLeftWheelCollider)
        .field("FrontRightWheelCollider", &T::FrontRightWheelCollider)
        .field("lowSpeedSteerAngel", &T::lowSpeedSteerAngel)
        .field("highSpeedSteerAngel", &T::highSpeedSteerAngel)
        .field("lowestSteerAtSpeed", &T::lowestSteerAtSpeed)
        .field("speedFactor", &T::speedFactor)
        .field("currentSteerAngel", &T::currentSteerAngel)
        .field("rb", &T::rb);
}
ENG_COMPONENT_CLASS(TController);

void TController::onStart() {
    rb = node().getComponent<RigidBody>();
}

void TController::onUpdate() {
    const RigidBody* body = rb.get();
    if (!body) return;
    // The speed as a fraction of lowestSteerAtSpeed picks the angle: at the default limits, 2.5
    // units per second gives 2.5 / 5 = 0.5, and halfway from 10 to 1 is 5.5 degrees at full axes.
    // lowestSteerAtSpeed must not be 0.
    speedFactor = body->velocity().magnitude() / lowestSteerAtSpeed;
    // Steers only under throttle, the other way round when reversing.
    currentSteerAngel = mathf::lerp(lowSpeedSteerAngel, highSpeedSteerAngel, speedFactor) *
                        Input::getAxis("Horizontal") * Input::getAxis("Vertical");
    for (const Ref<SuspensionWheel>* w : {&FrontLeftWheelCollider, &FrontRightWheelCollider})
        if (SuspensionWheel* s = w->get()) s->setSteerAngle(currentSteerAngel);
}

// ---------- T2TController ----------

void T2TController::describe(ClassBuilder<T2TController>& c) {
    using T = T2TController;
    c.field("FR", &T::FR)
        .field("FL", &T::FL)
        .field("RR", &T::RR)
        .field("RL", &T::RL)
        .field("speed", &T::speed)
        .field("breaking", &T::breaking)
        .field("turning", &T::turning);
}
ENG_COMPONENT_CLASS(T2TController);

void T2TController::onUpdate() {
    const float drive = Input::getAxis("Vertical") * speed;
    // Written on each update, 0 without Space, so letting go of the key releases the brake.
    const float brake = Input::getKey("space") ? breaking : 0;
    for (const Ref<SuspensionWheel>* w : {&RR, &RL})
        if (SuspensionWheel* s = w->get()) {
            s->setMotorTorque(drive);
            s->setBrakeTorque(brake);
        }
    const float steer = Input::getAxis("Horizontal") * turning;
    for (const Ref<SuspensionWheel>* w : {&FR, &FL})
        if (SuspensionWheel* s = w->get()) s->setSteerAngle(steer);
}

// ---------- TankTiltController ----------

void TankTiltController::describe(ClassBuilder<TankTiltController>& c) {
    c.field("com", &TankTiltController::com).field("rb", &TankTiltController::rb);
}
ENG_COMPONENT_CLASS(TankTiltController);

void TankTiltController::onStart() {
    const Node* body = node().find(tank::kMainBody);
    // A tank without that child leaves rb empty, and its centre of mass is then not set.
    rb = body ? body->getComponent<RigidBody>() : nullptr;
    if (RigidBody* b = rb.get()) b->setCenterOfMass(com);
}

void TankTiltController::onUpdate() {
    if (Input::acceleration().x <= 0) return;
    // The step follows frame time, not the amount of tilt: a frame of 1/30 s is 2 rate frames, so
    // the node moves 0.5 x 2 = 1 unit.
    node().setPosition(node().position() + Vec3::back() * (kTiltStep * tank::rateFrames()));
}

// ---------- stopTank ----------

namespace {
// What a stopped tank no longer runs, by class name: some of these belong to folders above this one.
constexpr std::array<std::string_view, 6> kStoppedClasses = {"Drive_Control_CS", "MainBody_Setting_CS",
                                                             "Game_Manager",     "Sound_Control_CS",
                                                             "Player_Health",    "speedometer"};
} // namespace

void stopTank::describe(ClassBuilder<stopTank>& c) {
    c.field("GameOver", &stopTank::GameOver);
    c.message<&stopTank::StopTank>("StopTank");
}
ENG_COMPONENT_CLASS(stopTank);

void stopTank::onCreate() {
    if (!st) st = this;
}

void stopTank::onUpdate() {
    // Repeated on each update while the flag is set, so a listed component that something enables
    // again is switched off once more. Clearing the flag restores nothing.
    if (GameOver) StopTank();
}

void stopTank::StopTank() {
    // Only components on this very node are compared, and the class name must match exactly;
    // renaming a listed class means changing its string too.
    for (const auto& c : node().components())
        if (c && !c->removed())
            for (std::string_view name : kStoppedClasses)
                if (c->className() == name) c->setEnabled(false);
    if (auto* body = node().getComponent<RigidBody>()) body->setIsKinematic(true);
}

// ---------- RigidBodyConstraints ----------

void RigidBodyConstraints::describe(ClassBuilder<RigidBodyConstraints>& c) {
    c.field("rb", &RigidBodyConstraints::rb);
    c.message<&RigidBodyConstraints::rbc2>("rbc2");
}
ENG_COMPONENT_CLASS(RigidBodyConstraints);

void RigidBodyConstraints::onCreate() {
    if (!RBC) RBC = this;
}

void RigidBodyConstraints::onStart() {
    rb = node().getComponent<RigidBody>();
}

void RigidBodyConstraints::rbc2() {
    // Needs the reference stored by onStart; on a node without a rigid body the message has no
    // effect.
    if (RigidBody* b = rb.get()) b->setConstraints(kFreezeAll);
}

// Class-wide fields go back to their program-start values with every other class's.
namespace {
[[maybe_unused]] const bool kJoined0 = eng::class_wide::join(&::vehicle_helpers::resetClassWideState);
} // namespace
