/*
 * Moves police cars in two separate ways. The chasing car is stepped by hand every frame: the gap
 * between the player and enamy nodes decides whether it turns, drives or stays, and it writes its
 * own node's rotation and position. The driven car works through physics: each fixed step takes
 * one motor torque from the throttle and the rear left wheel's rpm, pushes the body against roll,
 * then hands steering, drive and brake to the wheels.
 */
#include "enemies/police_car.hpp"
#include "platform/core/class_builder.hpp"
#include "platform/core/engine.hpp"
#include "platform/input/input.hpp"
#include "platform/math/mathf.hpp"
#include "platform/physics/rigid_body.hpp"
#include <cmath>
#include <cstdio>

using namespace eng;

// ---------- AIPoliceCar ----------

void AIPoliceCar::describe(ClassBuilder<AIPoliceCar>& c) {
    using A = AIPoliceCar;
    c.field("target", &A::target)
        .field("player", &A::player)
        .field("enamy", &A::enamy)
        .field("Distance", &A::Distance)
        .field("lookAtDistance", &A::lookAtDistance)
        .field("attackRange", &A::attackRange)
        .field("moveSpeed", &A::moveSpeed)
        .field("Damping", &A::Damping);
}
ENG_COMPONENT_CLASS(AIPoliceCar);

void AIPoliceCar::onUpdate() {
    const Node* p = player.get();
    const Node* e = enamy.get();
    if (!p || !e) return;
    Distance = Vec3::distance(p->position(), e->position());
    // Both limits are strict, and the turn comes first so that the drive follows this frame's
    // facing. With the defaults, a gap of 20 or of exactly 15 only turns the car; a gap of 10
    // turns and drives it.
    if (Distance < lookAtDistance) lookAt();
    if (Distance < attackRange) attack();
}

void AIPoliceCar::lookAt() {
    const Node* t = target.get();
    if (!t) return;
    const Vec3 toward = t->position() - node().position();
    // A target on the car's own position gives no direction to look along, so the rotation stays
    // as it is.
    if (toward.sqrMagnitude() < 1e-12f) return;
    const Quat look = Quat::lookRotation(toward, Vec3::up());
    // Covers a share of the angle still left, so the turn eases out: a 0.02 s frame with Damping 6
    // covers 0.12 of it.
    node().setRotation(Quat::slerp(node().rotation(), look, Time::deltaTime() * Damping));
}

void AIPoliceCar::attack() {
    node().setPosition(node().position() + node().forward() * (moveSpeed * Time::deltaTime()));
}

// ---------- CarController ----------

void CarController::describe(ClassBuilder<CarController>& c) {
    using C = CarController;
    c.field("idealRPM", &C::idealRPM)
        .field("maxRPM", &C::maxRPM)
        .field("driveMode", &C::driveMode)
        .field("turnRadius", &C::turnRadius)
        .field("torque", &C::torque)
        .field("brakeTorque", &C::brakeTorque)
        .field("AntiRoll", &C::AntiRoll)
        .field("centerOfGravity", &C::centerOfGravity)
        .field("wheelFR", &C::wheelFR)
        .field("wheelFL", &C::wheelFL)
        .field("wheelRR", &C::wheelRR)
        .field("wheelRL", &C::wheelRL)
        .field("speedText", &C::speedText);
}
ENG_COMPONENT_CLASS(CarController);

void CarController::onStart() {
    RigidBody* body = node().getComponent<RigidBody>();
    // The position is relative to the marker's parent, so the marker belongs directly under the
    // car's node.
    if (body && centerOfGravity) body->setCenterOfMass(centerOfGravity->localPosition());
}

// Example: radius 0.4 at 500 rpm gives about 75.4 km/h. A missing wheel reads as standing still.
float CarController::Speed() const {
    const SuspensionWheel* w = wheelRR.get();
    if (!w) return 0;
    // One turn covers the circumference 2 pi r; rpm x 60 turns an hour; / 1000 for kilometres.
    return 2 * w->radius() * 3.1415927f * w->rpm() * 60 / 1000;
}

float CarController::Rpm() const {
    const SuspensionWheel* w = wheelRL.get();
    return w ? w->rpm() : 0;
}

// With the default limits and v = 25: 2.5 at rest, 13.75 at 250 rpm, 25 at 500, 12.5 at 750 and 0
// at 1000.
float CarController::Drive_Torque(float v, float r) const {
    if (r < idealRPM) return mathf::lerp(v / 10, v, mathf::inverseLerp(0, idealRPM, r));
    return mathf::lerp(v, 0, mathf::inverseLerp(idealRPM, maxRPM, r));
}

void CarController::onFixedUpdate() {
    if (UiText* text = speedText.get()) {
        char buf[48];
        std::snprintf(buf, sizeof buf, "Speed: %.0f km/h", static_cast<double>(Speed()));
        text->text = buf;
    }
    const float T = Drive_Torque(Input::getAxis("Vertical") * torque, Rpm());

    Anti_Roll(wheelFL.get(), wheelFR.get());
    Anti_Roll(wheelRL.get(), wheelRR.get());

    const float steer = Input::getAxis("Horizontal") * turnRadius;
    // T is not shared out: each driven wheel gets the whole of it, so All applies it four times.
    const float front = driveMode != Rear ? T : 0;
    const float rear = driveMode != Front ? T : 0;
    const float brake = Input::getButton("Fire1") ? brakeTorque : 0;
    for (const Ref<SuspensionWheel>* w : {&wheelFR, &wheelFL})
        if (SuspensionWheel* s = w->get()) {
            s->setSteerAngle(steer);
            s->setMotorTorque(front);
        }
    for (const Ref<SuspensionWheel>* w : {&wheelRR, &wheelRL})
        if (SuspensionWheel* s = w->get()) s->setMotorTorque(rear);
    for (const Ref<SuspensionWheel>* w : {&wheelFR, &wheelFL, &wheelRR, &wheelRL})
        if (SuspensionWheel* s = w->get()) s->setBrakeTorque(brake);
}

namespace {
// How far the suspension hangs out: 0 fully compressed, 1 fully extended (and in the air).
float travelOf(const SuspensionWheel& w, bool& grounded) {
    WheelHit hit;
    grounded = w.getGroundHit(hit);
    // The distance test also keeps the division below from dividing by zero.
    if (!grounded || w.suspensionDistance() <= 0) return 1;
    // The ground lies below the wheel, so y is negative: contact at -0.5 with radius 0.4 and
    // suspension distance 0.2 gives 0.5.
    const float y = w.node().inverseTransformPoint(hit.point).y;
    return (-y - w.radius()) / w.suspensionDistance();
}
} // namespace

void CarController::Anti_Roll(SuspensionWheel* left, SuspensionWheel* right) {
    RigidBody* body = node().getComponent<RigidBody>();
    if (!left || !right || !body) return;
    bool groundedL = false, groundedR = false;
    // The side hanging out further is pressed down and the other lifted: travels of 0.75 left and
    // 0.25 right give 0.5 x 20000 = 10000. A wheel in the air still counts in the difference, but
    // no force is applied at it.
    const float force = (travelOf(*left, groundedL) - travelOf(*right, groundedR)) * AntiRoll;
    if (groundedL) body->addForceAtPosition(left->node().up() * -force, left->node().position());
    if (groundedR) body->addForceAtPosition(right->node().up() * force, right->node().position());
}
