/*
 * Moves each shot along its own forward axis every frame and ends it by a timer or by contact with
 * the player's tank, whichever comes first. A hit reaches the rest of the game through the
 * preference store, not through a call on the tank. The tap ray is separate and shares no state
 * with the shots.
 */
#include "enemies/police_shots.hpp"
#include "core/tank_names.hpp"
#include "enemies/car_tags.hpp"
#include "platform/core/class_builder.hpp"
#include "platform/core/engine.hpp"
#include "platform/core/log.hpp"
#include "platform/core/prefs.hpp"
#include "platform/input/input.hpp"
#include "platform/physics/physics.hpp"

using namespace eng;

// ---------- policebulletFire ----------

void policebulletFire::describe(ClassBuilder<policebulletFire>& c) {
    c.field("moveSpeed", &policebulletFire::moveSpeed);
}
ENG_COMPONENT_CLASS(policebulletFire);

void policebulletFire::onStart() {
    invoke(
        "bulletoff", [this] { bulletoff(); }, kLifetime);
}

void policebulletFire::onUpdate() {
    // Scaling by the frame time keeps speed independent of frame rate: at speed 10, a 0.02 s frame
    // moves the shot 0.2 times forward().
    node().setPosition(node().position() + node().forward() * (moveSpeed * Time::deltaTime()));
}

void policebulletFire::onTriggerEnter(Collider& other) {
    // A node that is already going stores no further hit.
    if (node().going() || !other.node().compareTag(tank::kTagPlayer)) return;
    // The value is overwritten, not summed: two hits before it is read leave 10, not 20.
    Prefs::setInt(kHitKey, kHit);
    Destroy(&node());
}

void policebulletFire::bulletoff() {
    Destroy(&node());
}

// ---------- Fire ----------

void Fire::describe(ClassBuilder<Fire>& c) {
    c.field("layerMask", &Fire::layerMask);
}
ENG_COMPONENT_CLASS(Fire);

void Fire::onUpdate() {
    const bool tap = Input::getMouseButtonDown(0) ||
                     (Input::touchCount() > 0 && Input::getTouch(0).phase == TouchPhase::Began);
    if (!tap) return;
    RaycastHit hit;
    if (!Physics::raycast(node().position(), node().forward(), hit, mathf::kInfinity, layerMask)) return;
    Log::debug("hmm");
    Node* car = hit.collider ? hit.collider->nodePtr() : hit.node;
    if (car && car_tags::numberOf(car_tags::kCarNode, car->tag())) car->setActive(false);
}
