// A hinge between the body on this node and a connected body (or the world). Anchor and axis are in this
// node's local space; the hinge angle is 0 where the bodies stood when the joint was made, and positive
// for a right-handed turn of this body about the axis relative to the connected one.
// The two joined bodies do not collide with each other.
#pragma once
#include "platform/core/reflection.hpp"
#include "platform/math/mathf.hpp"
#include <memory>

namespace eng {

class RigidBody;
struct JointState;

// A spring-damper toward a target angle: torque = spring * (target - angle) - damper * angular speed,
// angles in radians for the force law (the target is given in degrees).
struct JointSpring {
    float spring = 0;
    float damper = 0;
    float targetPosition = 0; // degrees
};

struct JointLimits {
    float min = 0; // degrees
    float max = 0; // degrees
};

// Drives the hinge toward an angular speed with at most `force` torque.
struct JointMotor {
    float targetVelocity = 0; // degrees per second
    float force = 0;
};

class HingeJoint : public ComponentOf<HingeJoint> {
public:
    HingeJoint();
    HingeJoint(const HingeJoint& o);
    ~HingeJoint() override;
    static void describe(ClassBuilder<HingeJoint>& c);

    Vec3 anchor() const { return anchor_; }
    void setAnchor(const Vec3& local);
    Vec3 axis() const { return axis_; }
    void setAxis(const Vec3& local);
    // Empty: the hinge holds this body to the world.
    RigidBody* connectedBody() const { return connectedBody_.get(); }
    void setConnectedBody(RigidBody* body);

    bool useSpring() const { return useSpring_; }
    void setUseSpring(bool on) { useSpring_ = on; }
    JointSpring spring() const { return {spring_, damper_, targetPosition_}; }
    void setSpring(const JointSpring& s);
    bool useLimits() const { return useLimits_; }
    void setUseLimits(bool on) { useLimits_ = on; }
    JointLimits limits() const { return {limitMin_, limitMax_}; }
    void setLimits(const JointLimits& l);
    bool useMotor() const { return useMotor_; }
    void setUseMotor(bool on) { useMotor_ = on; }
    JointMotor motor() const { return {motorVelocity_, motorForce_}; }
    void setMotor(const JointMotor& m);

    // The joint breaks (onJointBreak on every component of this node, then the joint is removed) when the
    // force or torque it needs to hold exceeds these.
    float breakForce() const { return breakForce_; }
    void setBreakForce(float f);
    float breakTorque() const { return breakTorque_; }
    void setBreakTorque(float t);
    bool enableCollision() const { return enableCollision_; }
    void setEnableCollision(bool on);

    // Degrees, and degrees per second.
    float angle() const;
    float velocity() const;
    // What the joint applied to this body in the last step.
    Vec3 currentForce() const;
    Vec3 currentTorque() const;
    bool broken() const { return broken_; }
    bool simulated() const { return state_ != nullptr; }
    JointState* state() const { return state_.get(); }

    void onEnable() override;
    void onDisable() override;
    void onRemove() override;

private:
    friend struct PhysicsWorldImpl;
    Vec3 anchor_;
    Vec3 axis_ = Vec3::right();
    Ref<RigidBody> connectedBody_;
    bool hadConnectedBody_ = false;
    bool useSpring_ = false;
    float spring_ = 0;
    float damper_ = 0;
    float targetPosition_ = 0;
    bool useLimits_ = false;
    float limitMin_ = 0;
    float limitMax_ = 0;
    bool useMotor_ = false;
    float motorVelocity_ = 0;
    float motorForce_ = 0;
    float breakForce_ = mathf::kInfinity;
    float breakTorque_ = mathf::kInfinity;
    bool enableCollision_ = false;
    bool broken_ = false;
    uint64_t frameRevision_ = 0; // anchor, axis, body or collision flag changed: the hinge is remade
    std::unique_ptr<JointState> state_;
};

} // namespace eng
