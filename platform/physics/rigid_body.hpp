// A simulated body. Colliders on its node and on child nodes without their own body form its shape.
// Settings may be changed at any time; they reach the simulation at the next physics step.
#pragma once
#include "platform/core/reflection.hpp"
#include "platform/physics/collision.hpp"
#include <memory>

namespace eng {

struct BodyState;

class RigidBody : public ComponentOf<RigidBody> {
public:
    static constexpr float kDefaultMaxAngularVelocity = 7.0f;
    static constexpr int kDefaultSolverIterations = 6;

    RigidBody();
    RigidBody(const RigidBody& o);
    ~RigidBody() override;
    static void describe(ClassBuilder<RigidBody>& c);

    // --- settings ---
    float mass() const { return mass_; }
    void setMass(float kg);
    // Each physics step: velocity *= max(0, 1 - drag * step). Infinity stops the motion.
    float drag() const { return drag_; }
    void setDrag(float d);
    float angularDrag() const { return angularDrag_; }
    void setAngularDrag(float d);
    // Caps the spin, radians per second, every step.
    float maxAngularVelocity() const { return maxAngularVelocity_; }
    void setMaxAngularVelocity(float radPerSec);
    // The world solves with the largest count among its bodies; joints use the larger of their two bodies.
    int solverIterations() const { return solverIterations_; }
    void setSolverIterations(int n);
    int constraints() const { return constraints_; } // RigidbodyConstraints flags
    void setConstraints(int flags);
    bool isKinematic() const { return isKinematic_; }
    void setIsKinematic(bool on);
    bool useGravity() const { return useGravity_; }
    void setUseGravity(bool on);
    // Local to the node (node scale applies). Computed from the colliders until set.
    Vec3 centerOfMass() const;
    void setCenterOfMass(const Vec3& local);
    void resetCenterOfMass();
    Vec3 worldCenterOfMass() const;
    // Diagonal of the inertia tensor about the centre of mass, in the node's axes.
    Vec3 inertiaTensor() const;

    // --- state ---
    Vec3 velocity() const;
    void setVelocity(const Vec3& v);
    Vec3 angularVelocity() const; // radians per second, world axes
    void setAngularVelocity(const Vec3& w);
    Vec3 pointVelocity(const Vec3& worldPoint) const;
    // The body's node pose (what the simulation last wrote, or where the node was put).
    Vec3 position() const;
    Quat rotation() const;
    // Moves the node and the body at once (a teleport; the velocity is kept).
    void setPosition(const Vec3& p);
    void setRotation(const Quat& q);
    // Kinematic bodies: move there by the next step, pushing what is in the way.
    void movePosition(const Vec3& p);
    void moveRotation(const Quat& q);

    // --- forces; Force and Acceleration act over the next step, the other modes at once ---
    void addForce(const Vec3& force, ForceMode mode = ForceMode::Force);
    void addRelativeForce(const Vec3& localForce, ForceMode mode = ForceMode::Force);
    void addTorque(const Vec3& torque, ForceMode mode = ForceMode::Force);
    void addRelativeTorque(const Vec3& localTorque, ForceMode mode = ForceMode::Force);
    void addForceAtPosition(const Vec3& force, const Vec3& worldPoint, ForceMode mode = ForceMode::Force);

    bool isSleeping() const;
    void sleep();
    void wakeUp();

    // In a physics world now (its node is active and a world exists).
    bool simulated() const { return state_ != nullptr; }
    BodyState* state() const { return state_.get(); }

    void onEnable() override;
    void onDisable() override;
    void onRemove() override;

private:
    friend struct PhysicsWorldImpl;
    float mass_ = 1;
    float drag_ = 0;
    float angularDrag_ = 0.05f;
    float maxAngularVelocity_ = kDefaultMaxAngularVelocity;
    int solverIterations_ = kDefaultSolverIterations;
    int constraints_ = kFreezeNone;
    bool isKinematic_ = false;
    bool useGravity_ = true;
    bool customCenterOfMass_ = false;
    Vec3 centerOfMass_;
    // Velocity given before the body joined a world, applied when it does.
    Vec3 pendingVelocity_;
    Vec3 pendingAngularVelocity_;
    std::unique_ptr<BodyState> state_;
};

} // namespace eng
