/*
 * Simulates a wheel as a downward ray with a spring instead of a rolling shape. castWheel finds
 * the carrying body and the ground, and driveWheel turns that contact into suspension, friction
 * and spin; both keep their results in the WheelState that rpm, getGroundHit and getWorldPose
 * read. Wheels on one body share its wheelCount and groundedWheels, which castWheel raises and
 * driveWheel divides by, so all of them have to be cast before the first is driven.
 */
#include "platform/physics/suspension_wheel.hpp"
#include "platform/core/class_builder.hpp"
#include "platform/core/log.hpp"
#include "platform/physics/physics_internal.hpp"
#include <algorithm>
#include <cmath>

namespace eng {

SuspensionWheel::SuspensionWheel() = default;

// Copies the settings and the current motor, brake and steering orders; state_ stays empty, so the
// copy has no contact or spin.
SuspensionWheel::SuspensionWheel(const SuspensionWheel& o)
    : ComponentOf<SuspensionWheel>(o), radius_(o.radius_), suspensionDistance_(o.suspensionDistance_),
      spring_(o.spring_), damper_(o.damper_), targetPosition_(o.targetPosition_), mass_(o.mass_),
      forwardFriction_(o.forwardFriction_), sidewaysFriction_(o.sidewaysFriction_),
      motorTorque_(o.motorTorque_), brakeTorque_(o.brakeTorque_), steerAngle_(o.steerAngle_) {}

SuspensionWheel::~SuspensionWheel() {
    if (state_) state_->world->detach(*this);
}

void SuspensionWheel::describe(ClassBuilder<SuspensionWheel>& c) {
    c.field("radius", &SuspensionWheel::radius_)
        .field("suspensionDistance", &SuspensionWheel::suspensionDistance_)
        .field("spring", &SuspensionWheel::spring_)
        .field("damper", &SuspensionWheel::damper_)
        .field("targetPosition", &SuspensionWheel::targetPosition_)
        .field("mass", &SuspensionWheel::mass_)
        .field("forwardFriction", &SuspensionWheel::forwardFriction_)
        .field("sidewaysFriction", &SuspensionWheel::sidewaysFriction_)
        .field("motorTorque", &SuspensionWheel::motorTorque_)
        .field("brakeTorque", &SuspensionWheel::brakeTorque_)
        .field("steerAngle", &SuspensionWheel::steerAngle_);
}
ENG_COMPONENT_CLASS(SuspensionWheel);

void SuspensionWheel::onEnable() {
    if (PhysicsWorldImpl* w = worldOf(*this)) w->attach(*this);
}
void SuspensionWheel::onDisable() {
    if (state_) state_->world->detach(*this);
}
void SuspensionWheel::onRemove() {
    if (state_) state_->world->detach(*this);
}

namespace {
void warnWheel(const SuspensionWheel& w, const std::string& what) {
    Log::warning("Suspension wheel on '" + (w.nodePtr() ? w.node().name() : std::string("?")) + "': " + what);
}
} // namespace

void SuspensionWheel::setRadius(float r) {
    if (!(r > 0) || !std::isfinite(r))
        return warnWheel(*this, "the radius must be above 0; it is left unchanged.");
    radius_ = r;
}

void SuspensionWheel::setSuspensionDistance(float d) {
    if (!(d >= 0) || !std::isfinite(d))
        return warnWheel(*this, "the suspension distance must not be negative; it is left unchanged.");
    suspensionDistance_ = d;
}

void SuspensionWheel::setSuspensionSpring(const JointSpring& s) {
    if (!(s.spring >= 0) || !(s.damper >= 0) || !std::isfinite(s.spring) || !std::isfinite(s.damper) ||
        !std::isfinite(s.targetPosition))
        return warnWheel(*this,
                         "spring and damper must be finite and not negative; the spring is left unchanged.");
    spring_ = s.spring;
    damper_ = s.damper;
    // The target is a fraction of the suspension distance: 0 rests fully compressed, 1 fully
    // extended. Values outside that range are clamped, not refused.
    targetPosition_ = std::clamp(s.targetPosition, 0.0f, 1.0f);
}

void SuspensionWheel::setMass(float kg) {
    if (!(kg > 0) || !std::isfinite(kg))
        return warnWheel(*this, "the mass must be above 0; it is left unchanged.");
    mass_ = kg;
}

float SuspensionWheel::rpm() const {
    return state_ ? state_->angularVelocity * 60.0f / (2 * mathf::kPi) : 0;
}

bool SuspensionWheel::isGrounded() const {
    return state_ && state_->grounded;
}

bool SuspensionWheel::getGroundHit(WheelHit& hit) const {
    // On false the caller's hit is left untouched. The collider is held apart in hitCollider and
    // filled in below, since castWheel does not set it in the stored hit.
    if (!state_ || !state_->grounded) return false;
    hit = state_->hit;
    hit.collider = state_->hitCollider.get();
    return true;
}

RigidBody* SuspensionWheel::attachedRigidbody() const {
    return state_ ? state_->body : nullptr;
}

void SuspensionWheel::getWorldPose(Vec3& position, Quat& rotation) const {
    const Node& n = node();
    // The wheel hangs along the carrying body's up axis, the line castWheel probes; the node's own
    // axis serves until a body is known.
    Vec3 up = state_ && state_->body ? state_->body->node().up() : n.up();
    float ext = state_ ? state_->extension : suspensionDistance_;
    float spin = state_ ? state_->spinAngle : 0;
    position = n.position() - up * ext;
    // Read from the right: spin about the axle, then steering, then the node's rotation. With spin
    // and steering swapped, a steered axle would tumble as the wheel rolls.
    rotation = n.rotation() * Quat::angleAxis(steerAngle_, Vec3::up()) * Quat::angleAxis(spin, Vec3::right());
}

// ---------------- the world's side ----------------

namespace {

// The ground below a wheel: not its own body, never triggers, and only layers the wheel collides with.
struct WheelRay : btCollisionWorld::RayResultCallback {
    const PhysicsWorldImpl& w;
    const RigidBody* self;
    int layer;
    Collider* best = nullptr;
    btVector3 normal{0, 1, 0};

    WheelRay(const PhysicsWorldImpl& world, const RigidBody* me, int l) : w(world), self(me), layer(l) {
        m_flags |= btTriangleRaycastCallback::kF_FilterBackfaces;
    }
    // Replaces Bullet's group and mask test; layers are checked in addSingleResult, once the
    // collider is known.
    bool needsCollision(btBroadphaseProxy* p) const override {
        ObjectTag* t = tagOf(static_cast<btCollisionObject*>(p->m_clientObject));
        return t && t->body != self;
    }
    btScalar addSingleResult(btCollisionWorld::LocalRayResult& r, bool normalInWorldSpace) override {
        int child = r.m_localShapeInfo ? r.m_localShapeInfo->m_triangleIndex : 0;
        Collider* c = w.resolve(r.m_collisionObject, child);
        // Returning the current closest fraction rejects the hit without shortening the ray, so
        // ground beyond a trigger or an ignored layer is still found.
        if (!c || !c->state() || c->state()->trigger || !w.layersCollide(layer, c->state()->layer))
            return m_closestHitFraction;
        if (r.m_hitFraction < m_closestHitFraction) {
            m_closestHitFraction = r.m_hitFraction;
            m_collisionObject = r.m_collisionObject;
            best = c;
            normal = normalInWorldSpace
                         ? r.m_hitNormalLocal
                         : r.m_collisionObject->getWorldTransform().getBasis() * r.m_hitNormalLocal;
        }
        return m_closestHitFraction;
    }
};

// Searches from the wheel's own node toward the root, so the nearest simulated body carries the
// wheel.
RigidBody* wheelBody(const SuspensionWheel& w) {
    for (const Node* n = &w.node(); n; n = n->parent())
        for (const auto& comp : n->components())
            if (auto* rb = dynamic_cast<RigidBody*>(comp.get()); rb && !rb->removed() && rb->simulated())
                return rb;
    return nullptr;
}

} // namespace

void PhysicsWorldImpl::castWheel(SuspensionWheel& w) {
    WheelState& ws = *w.state_;
    // The carrying body changes only with the hierarchy or component lists (or a body joining or leaving the
    // world, which clears `body`).
    uint64_t version = structureVersionOf(w.node());
    if (!ws.body || version == 0 || version != ws.bodyCheckedAt) {
        ws.body = wheelBody(w);
        ws.bodyCheckedAt = version;
    }
    if (ws.body && ws.body->state()->inWorld) {
        BodyState& bs = *ws.body->state();
        // New orders wake the body; while it sleeps under the same ones, the wheel keeps its last ground.
        if (w.motorTorque_ != ws.appliedMotor || w.brakeTorque_ != ws.appliedBrake ||
            w.steerAngle_ != ws.appliedSteer) {
            ws.appliedMotor = w.motorTorque_;
            ws.appliedBrake = w.brakeTorque_;
            ws.appliedSteer = w.steerAngle_;
            if (bs.appliedKinematic == 0) bs.body->activate(true);
        }
        if (!bs.body->isActive()) {
            // Counted even while asleep, because a later wheel's new order may wake the body
            // before driveWheel divides by these counts.
            ++bs.wheelCount;
            if (ws.grounded) ++bs.groundedWheels;
            return;
        }
    }
    ws.grounded = false;
    ws.groundBody = nullptr;
    ws.hitCollider.reset();
    if (!ws.body || !ws.body->state()->inWorld) return;
    BodyState& bs = *ws.body->state();
    ++bs.wheelCount;
    const Node& n = w.node();
    Vec3 up = ws.body->node().up();
    Vec3 origin = n.position();
    // The full travel plus the radius reaches the bottom of the wheel at full extension.
    float length = w.suspensionDistance_ + w.radius_;
    btVector3 from = toBt(origin), to = toBt(origin - up * length);
    WheelRay cb(*this, ws.body, n.layer());
    world.rayTest(from, to, cb);
    if (!cb.best) {
        ws.extension = w.suspensionDistance_;
        ws.rawExtension = w.suspensionDistance_;
        return;
    }
    ws.grounded = true;
    ++bs.groundedWheels;
    float d = cb.m_closestHitFraction * length;
    // With radius 0.4 and travel 0.3, a hit halfway along the 0.7 ray gives 0.35, so the raw
    // extension is -0.05 and the clamped one 0. The raw value lets the spring push harder once the
    // travel is used up.
    ws.rawExtension = d - w.radius_;
    ws.extension = std::clamp(ws.rawExtension, 0.0f, w.suspensionDistance_);
    ws.hit = WheelHit{};
    ws.hit.point = toVec(from.lerp(to, cb.m_closestHitFraction));
    ws.hit.normal = toVec(cb.normal.normalized());
    ws.hitCollider = Ref<Collider>(cb.best);
    btRigidBody* ground = const_cast<btRigidBody*>(btRigidBody::upcast(cb.m_collisionObject));
    // Ground with zero inverse mass gets no groundBody; driveWheel then treats it as still and
    // sends no reaction to it.
    if (ground && ground->getInvMass() > 0) ws.groundBody = ground;
}

void PhysicsWorldImpl::driveWheel(SuspensionWheel& w, float dt) {
    WheelState& ws = *w.state_;
    float r = w.radius_;
    // Moment of inertia of a solid cylinder: a mass of 20 and a radius of 0.4 give 1.6.
    float wheelInertia = 0.5f * w.mass_ * r * r;
    if (!ws.grounded || !ws.body) {
        // Free spin: the motor speeds the wheel up, the brake and a little bearing loss slow it down.
        float wv = ws.angularVelocity + w.motorTorque_ / wheelInertia * dt;
        float brake = (w.brakeTorque_ / wheelInertia + 0.5f) * dt;
        // A braking step larger than the remaining speed stops the wheel instead of reversing it.
        // Brake torque 80, inertia 1.6 and dt 0.02 make a step of (50 + 0.5) * 0.02 = 1.01.
        wv = std::fabs(wv) <= brake ? 0 : wv - std::copysign(brake, wv);
        ws.angularVelocity = wv;
        ws.spinAngle = std::fmod(ws.spinAngle + wv * dt * mathf::kRad2Deg, 360.0f);
        return;
    }
    BodyState& bs = *ws.body->state();
    btRigidBody& body = *bs.body;
    if (!body.isActive()) return; // asleep on its wheels
    const Node& bodyNode = ws.body->node();
    Vec3 up = bodyNode.up();
    Vec3 n = ws.hit.normal;
    Vec3 hub = w.node().position() - up * ws.extension;
    btVector3 com = body.getCenterOfMassPosition();
    btVector3 relHub = toBt(hub) - com;
    btVector3 relContact = toBt(ws.hit.point) - com;
    Vec3 v = toVec(body.getVelocityInLocalPoint(relContact));
    if (ws.groundBody)
        v -= toVec(ws.groundBody->getVelocityInLocalPoint(toBt(ws.hit.point) -
                                                          ws.groundBody->getCenterOfMassPosition()));

    bool dynamic = bs.appliedKinematic == 0;
    float bodyMass = dynamic && body.getInvMass() > 0 ? 1 / body.getInvMass() : 0;
    float share = bodyMass / static_cast<float>(std::max(1, bs.wheelCount));

    // Suspension: spring toward the rest point, damper against the travel speed (kept below what would
    // reverse the motion in one step), never pulling.
    float extensionRate = Vec3::dot(v, up);
    // Spring 20000, target 0.5, travel 0.3 and raw extension 0.1 give 20000 * (0.15 - 0.1) = 1000.
    float springForce = w.spring_ * (w.targetPosition_ * w.suspensionDistance_ - ws.rawExtension);
    // For a mass of 1000 on 4 wheels and dt 0.02 the limit is 250 / 0.02 = 12500. A kinematic body
    // has a share of 0 and uses the damper as set.
    float damper = share > 0 ? std::min(w.damper_, share / dt) : w.damper_;
    float load = std::max(0.0f, springForce - damper * extensionRate);

    // Friction directions on the ground plane.
    Vec3 forward = Quat::angleAxis(w.steerAngle_, up) * bodyNode.forward();
    // Removing the part along the normal makes friction act along a slope, not into it. A forward
    // that lies along the normal leaves nothing, hence the fallback.
    forward = (forward - n * Vec3::dot(forward, n)).normalized();
    if (forward.sqrMagnitude() == 0) forward = bodyNode.forward();
    Vec3 side = Vec3::cross(n, forward).normalized();
    float vf = Vec3::dot(v, forward);
    float vs = Vec3::dot(v, side);

    // Mass the contact point shows along a direction, shared among the grounded wheels.
    float grounded = static_cast<float>(std::max(1, bs.groundedWheels));
    // Inverse mass plus the inverse inertia seen through the lever arm: 0.001 + 0.001 is a mass of
    // 500, or 125 for each of 4 grounded wheels. Undivided, the wheels together would overcorrect
    // the slip.
    auto pointMass = [&](const Vec3& d) {
        btVector3 rxd = relContact.cross(toBt(d));
        float inv = body.getInvMass() + rxd.dot(body.getInvInertiaTensorWorld() * rxd);
        return inv > 0 ? 1 / inv / grounded : 0.0f;
    };
    float sideGrip = w.sidewaysFriction_ * load;
    // The force that would cancel the side slip in one step, limited by grip: a slip of 0.5 on 125
    // with dt 0.02 asks for 3125, but a grip of 2500 caps it and the wheel slides.
    float sideForce = std::clamp(-vs * pointMass(side) / dt, -sideGrip, sideGrip);
    float forwardGrip = w.forwardFriction_ * load;
    float drive = w.motorTorque_ / r;
    float brakeMax = w.brakeTorque_ / r;
    // Limited to what stops the motion within this step, so braking does not push the body
    // backwards.
    float brake = brakeMax > 0 ? std::clamp(-vf * pointMass(forward) / dt, -brakeMax, brakeMax) : 0;
    float forwardForce = std::clamp(drive + brake, -forwardGrip, forwardGrip);

    // A kinematic body takes no forces and passes none to the ground, yet its wheel still rolls
    // below.
    if (dynamic) {
        Vec3 total = up * load + forward * forwardForce + side * sideForce;
        body.applyForce(toBt(up * load), relHub);
        body.applyForce(toBt(forward * forwardForce + side * sideForce), relHub);
        if (ws.groundBody) {
            ws.groundBody->applyForce(toBt(-total),
                                      toBt(ws.hit.point) - ws.groundBody->getCenterOfMassPosition());
            ws.groundBody->activate();
        }
    }
    // The wheel rolls with the ground; it spins free only when the motor beats the grip.
    float rolling = vf / r;
    float excess = std::fabs(drive + brake) - forwardGrip;
    // Starts from the rolling speed each step, so excess does not build up. A drive of 2000
    // against a grip of 1500 leaves 500, adding 500 * 0.4 / 1.6 * 0.02 = 2.5.
    float wv = rolling;
    if (excess > 0 && std::fabs(drive) > std::fabs(brake))
        wv += std::copysign(excess * r / wheelInertia * dt, drive);
    ws.angularVelocity = wv;
    ws.spinAngle = std::fmod(ws.spinAngle + wv * dt * mathf::kRad2Deg, 360.0f);
    ws.hit.force = load;
    ws.hit.forwardDir = forward;
    ws.hit.sidewaysDir = side;
    // Speed of the tread over the ground, 0 in pure rolling; an added spin of 2.5 at radius 0.4
    // gives 1.
    ws.hit.forwardSlip = wv * r - vf;
    ws.hit.sidewaysSlip = vs;
}

} // namespace eng
