// A ray-cast wheel of the first RigidBody on its node or above. The node marks the top of the suspension;
// the wheel centre travels from there down the body's up axis by at most `suspensionDistance`.
// The spring pushes the body up at the wheel; friction works against forward and sideways slip; motor
// torque drives and brake torque stops the wheel at the contact.
#pragma once
#include "platform/core/reflection.hpp"
#include "platform/physics/hinge_joint.hpp"
#include <memory>

namespace eng {

class Collider;
class RigidBody;
struct WheelState;

struct WheelHit {
    Vec3 point;
    Vec3 normal;
    Vec3 forwardDir;
    Vec3 sidewaysDir;
    float force = 0;        // suspension force along the body's up axis, newtons
    float forwardSlip = 0;  // wheel rim speed minus ground speed along forwardDir, units per second
    float sidewaysSlip = 0; // ground speed along sidewaysDir, units per second
    Collider* collider = nullptr;
};

class SuspensionWheel : public ComponentOf<SuspensionWheel> {
public:
    SuspensionWheel();
    SuspensionWheel(const SuspensionWheel& o);
    ~SuspensionWheel() override;
    static void describe(ClassBuilder<SuspensionWheel>& c);

    float radius() const { return radius_; }
    void setRadius(float r);
    float suspensionDistance() const { return suspensionDistance_; }
    void setSuspensionDistance(float d);
    // targetPosition: the spring's rest point along the travel, 0 fully compressed, 1 fully extended.
    JointSpring suspensionSpring() const { return {spring_, damper_, targetPosition_}; }
    void setSuspensionSpring(const JointSpring& s);
    float mass() const { return mass_; }
    void setMass(float kg);
    // Multipliers of the grip (1: up to the wheel's load in each direction).
    float forwardFriction() const { return forwardFriction_; }
    void setForwardFriction(float f) { forwardFriction_ = f; }
    float sidewaysFriction() const { return sidewaysFriction_; }
    void setSidewaysFriction(float f) { sidewaysFriction_ = f; }
    // Newton metres; positive drives forward.
    float motorTorque() const { return motorTorque_; }
    void setMotorTorque(float t) { motorTorque_ = t; }
    float brakeTorque() const { return brakeTorque_; }
    void setBrakeTorque(float t) { brakeTorque_ = t < 0 ? 0 : t; }
    // Degrees about the body's up axis; positive turns right.
    float steerAngle() const { return steerAngle_; }
    void setSteerAngle(float deg) { steerAngle_ = deg; }

    float rpm() const;
    bool isGrounded() const;
    bool getGroundHit(WheelHit& hit) const;
    RigidBody* attachedRigidbody() const;
    // The wheel centre and its turned and spun rotation, for placing a visual wheel.
    void getWorldPose(Vec3& position, Quat& rotation) const;

    bool simulated() const { return state_ != nullptr; }
    WheelState* state() const { return state_.get(); }

    void onEnable() override;
    void onDisable() override;
    void onRemove() override;

private:
    friend struct PhysicsWorldImpl;
    float radius_ = 0.5f;
    float suspensionDistance_ = 0.3f;
    float spring_ = 35000;
    float damper_ = 4500;
    float targetPosition_ = 0.5f;
    float mass_ = 20;
    float forwardFriction_ = 1;
    float sidewaysFriction_ = 1;
    float motorTorque_ = 0;
    float brakeTorque_ = 0;
    float steerAngle_ = 0;
    std::unique_ptr<WheelState> state_;
};

} // namespace eng
