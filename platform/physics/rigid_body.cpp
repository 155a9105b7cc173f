/*
 * Keeps a simulated body's settings and passes velocity, pose and force calls on to its Bullet
 * body. state_ links the two: it exists while the body is in a world, and without it velocities
 * wait as pending values and forces are dropped. onEnable attaches the body; onDisable, onRemove
 * and the destructor detach it. Setters such as setMass store a value for the world to pick up,
 * while constraints, velocities, teleports and forces act on the Bullet body within the call.
 */
#include "platform/physics/rigid_body.hpp"
#include "platform/core/class_builder.hpp"
#include "platform/core/log.hpp"
#include "platform/physics/physics_internal.hpp"
#include <cmath>

namespace eng {

namespace {

void warnBad(const RigidBody& b, const char* what, float v) {
    Log::warning(std::string("Rigid body on '") + (b.nodePtr() ? b.node().name() : std::string("?")) +
                 "': " + what + " " + std::to_string(v) + " is not allowed; the old value is kept.");
}

// Gives 0 for a frozen axis and 1 for a free one, so multiplying by it strips frozen motion: with
// kFreezePositionY set, (3, 4, 5) becomes (3, 0, 5).
btVector3 linearFactor(int f) {
    return {f & kFreezePositionX ? 0.0f : 1.0f, f & kFreezePositionY ? 0.0f : 1.0f,
            f & kFreezePositionZ ? 0.0f : 1.0f};
}
btVector3 angularFactor(int f) {
    return {f & kFreezeRotationX ? 0.0f : 1.0f, f & kFreezeRotationY ? 0.0f : 1.0f,
            f & kFreezeRotationZ ? 0.0f : 1.0f};
}

// World inertia tensor times a vector.
btVector3 inertiaTimes(const btRigidBody& rb, const btVector3& v) {
    // Bullet keeps the inverse inertia as a diagonal in body axes, so the vector is turned into
    // them, divided and turned back. A component of 3 with an inverse of 0.5 gives 6; an inverse
    // of 0 marks an axis that cannot be spun and yields 0.
    const btMatrix3x3& basis = rb.getWorldTransform().getBasis();
    btVector3 local = v * basis; // into body axes
    btVector3 inv = rb.getInvInertiaDiagLocal();
    btVector3 scaled(inv.x() > 0 ? local.x() / inv.x() : 0, inv.y() > 0 ? local.y() / inv.y() : 0,
                     inv.z() > 0 ? local.z() / inv.z() : 0);
    return basis * scaled;
}

} // namespace

RigidBody::RigidBody() = default;

// Copies settings only. state_ and the pending velocities keep their defaults, so a copy starts at
// rest and outside the simulation.
RigidBody::RigidBody(const RigidBody& o)
    : ComponentOf<RigidBody>(o), mass_(o.mass_), drag_(o.drag_), angularDrag_(o.angularDrag_),
      maxAngularVelocity_(o.maxAngularVelocity_), solverIterations_(o.solverIterations_),
      constraints_(o.constraints_), isKinematic_(o.isKinematic_), useGravity_(o.useGravity_),
      customCenterOfMass_(o.customCenterOfMass_), centerOfMass_(o.centerOfMass_) {}

RigidBody::~RigidBody() {
    if (state_) state_->world->detach(*this);
}

void RigidBody::describe(ClassBuilder<RigidBody>& c) {
    c.field("mass", &RigidBody::mass_)
        .field("drag", &RigidBody::drag_)
        .field("angularDrag", &RigidBody::angularDrag_)
        .field("maxAngularVelocity", &RigidBody::maxAngularVelocity_)
        .field("solverIterations", &RigidBody::solverIterations_)
        .field("constraints", &RigidBody::constraints_)
        .field("isKinematic", &RigidBody::isKinematic_)
        .field("useGravity", &RigidBody::useGravity_)
        .field("customCenterOfMass", &RigidBody::customCenterOfMass_)
        .field("centerOfMass", &RigidBody::centerOfMass_);
}
ENG_COMPONENT_CLASS(RigidBody);

void RigidBody::onEnable() {
    if (PhysicsWorldImpl* w = worldOf(*this)) w->attach(*this);
}
void RigidBody::onDisable() {
    if (state_) state_->world->detach(*this);
}
void RigidBody::onRemove() {
    if (state_) state_->world->detach(*this);
}

// ---------------- settings ----------------

void RigidBody::setMass(float kg) {
    // Written as !(kg > 0) so that NaN is refused along with zero and negative values.
    if (!(kg > 0) || !std::isfinite(kg)) return warnBad(*this, "mass", kg);
    mass_ = kg;
}

void RigidBody::setDrag(float d) {
    // Infinity passes this test on purpose: infinite drag is a valid way to stop the body.
    if (!(d >= 0)) return warnBad(*this, "drag", d);
    drag_ = d;
}

void RigidBody::setAngularDrag(float d) {
    if (!(d >= 0)) return warnBad(*this, "angular drag", d);
    angularDrag_ = d;
}

void RigidBody::setMaxAngularVelocity(float w) {
    if (!(w >= 0)) return warnBad(*this, "maximum angular velocity", w);
    maxAngularVelocity_ = w;
}

void RigidBody::setSolverIterations(int n) {
    if (n < 1 || n > 255) return warnBad(*this, "solver iteration count", static_cast<float>(n));
    solverIterations_ = n;
}

void RigidBody::setConstraints(int flags) {
    const bool changed = (flags & kFreezeAll) != constraints_;
    constraints_ = flags & kFreezeAll;
    if (state_) { // at once, so that velocities read right away respect them
        // A sleeping body would not react to a freed axis, so a real change wakes it; setting the
        // same flags again lets it sleep.
        if (changed && state_->inWorld && state_->appliedKinematic == 0) state_->body->activate(true);
        state_->body->setLinearFactor(linearFactor(constraints_));
        state_->body->setAngularFactor(angularFactor(constraints_));
        // The factors limit what is applied later, not motion the body already has, so velocity on
        // frozen axes is cleared here.
        state_->body->setLinearVelocity(state_->body->getLinearVelocity() * linearFactor(constraints_));
        state_->body->setAngularVelocity(state_->body->getAngularVelocity() * angularFactor(constraints_));
        state_->appliedConstraints = constraints_;
    }
}

void RigidBody::setIsKinematic(bool on) {
    isKinematic_ = on;
}
void RigidBody::setUseGravity(bool on) {
    useGravity_ = on;
}

Vec3 RigidBody::centerOfMass() const {
    if (customCenterOfMass_ || !state_ || !nodePtr()) return centerOfMass_;
    Vec3 s = node().lossyScale();
    Vec3 c = state_->comOffset;
    // comOffset includes the node's scale, so dividing by it gives node-local units: an offset of
    // 1 at scale 2 is 0.5. An axis with zero scale reports 0.
    return {s.x != 0 ? c.x / s.x : 0, s.y != 0 ? c.y / s.y : 0, s.z != 0 ? c.z / s.z : 0};
}

void RigidBody::setCenterOfMass(const Vec3& local) {
    if (!local.isFinite()) {
        Log::warning("Rigid body on '" + node().name() +
                     "': the centre of mass must be finite; it is left unchanged.");
        return;
    }
    customCenterOfMass_ = true;
    centerOfMass_ = local;
    // The getters show the new point at once; the flag leaves the change to the live body to the
    // world.
    if (state_) state_->shapeDirty = true;
}

void RigidBody::resetCenterOfMass() {
    customCenterOfMass_ = false;
    centerOfMass_ = Vec3();
    if (state_) state_->shapeDirty = true;
}

Vec3 RigidBody::worldCenterOfMass() const {
    if (customCenterOfMass_ || !state_) return node().transformPoint(centerOfMass_);
    return comWorld(*this);
}

Vec3 RigidBody::inertiaTensor() const {
    // state_->inertia is held per unit of mass, so a new mass_ shows at once. Outside the
    // simulation 0.1 stands in, giving 1 on each axis for a mass of 10.
    Vec3 perKg = state_ ? state_->inertia : Vec3(0.1f, 0.1f, 0.1f);
    return perKg * mass_;
}

// ---------------- state ----------------

Vec3 RigidBody::velocity() const {
    return state_ ? toVec(state_->body->getLinearVelocity()) : pendingVelocity_;
}

void RigidBody::setVelocity(const Vec3& v) {
    if (!v.isFinite()) return Log::warning("Rigid body on '" + node().name() + "': velocity must be finite.");
    Vec3 masked = Vec3::scale(v, toVec(linearFactor(constraints_)));
    if (!state_) {
        pendingVelocity_ = masked;
        return;
    }
    if (state_->appliedKinematic == 1) return;
    state_->body->setLinearVelocity(toBt(masked));
    // Zero does not wake the body, so stopping a sleeping body leaves it asleep.
    if (masked.sqrMagnitude() > 0) state_->body->activate();
}

Vec3 RigidBody::angularVelocity() const {
    return state_ ? toVec(state_->body->getAngularVelocity()) : pendingAngularVelocity_;
}

void RigidBody::setAngularVelocity(const Vec3& w) {
    if (!w.isFinite())
        return Log::warning("Rigid body on '" + node().name() + "': angular velocity must be finite.");
    Vec3 masked = Vec3::scale(w, toVec(angularFactor(constraints_)));
    float m = masked.magnitude();
    // Shortens the vector but keeps its direction: with a cap of 7, a spin of 14 is halved.
    // Masking comes first so that frozen axes do not use up the cap.
    if (m > maxAngularVelocity_ && m > 0) masked *= maxAngularVelocity_ / m;
    if (!state_) {
        pendingAngularVelocity_ = masked;
        return;
    }
    if (state_->appliedKinematic == 1) return;
    state_->body->setAngularVelocity(toBt(masked));
    if (masked.sqrMagnitude() > 0) state_->body->activate();
}

Vec3 RigidBody::pointVelocity(const Vec3& p) const {
    if (!state_) return pendingVelocity_ + Vec3::cross(pendingAngularVelocity_, p - worldCenterOfMass());
    const btRigidBody& rb = *state_->body;
    return toVec(rb.getVelocityInLocalPoint(toBt(p) - rb.getCenterOfMassPosition()));
}

Vec3 RigidBody::position() const {
    return node().position();
}
Quat RigidBody::rotation() const {
    return node().rotation();
}

void RigidBody::setPosition(const Vec3& p) {
    node().setPosition(p);
    if (state_) state_->world->placeBody(*this);
}

void RigidBody::setRotation(const Quat& q) {
    node().setRotation(q);
    if (state_) state_->world->placeBody(*this);
}

void RigidBody::movePosition(const Vec3& p) {
    if (isKinematic_)
        node().setPosition(p); // the next step sweeps the body there
    else
        setPosition(p);
}

void RigidBody::moveRotation(const Quat& q) {
    if (isKinematic_)
        node().setRotation(q);
    else
        setRotation(q);
}

// ---------------- forces ----------------

namespace {
// A true result means state_ exists, so callers use it without another test. Kinematic bodies,
// bodies outside the simulation and zero vectors are refused silently, so a zero force does not
// wake a sleeping body.
bool usable(const RigidBody& b, const Vec3& v, const char* what) {
    if (!v.isFinite()) {
        Log::warning(std::string("Rigid body on '") + b.node().name() + "': " + what +
                     " must be finite; ignored.");
        return false;
    }
    return b.state() && b.state()->appliedKinematic == 0 && v.sqrMagnitude() > 0;
}
} // namespace

void RigidBody::addForce(const Vec3& f, ForceMode mode) {
    if (!usable(*this, f, "force")) return;
    btRigidBody& rb = *state_->body;
    switch (mode) {
    case ForceMode::Force:
        rb.applyCentralForce(toBt(f));
        break;
    case ForceMode::Acceleration:
        // Multiplying by the mass cancels Bullet's later division by it: an acceleration of 3 on a
        // mass of 2 becomes a force of 6. The live body's mass is used because mass_ may not be
        // applied yet.
        rb.applyCentralForce(toBt(f) * (rb.getInvMass() > 0 ? 1 / rb.getInvMass() : 0));
        break;
    case ForceMode::Impulse:
        rb.applyCentralImpulse(toBt(f));
        break;
    case ForceMode::VelocityChange:
        // setLinearVelocity does not apply the linear factor as the force and impulse calls do, so
        // frozen axes are masked here.
        rb.setLinearVelocity(rb.getLinearVelocity() + toBt(f) * rb.getLinearFactor());
        break;
    }
    rb.activate();
}

void RigidBody::addRelativeForce(const Vec3& f, ForceMode mode) {
    addForce(node().rotation() * f, mode);
}

void RigidBody::addTorque(const Vec3& t, ForceMode mode) {
    if (!usable(*this, t, "torque")) return;
    btRigidBody& rb = *state_->body;
    switch (mode) {
    case ForceMode::Force:
        rb.applyTorque(toBt(t));
        break;
    case ForceMode::Acceleration:
        // Bullet will multiply the torque by the inverse inertia, which leaves the requested
        // angular acceleration.
        rb.applyTorque(inertiaTimes(rb, toBt(t)));
        break;
    case ForceMode::Impulse:
        rb.applyTorqueImpulse(toBt(t));
        break;
    case ForceMode::VelocityChange:
        rb.setAngularVelocity(rb.getAngularVelocity() + toBt(t) * rb.getAngularFactor());
        break;
    }
    rb.activate();
}

void RigidBody::addRelativeTorque(const Vec3& t, ForceMode mode) {
    addTorque(node().rotation() * t, mode);
}

void RigidBody::addForceAtPosition(const Vec3& f, const Vec3& p, ForceMode mode) {
    if (!p.isFinite())
        return Log::warning("Rigid body on '" + node().name() + "': force position must be finite.");
    if (!usable(*this, f, "force")) return;
    btRigidBody& rb = *state_->body;
    btVector3 rel = toBt(p) - rb.getCenterOfMassPosition();
    // Scaling by the mass frees the linear part from it: a VelocityChange of 3 on a mass of 2 is
    // an impulse of 6 and adds 3 to the velocity. The spin still depends on the body's inertia.
    float m = rb.getInvMass() > 0 ? 1 / rb.getInvMass() : 0;
    switch (mode) {
    case ForceMode::Force:
        rb.applyForce(toBt(f), rel);
        break;
    case ForceMode::Acceleration:
        rb.applyForce(toBt(f) * m, rel);
        break;
    case ForceMode::Impulse:
        rb.applyImpulse(toBt(f), rel);
        break;
    case ForceMode::VelocityChange:
        rb.applyImpulse(toBt(f) * m, rel);
        break;
    }
    rb.activate();
}

bool RigidBody::isSleeping() const {
    return state_ && state_->body->getActivationState() == ISLAND_SLEEPING;
}

void RigidBody::sleep() {
    if (!state_ || state_->appliedKinematic == 1) return;
    // Velocities are cleared so that a later wake-up does not resume the old motion.
    state_->body->setLinearVelocity(btVector3(0, 0, 0));
    state_->body->setAngularVelocity(btVector3(0, 0, 0));
    state_->body->setActivationState(ISLAND_SLEEPING);
}

void RigidBody::wakeUp() {
    // The true argument forces activation, which Bullet otherwise skips for static and kinematic
    // objects.
    if (state_) state_->body->activate(true);
}

} // namespace eng
