/*
 * Flies a shell, finds what it strikes and deals the damage: Type 1 explodes, Type 0 strikes with
 * its kinetic energy. A ray cast in one fixed step stores the coming hit and the next step carries
 * it out, unless a physics contact gets there first; both ways end in Hit, which clears Live_Flag
 * so that neither runs again. The setters belong before onStart, which starts the lifetime timer
 * with Delete_Time.
 */
#include "weapons/bullet_control.hpp"
#include "core/damage_breaker.hpp"
#include "core/enemy_car_slots.hpp"
#include "core/tank_names.hpp"
#include "platform/core/class_builder.hpp"
#include "platform/core/engine.hpp"
#include "platform/core/log.hpp"
#include "platform/math/mathf.hpp"
#include "platform/physics/physics.hpp"
#include "platform/render/mesh_renderer.hpp"
#include <cmath>
#include <sstream>

using namespace eng;

void Bullet_Control_CS::describe(ClassBuilder<Bullet_Control_CS>& c) {
    using B = Bullet_Control_CS;
    c.field("Type", &B::Type)
        .field("Delete_Time", &B::Delete_Time)
        .field("Explosion_Force", &B::Explosion_Force)
        .field("Explosion_Radius", &B::Explosion_Radius)
        .field("Impact_Object", &B::Impact_Object)
        .field("Ricochet_Object", &B::Ricochet_Object)
        .field("Explosion_Object", &B::Explosion_Object)
        .field("Debug_Flag", &B::Debug_Flag)
        .field("This_Transform", &B::This_Transform)
        .field("This_Rigidbody", &B::This_Rigidbody)
        .field("Temp_BoxCollider", &B::Temp_BoxCollider)
        .field("Default_Size", &B::Default_Size)
        .field("Live_Flag", &B::Live_Flag)
        .field("RayCast_Switch", &B::RayCast_Switch)
        .field("Next_Position", &B::Next_Position)
        .field("Hit_Object", &B::Hit_Object)
        .field("Hit_Normal", &B::Hit_Normal);
}
ENG_COMPONENT_CLASS(Bullet_Control_CS);

void Bullet_Control_CS::Set_AP_Value(float lifetime, Node* impact, Node* ricochet) {
    Delete_Time = lifetime;
    Impact_Object = impact;
    Ricochet_Object = ricochet;
}

void Bullet_Control_CS::Set_HE_Value(float lifetime, float force, float radius, Node* explosion) {
    Delete_Time = lifetime;
    Explosion_Force = force;
    Explosion_Radius = radius;
    Explosion_Object = explosion;
}

// The angle lies between the velocity and the surface normal, so a head-on strike is 180 degrees
// and keeps the full kinetic energy, while a graze at 90 keeps none. At 135 the factor is the
// square root of 45 / 90, about 0.71.
float Bullet_Control_CS::AP_Energy(float mass, float speed, float a) {
    return mass * 0.5f * speed * speed * mathf::clamp(std::sqrt(std::fabs(90 - a) / 90), 0.0f, 1.0f);
}

void Bullet_Control_CS::onStart() {
    This_Transform = &node();
    This_Rigidbody = node().getComponent<RigidBody>();
    // The mesh size is kept because Hit gives it to the box collider once the shell has struck.
    if (Type == 0) {
        Temp_BoxCollider = node().getComponent<BoxCollider>();
        if (auto* r = node().getComponent<MeshRenderer>(); r && r->mesh())
            Default_Size = r->mesh()->bounds().size;
    }
    startRoutine(Delete_Timer());
}

Routine Bullet_Control_CS::Delete_Timer() {
    co_await Wait::Seconds(Delete_Time);
    Destroy(&node());
}

void Bullet_Control_CS::onFixedUpdate() {
    if (!Live_Flag) return;
    RigidBody* body = This_Rigidbody.get();
    if (!body) return;
    Vec3 v = body->velocity();
    if (v.sqrMagnitude() > 1e-8f) node().setRotation(Quat::lookRotation(v));
    // The stored hit is carried out before a new ray is cast. Node and body both move to the hit
    // point first, so that effects and blast start from the surface and not from short of it.
    if (RayCast_Switch == 1) {
        node().setPosition(Next_Position);
        body->setPosition(Next_Position);
        Hit(Hit_Object.get(), Hit_Normal);
        return;
    }
    float speed = v.magnitude();
    if (speed <= 0) return;
    // Triggers count (the static track's stand-in colliders are triggers); the enemy cars' hurdle
    // triggers sit on the ignore-rays layer, so shells fly through them and meet them as trigger events.
    RaycastHit hit;
    // The ray is as long as one fixed step's flight, for example 16 units at speed 800 and a step
    // of 0.02 s, so a thin wall that the shell would otherwise jump over is still found.
    if (Physics::raycast(node().position(), v / speed, hit, speed * Time::fixedDeltaTime(), tank::kRayMask)) {
        Next_Position = hit.point;
        Hit_Object = hit.collider ? hit.collider->nodePtr() : hit.node;
        Hit_Normal = hit.normal;
        RayCast_Switch = 1;
    }
}

void Bullet_Control_CS::onContactEnter(const Collision& collision) {
    if (!Live_Flag) return;
    Vec3 n = collision.contacts.empty() ? Vec3{} : collision.contacts[0].normal;
    Hit(collision.node, n);
}

void Bullet_Control_CS::onTriggerEnter(Collider& other) {
    if (int n = enemy_slots::slotOfHurdleTag(other.node().tag())) enemy_slots::wreck(n);
}

void Bullet_Control_CS::Spawn(const Ref<Node>& effect) {
    if (Node* t = effect.get()) node().engine()->instantiate(*t, node().position(), Quat::identity());
}

namespace {
std::string numberText(float v) {
    std::ostringstream s;
    s << v;
    return s.str();
}
} // namespace

void Bullet_Control_CS::Hit(Node* hit, const Vec3& normal) {
    Live_Flag = false;
    RigidBody* body = This_Rigidbody.get();
    Vec3 velocity = body ? body->velocity() : Vec3{};
    float mass = body ? body->mass() : 0;
    Vec3 centre = node().position();

    // An exploding shell loses its mesh, collider and body at once, before the overlap query
    // below, but keeps its node, on which the Blast routines run.
    if (Type == 1) {
        if (auto* r = node().getComponent<MeshRenderer>()) DestroyNow(r);
        if (auto* c = node().getComponent<Collider>()) DestroyNow(c);
        if (body) DestroyNow(body);
        Spawn(Explosion_Object);
    } else if (BoxCollider* box = Temp_BoxCollider.get()) {
        box->setSize(Default_Size);
        box->setCenter({});
    }

    Damage_Breaker* damage = hit ? hit->getComponent<Damage_Breaker>() : nullptr;
    if (damage) {
        if (Type == 1) {
            if (Debug_Flag) Log::debug("HE Damage " + numberText(Explosion_Force) + " on " + hit->name());
            damage->Breaker(Explosion_Force);
        } else {
            Spawn(Ricochet_Object);
            float energy = AP_Energy(mass, velocity.magnitude(), Vec3::angle(velocity, normal));
            if (Debug_Flag) Log::debug("AP Damage " + numberText(energy) + " on " + hit->name());
            // If Breaker returns false, the shell stays in the world until Delete_Timer removes
            // it.
            if (damage->Breaker(energy)) Destroy(&node());
        }
    } else if (hit && Type == 0 && Impact_Object) {
        Spawn(Impact_Object);
        Destroy(&node());
    }

    if (Type == 1) {
        for (Collider* c : Physics::overlapSphere(centre, Explosion_Radius))
            startRoutine(Blast(c, centre));
        // Blast waits 0.01 s per unit of distance, so the node is kept for as long as the wave
        // takes to reach the radius: 0.1 s for a radius of 10.
        Destroy(&node(), Explosion_Radius * 0.01f);
    }
}

Routine Bullet_Control_CS::Blast(Ref<Collider> target, Vec3 centre) {
    Collider* c = target.get();
    if (!c) co_return;
    co_await Wait::Seconds(Vec3::distance(centre, c->node().position()) * 0.01f);
    // The collider is looked up again because it may have been destroyed during the wait.
    c = target.get();
    if (!c) co_return;
    Vec3 d = (c->node().position() - centre).normalized();
    // A shell that exploded on a surface sits exactly on it; start the ray a hair behind, so that surface
    // counts as first hit instead of as the inside of its collider.
    constexpr float kBackoff = 0.05f;
    RaycastHit hit;
    if (!Physics::raycast(centre - d * kBackoff, d, hit, Explosion_Radius + kBackoff, tank::kRayMask))
        co_return;
    // The target must be the first thing the ray meets, so whatever stands in front shields it.
    if (hit.collider != c) co_return;
    RigidBody* body = c->node().getComponent<RigidBody>();
    if (!body) co_return;
    float distance = std::max(0.0f, hit.distance - kBackoff);
    // The effect falls off with the square: at distance 5 in a radius of 10, 0.5 becomes 0.25, a
    // quarter of Explosion_Force.
    float k = (Explosion_Radius - distance) / Explosion_Radius;
    k *= k;
    body->addForce(d * Explosion_Force * k);
    if (auto* damage = c->node().getComponent<Damage_Breaker>()) damage->Breaker(k * Explosion_Force);
}
