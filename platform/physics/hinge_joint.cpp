/*
 * Turns a hinge component's settings into a Bullet hinge constraint and keeps the two in step. The
 * component's methods check and store values, while the world's methods build, drive, drop and
 * break the constraint. Enabling only registers the joint; updateJoint builds the constraint once
 * its bodies are in the world and hands it the drive settings before the solve, and
 * checkJointBreak reads the reaction afterwards. A change of anchor, axis, connected body or
 * collision flag raises frameRevision_, which forces a rebuild, whereas spring, motor and limits
 * are read afresh at each update. Both sides share the JointState, which exists only while the
 * joint is attached.
 */
#include "platform/physics/hinge_joint.hpp"
#include "platform/core/class_builder.hpp"
#include "platform/core/log.hpp"
#include "platform/physics/physics_internal.hpp"
#include <algorithm>
#include <cmath>

namespace eng {

// Bullet's hinge angle already turns the way ours does; kept as a constant to document the convention.
namespace {
constexpr float kBulletAngleSign = 1;
// Direction of Bullet's motor speed relative to our angle.
constexpr float kMotorSign = 1;

// The axis is column 2 (z) of A's hinge frame, because buildJoint lays z along it; the body's
// rotation then carries it to world space.
btVector3 hingeAxisWorld(const btHingeConstraint& c) {
    return c.getRigidBodyA().getWorldTransform().getBasis() * c.getAFrame().getBasis().getColumn(2);
}
} // namespace

HingeJoint::HingeJoint() = default;

// A copy takes the settings only. It starts unattached, unbroken and at revision 0, since the
// state and its constraint belong to the source joint alone.
HingeJoint::HingeJoint(const HingeJoint& o)
    : ComponentOf<HingeJoint>(o), anchor_(o.anchor_), axis_(o.axis_), connectedBody_(o.connectedBody_),
      hadConnectedBody_(o.hadConnectedBody_), useSpring_(o.useSpring_), spring_(o.spring_),
      damper_(o.damper_), targetPosition_(o.targetPosition_), useLimits_(o.useLimits_),
      limitMin_(o.limitMin_), limitMax_(o.limitMax_), useMotor_(o.useMotor_),
      motorVelocity_(o.motorVelocity_), motorForce_(o.motorForce_), breakForce_(o.breakForce_),
      breakTorque_(o.breakTorque_), enableCollision_(o.enableCollision_) {}

// Disable, removal and destruction may each come first: detach clears state_, so whichever follows
// does nothing. The world's list holds raw pointers, so the joint must leave it before its memory
// goes.
HingeJoint::~HingeJoint() {
    if (state_) state_->world->detach(*this);
}

void HingeJoint::describe(ClassBuilder<HingeJoint>& c) {
    c.field("anchor", &HingeJoint::anchor_)
        .field("axis", &HingeJoint::axis_)
        .field("connectedBody", &HingeJoint::connectedBody_)
        .field("useSpring", &HingeJoint::useSpring_)
        .field("spring", &HingeJoint::spring_)
        .field("damper", &HingeJoint::damper_)
        .field("targetPosition", &HingeJoint::targetPosition_)
        .field("useLimits", &HingeJoint::useLimits_)
        .field("limitMin", &HingeJoint::limitMin_)
        .field("limitMax", &HingeJoint::limitMax_)
        .field("useMotor", &HingeJoint::useMotor_)
        .field("motorVelocity", &HingeJoint::motorVelocity_)
        .field("motorForce", &HingeJoint::motorForce_)
        .field("breakForce", &HingeJoint::breakForce_)
        .field("breakTorque", &HingeJoint::breakTorque_)
        .field("enableCollision", &HingeJoint::enableCollision_);
}
ENG_COMPONENT_CLASS(HingeJoint);

void HingeJoint::onEnable() {
    if (PhysicsWorldImpl* w = worldOf(*this)) w->attach(*this);
}
void HingeJoint::onDisable() {
    if (state_) state_->world->detach(*this);
}
void HingeJoint::onRemove() {
    if (state_) state_->world->detach(*this);
}

namespace {
void warnJoint(const HingeJoint& j, const std::string& what) {
    Log::warning("Hinge joint on '" + (j.nodePtr() ? j.node().name() : std::string("?")) + "': " + what);
}
} // namespace

void HingeJoint::setAnchor(const Vec3& a) {
    if (!a.isFinite()) return warnJoint(*this, "the anchor must be finite; it is left unchanged.");
    anchor_ = a;
    ++frameRevision_;
}

void HingeJoint::setAxis(const Vec3& a) {
    // The bound is on the squared length, so an axis shorter than about 1e-6 counts as zero: it
    // has no usable direction to normalise.
    if (!a.isFinite() || a.sqrMagnitude() < 1e-12f)
        return warnJoint(*this, "the axis must be a finite, non-zero vector; it is left unchanged.");
    axis_ = a;
    ++frameRevision_;
}

void HingeJoint::setConnectedBody(RigidBody* body) {
    connectedBody_ = Ref<RigidBody>(body);
    // Remembers that a body was asked for. If the reference later comes back empty, updateJoint
    // leaves the joint idle instead of hinging this body to the world.
    hadConnectedBody_ = body != nullptr;
    ++frameRevision_;
}

void HingeJoint::setSpring(const JointSpring& s) {
    if (!std::isfinite(s.spring) || !std::isfinite(s.damper) || !std::isfinite(s.targetPosition) ||
        s.spring < 0 || s.damper < 0)
        return warnJoint(*this,
                         "spring and damper must be finite and not negative; the spring is left unchanged.");
    spring_ = s.spring;
    damper_ = s.damper;
    targetPosition_ = s.targetPosition;
}

void HingeJoint::setLimits(const JointLimits& l) {
    if (!std::isfinite(l.min) || !std::isfinite(l.max))
        return warnJoint(*this, "limits must be finite; they are left unchanged.");
    limitMin_ = l.min;
    limitMax_ = l.max;
}

void HingeJoint::setMotor(const JointMotor& m) {
    // Written as !(force >= 0) so that NaN is refused along with negatives; an infinite force
    // passes.
    if (!std::isfinite(m.targetVelocity) || !(m.force >= 0))
        return warnJoint(*this,
                         "the motor needs a finite speed and a force of 0 or more; it is left unchanged.");
    motorVelocity_ = m.targetVelocity;
    motorForce_ = m.force;
}

void HingeJoint::setBreakForce(float f) {
    // NaN fails this test too, while infinity is accepted and means the joint never breaks by
    // force.
    if (!(f >= 0)) return warnJoint(*this, "the break force must not be negative; it is left unchanged.");
    breakForce_ = f;
}

void HingeJoint::setBreakTorque(float t) {
    if (!(t >= 0)) return warnJoint(*this, "the break torque must not be negative; it is left unchanged.");
    breakTorque_ = t;
}

void HingeJoint::setEnableCollision(bool on) {
    // Setting the same value must not raise the revision: a rebuild would take the present pose as
    // the new zero angle.
    if (on == enableCollision_) return;
    enableCollision_ = on;
    ++frameRevision_;
}

float HingeJoint::angle() const {
    if (!state_ || !state_->constraint) return 0;
    return kBulletAngleSign * state_->constraint->getHingeAngle() * mathf::kRad2Deg;
}

float HingeJoint::velocity() const {
    if (!state_ || !state_->constraint) return 0;
    const btHingeConstraint& c = *state_->constraint;
    // This body's spin relative to the connected one, the same sense in which angle() grows. The
    // fixed body of a world hinge contributes zero.
    btVector3 w = c.getRigidBodyA().getAngularVelocity() - c.getRigidBodyB().getAngularVelocity();
    return w.dot(hingeAxisWorld(c)) * mathf::kRad2Deg;
}

Vec3 HingeJoint::currentForce() const {
    return state_ ? state_->lastForce : Vec3();
}
Vec3 HingeJoint::currentTorque() const {
    return state_ ? state_->lastTorque : Vec3();
}

// ---------------- the world's side ----------------

void PhysicsWorldImpl::attach(HingeJoint& j) {
    // A broken joint is never attached again, and a second call while attached changes nothing. No
    // constraint is made here, as the bodies may not be in the world yet.
    if (j.state_ || tearingDown || j.broken_) return;
    j.state_ = std::make_unique<JointState>();
    j.state_->world = this;
    joints.push_back(&j);
}

void PhysicsWorldImpl::detach(HingeJoint& j) {
    if (!j.state_) return;
    // Needs the state, so it runs before the reset.
    dropJoint(j);
    j.state_.reset();
    joints.erase(std::remove(joints.begin(), joints.end(), &j), joints.end());
}

// Takes the constraint out of Bullet but leaves the joint attached, so updateJoint can build it
// again. Needs state_; without a constraint it only clears the records.
void PhysicsWorldImpl::dropJoint(HingeJoint& j) {
    JointState& st = *j.state_;
    if (st.constraint) {
        // Bullet's world keeps a plain pointer to the constraint, so it is removed there before
        // the reset below frees it.
        world.removeConstraint(st.constraint.get());
        if (!tearingDown) {
            // What the hinge held is free now, and the two bodies may meet.
            btRigidBody& a = st.constraint->getRigidBodyA();
            btRigidBody& b = st.constraint->getRigidBodyB();
            for (btRigidBody* r : {&a, &b})
                if (!r->isStaticOrKinematicObject()) r->activate(true);
            if (st.collisionOff) restorePair(&a, &b);
        }
    }
    st.constraint.reset();
    st.collisionOff = false;
    st.bodyA = st.bodyB = nullptr;
}

// Matches the body on either side of the hinge. The joints list itself is not edited, so the loop
// stays valid.
void PhysicsWorldImpl::dropJointsOf(RigidBody& b) {
    for (HingeJoint* j : joints)
        if (j->state_->bodyA == &b || j->state_->bodyB == &b) dropJoint(*j);
}

// Makes the hinge from the current poses, which become angle 0. The frame comes from the node and
// is expressed in the Bullet bodies' transforms, so the bodies must already be placed and in the
// world.
void PhysicsWorldImpl::buildJoint(HingeJoint& j, RigidBody& a, RigidBody* b) {
    dropJoint(j);
    JointState& st = *j.state_;
    const Node& n = j.node();
    Vec3 pivot = n.transformPoint(j.anchor_);
    Vec3 axis = (n.rotation() * j.axis_).normalized();
    if (axis.sqrMagnitude() == 0) axis = n.right();
    // Hinge frame in world space: z along the axis, right-handed.
    btVector3 z = toBt(axis), x, y;
    btPlaneSpace1(z, x, y);
    // z cross x gives the y that makes the frame right-handed, which the sign of the angle depends
    // on.
    y = z.cross(x);
    btTransform frame;
    frame.setOrigin(toBt(pivot));
    // setValue takes rows, so the three axes are interleaved here to end up as columns.
    frame.getBasis().setValue(x.x(), y.x(), z.x(), x.y(), y.y(), z.y(), x.z(), y.z(), z.z());
    btRigidBody& ra = *a.state()->body;
    btTransform inA = ra.getWorldTransform().inverse() * frame;
    if (b) {
        btRigidBody& rb = *b->state()->body;
        // Both local frames come from the same world frame, so they coincide now and the angle
        // starts at 0.
        btTransform inB = rb.getWorldTransform().inverse() * frame;
        st.constraint = std::make_unique<btHingeConstraint>(ra, rb, inA, inB, false);
    } else {
        // Bullet's one-body hinge keeps this body's frame axes for the world side; the fixed body takes the
        // world frame as it is now, so the angle starts at 0 whatever the body's rotation.
        st.constraint =
            std::make_unique<btHingeConstraint>(ra, btTypedConstraint::getFixedBody(), inA, frame, false);
    }
    st.constraint->setJointFeedback(&st.feedback);
    st.constraint->enableFeedback(true);
    world.addConstraint(st.constraint.get(), !j.enableCollision_);
    st.collisionOff = b && !j.enableCollision_;
    if (st.collisionOff) dropPair(&ra, b->state()->body.get());
    // The bodies and revision built from; updateJoint compares them to tell when the hinge is out
    // of date.
    st.bodyA = &a;
    st.bodyB = b;
    st.builtRevision = j.frameRevision_;
    ra.activate(true);
}

void PhysicsWorldImpl::updateJoint(HingeJoint& j, float dt) {
    JointState& st = *j.state_;
    if (j.broken_) return dropJoint(j);
    // The body on the joint's node, looked up again only after the node's components changed.
    uint64_t version = structureVersionOf(j.node());
    // Version 0 means the node has no engine to count changes, so the body is looked up every
    // time.
    if (version == 0 || version != st.ownCheckedAt) {
        st.own = j.node().getComponent<RigidBody>();
        st.ownCheckedAt = version;
    }
    RigidBody* a = st.own;
    if (!a) {
        if (!st.warned) warnJoint(j, "needs a rigid body on the same node; it does nothing.");
        st.warned = true;
        return dropJoint(j);
    }
    RigidBody* b = j.connectedBody_.get();
    // Both bodies must be in Bullet's world. If either is not, the hinge is dropped and built
    // again once they are.
    bool ready = a->simulated() && a->state()->inWorld && (!j.hadConnectedBody_ || b) &&
                 (!b || (b->simulated() && b->state()->inWorld));
    if (b == a) {
        if (!st.warned) warnJoint(j, "is connected to its own body; it does nothing.");
        st.warned = true;
        ready = false;
    }
    if (!ready) return dropJoint(j);
    if (!st.constraint || st.bodyA != a || st.bodyB != b || st.builtRevision != j.frameRevision_)
        buildJoint(j, *a, b);

    btHingeConstraint& c = *st.constraint;
    // Comes before the resting test: a changed setting wakes the bodies, so the spring already
    // acts in this step.
    wakeOnNewDrive(j);
    // A hinge between sleeping bodies (or a sleeping body and the world) is left alone, as Bullet leaves
    // their island: its spring must not stir them.
    const bool resting = !c.getRigidBodyA().isActive() && !c.getRigidBodyB().isActive();
    // Cleared so that a step in which the solver passes over this hinge does not leave an old
    // force for checkJointBreak.
    st.feedback = btJointFeedback();
    c.setOverrideNumSolverIterations(std::max(a->solverIterations(), b ? b->solverIterations() : 0));
    if (j.useLimits_) {
        // The limits may be given in either order. With min 30 and max -200 they sort to -200 and
        // 30, then clamp to -180 and 30 degrees.
        float lo = std::clamp(std::min(j.limitMin_, j.limitMax_), -180.0f, 180.0f) * mathf::kDeg2Rad;
        float hi = std::clamp(std::max(j.limitMin_, j.limitMax_), -180.0f, 180.0f) * mathf::kDeg2Rad;
        c.setLimit(kBulletAngleSign > 0 ? lo : -hi, kBulletAngleSign > 0 ? hi : -lo);
    } else {
        c.setLimit(1, -1); // low above high: free
    }
    // Bullet takes the motor's strength as an impulse per step, hence force times dt: 100 over
    // 0.02 s allows 2.
    if (j.useMotor_)
        c.enableAngularMotor(true, kMotorSign * j.motorVelocity_ * mathf::kDeg2Rad, j.motorForce_ * dt);
    else
        c.enableMotor(false);

    // Spring-damper, solved implicitly on the hinge's one degree of freedom so stiff springs stay stable.
    if (j.useSpring_ && (j.spring_ > 0 || j.damper_ > 0) && !resting) {
        btRigidBody& ra = c.getRigidBodyA();
        btRigidBody& rb = c.getRigidBodyB();
        btVector3 axis = hingeAxisWorld(c);
        float invI =
            axis.dot(ra.getInvInertiaTensorWorld() * axis) + axis.dot(rb.getInvInertiaTensorWorld() * axis);
        // Bodies that cannot turn add nothing to invI. If neither can, it is 0 and the spring is
        // skipped, which also avoids the division.
        if (invI > 0) {
            float inertia = 1 / invI;
            float theta = kBulletAngleSign * c.getHingeAngle();
            float error = j.targetPosition_ * mathf::kDeg2Rad - theta;
            // Takes the short way round: from -170 to a target of 170 degrees the error is 340,
            // which wraps to -20.
            error = std::remainder(error, 2 * mathf::kPi);
            float w = (ra.getAngularVelocity() - rb.getAngularVelocity()).dot(axis);
            float k = j.spring_, d = j.damper_;
            // Solves for the speed at the end of the step, with spring and damper evaluated there.
            // With inertia 1, dt 0.02, k 100, d 10, error 0.5 and w 0 this is 1 / 1.24, about
            // 0.81. The divisor is at least 1 for non-negative k and d, so a stiffer spring cannot
            // blow up the result.
            float wNew = (w + dt * k * error / inertia) / (1 + dt * d / inertia + dt * dt * k / inertia);
            float impulse = inertia * (wNew - w);
            ra.applyTorqueImpulse(axis * impulse);
            rb.applyTorqueImpulse(axis * -impulse);
        }
    }
}

// Needs a built constraint. The applied spring starts at -1, which setSpring refuses, so the first
// update after attaching normally counts as a change.
void PhysicsWorldImpl::wakeOnNewDrive(HingeJoint& j) {
    JointState& st = *j.state_;
    const bool same =
        st.appliedUseSpring == j.useSpring_ && st.appliedSpring.spring == j.spring_ &&
        st.appliedSpring.damper == j.damper_ && st.appliedSpring.targetPosition == j.targetPosition_ &&
        st.appliedUseMotor == j.useMotor_ && st.appliedMotor.targetVelocity == j.motorVelocity_ &&
        st.appliedMotor.force == j.motorForce_ && st.appliedUseLimits == j.useLimits_ &&
        st.appliedLimits.min == j.limitMin_ && st.appliedLimits.max == j.limitMax_;
    if (same) return;
    st.appliedUseSpring = j.useSpring_;
    st.appliedSpring = j.spring();
    st.appliedUseMotor = j.useMotor_;
    st.appliedMotor = j.motor();
    st.appliedUseLimits = j.useLimits_;
    st.appliedLimits = j.limits();
    for (btRigidBody* r : {&st.constraint->getRigidBodyA(), &st.constraint->getRigidBodyB()})
        if (!r->isStaticOrKinematicObject()) r->activate(true);
}

// Runs after the solve, on the feedback it left. The force and torque are stored even when the
// hinge holds, for currentForce and currentTorque.
void PhysicsWorldImpl::checkJointBreak(HingeJoint& j, float) {
    JointState& st = *j.state_;
    if (!st.constraint) return;
    const btHingeConstraint& c = *st.constraint;
    Vec3 force = toVec(st.feedback.m_appliedForceBodyA);
    // The torque Bullet reports includes the lever of the holding force; the hinge's own torque does not.
    btVector3 lever = c.getRigidBodyA().getWorldTransform() * c.getAFrame().getOrigin() -
                      c.getRigidBodyA().getCenterOfMassPosition();
    // A force of 10 along y at a lever of 2 along x is reported as a torque of 20 about z;
    // subtracting the cross product leaves 0 for the hinge itself.
    Vec3 torque = toVec(st.feedback.m_appliedTorqueBodyA - lever.cross(st.feedback.m_appliedForceBodyA));
    st.lastForce = force;
    st.lastTorque = torque;
    float f = force.magnitude(), t = torque.magnitude();
    bool byForce = f > j.breakForce_;
    bool byTorque = t > j.breakTorque_;
    if (!byForce && !byTorque) return;
    // Set for good: attach and updateJoint both test it, so the hinge is not rebuilt.
    j.broken_ = true;
    dropJoint(j);
    // Only queued here, and the joint stays in the list. When both bounds are passed, the force is
    // the value reported.
    breaks.push_back({Ref<HingeJoint>(&j), byForce ? f : t});
}

} // namespace eng
