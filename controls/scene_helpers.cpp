/*
 * Each component here works alone on its own node, once per frame, and reaches others through
 * references that may be empty, in which case it skips that work. The drag camera rebuilds its
 * angles from where the drag began. The chaser splits its job: the frame update turns the node and
 * picks a velocity, and the physics step writes that velocity to the body. The gun paces itself
 * with one flag, cleared by a volley and set again by a timer.
 */
#include "controls/scene_helpers.hpp"
#include "core/frame_rate.hpp"
#include "core/tank_names.hpp"
#include "platform/core/class_builder.hpp"
#include "platform/core/engine.hpp"
#include "platform/input/input.hpp"

using namespace eng;

// ---------- RotateCameraView ----------

void RotateCameraView::describe(ClassBuilder<RotateCameraView>& c) {
    using R = RotateCameraView;
    c.field("firstpoint", &R::firstpoint)
        .field("secondpoint", &R::secondpoint)
        .field("xAngle", &R::xAngle)
        .field("yAngle", &R::yAngle)
        .field("xAngTemp", &R::xAngTemp)
        .field("yAngTemp", &R::yAngTemp);
}
ENG_COMPONENT_CLASS(RotateCameraView);

void RotateCameraView::onStart() {
    xAngle = yAngle = 0;
    node().setEulerAngles({0, 0, 0});
}

void RotateCameraView::onUpdate() {
    if (Input::touchCount() == 0) return;
    const Touch t = Input::getTouch(0);
    const Vec3 at{t.position.x, t.position.y, 0};
    if (t.phase == TouchPhase::Began) {
        // The angles are saved with the start point because every move is measured from the start
        // of the drag, not from the last frame. A new drag therefore continues from where the
        // previous one left the view.
        firstpoint = at;
        xAngTemp = xAngle;
        yAngTemp = yAngle;
    } else if (t.phase == TouchPhase::Moved) {
        const Engine& e = *node().engine();
        secondpoint = at;
        // A drag across the whole width turns by 180 degrees; one up the whole height tilts up by 90.
        xAngle = xAngTemp + (secondpoint.x - firstpoint.x) * 180 / static_cast<float>(e.screenWidth());
        // The factor is negative because a negative pitch looks up. On a screen 800 pixels high,
        // dragging up 200 pixels changes the pitch by 200 * -90 / 800 = -22.5 degrees.
        yAngle = yAngTemp + (secondpoint.y - firstpoint.y) * -90 / static_cast<float>(e.screenHeight());
        node().setEulerAngles({yAngle, xAngle, 0});
    }
}

// ---------- Cameramove ----------

void Cameramove::describe(ClassBuilder<Cameramove>& c) {
    c.field("Target", &Cameramove::Target).field("rotationangle", &Cameramove::rotationangle);
}
ENG_COMPONENT_CLASS(Cameramove);

void Cameramove::onUpdate() {
    const Node* t = Target.get();
    if (!t) return;
    const Quat turn = Quat::angleAxis(rotationangle * tank::rateFrames(), Vec3::up());
    const Vec3 centre = t->position();
    // The same turn is applied to the offset and to the rotation, so the distance to the target
    // stays the same and the target keeps its place in the node's view.
    node().setPositionAndRotation(centre + turn * (node().position() - centre), turn * node().rotation());
}

// ---------- aaween ----------

void aaween::describe(ClassBuilder<aaween>& c) {
    using A = aaween;
    c.field("moveSpeed", &A::moveSpeed)
        .field("rotationSpeed", &A::rotationSpeed)
        .field("minDist", &A::minDist)
        .field("maxDist", &A::maxDist)
        .field("minSqrDist", &A::minSqrDist)
        .field("maxSqrDist", &A::maxSqrDist)
        .field("target", &A::target)
        .field("myRigidbody", &A::myRigidbody)
        .field("desiredVelocity", &A::desiredVelocity);
}
ENG_COMPONENT_CLASS(aaween);

void aaween::onStart() {
    // With the default distances these become 16 and 2025. They are taken once, so a later change
    // to minDist or maxDist has no effect on the chase.
    minSqrDist = minDist * minDist;
    maxSqrDist = maxDist * maxDist;
    target = node().engine()->findWithTag(tank::kTagPlayer);
    myRigidbody = node().getComponent<RigidBody>();
}

void aaween::onUpdate() {
    const Node* t = target.get();
    const RigidBody* body = myRigidbody.get();
    if (!t || !body) return;
    const Vec3 toward = t->position() - node().position();
    // When both nodes share a position there is no direction to look along, so the old rotation
    // stays.
    if (toward.sqrMagnitude() > 1e-12f)
        node().setRotation(Quat::slerp(node().rotation(), Quat::lookRotation(toward, Vec3::up()),
                                       rotationSpeed * Time::deltaTime()));
    // The body's own vertical speed is carried over, so the chase does not cancel falling.
    const float fall = body->velocity().y;
    desiredVelocity = {0, fall, 0};
    const float s = toward.sqrMagnitude();
    // Both limits are exclusive. At a distance of 10, 100 lies between 16 and 2025 and the node
    // drives; at 4 or at 45 it only turns, with no horizontal speed.
    if (minSqrDist < s && s < maxSqrDist) {
        desiredVelocity = node().forward() * moveSpeed;
        // The forward vector tilts when the target is higher or lower; replacing its y keeps the
        // chaser from flying up or diving.
        desiredVelocity.y = fall;
    }
}

// Outside the chase range this writes zero horizontal speed at each step, so the body stops
// instead of sliding on.
void aaween::onFixedUpdate() {
    if (RigidBody* body = myRigidbody.get()) body->setVelocity(desiredVelocity);
}

// ---------- lookatttt ----------

void lookatttt::describe(ClassBuilder<lookatttt>& c) {
    using L = lookatttt;
    c.field("target", &L::target)
        .field("Player", &L::Player)
        .field("pointoffire", &L::pointoffire)
        .field("Explosionfire", &L::Explosionfire)
        .field("bulletsfirePolice", &L::bulletsfirePolice)
        .field("onee", &L::onee);
    c.message<&L::waqfa>("waqfa");
}
ENG_COMPONENT_CLASS(lookatttt);

void lookatttt::onUpdate() {
    const Node* p = Player.get();
    if (!p) return;
    const float d = Vec3::distance(p->position(), node().position());
    if (d >= kRange) return;
    if (const Node* t = target.get()) node().lookAt(t->position());
    // Firing does not depend on having a target: without one the gun keeps its rotation and still
    // shoots when the player is in range.
    if (d > 0 && onee) Volley();
}

namespace {
// The persistent sound player, when the program has one.
Component* soundPlayer(const Engine& e) {
    // The first match in root order wins; with none the caller fires silently.
    for (const auto& root : e.roots())
        for (Component* player : findComponentsInChildren(*root, "Bgsoundscript"))
            return player;
    return nullptr;
}
} // namespace

// Plays the sound, places a copy of each template that is set at the muzzle, and starts the
// reload. Without a pointoffire the gun's own node serves as the muzzle.
void lookatttt::Volley() {
    Engine& e = *node().engine();
    if (Component* sound = soundPlayer(e)) sound->node().send("explusionsoundplay");
    const Node* muzzle = pointoffire ? pointoffire.get() : &node();
    for (const Ref<Node>* t : {&Explosionfire, &bulletsfirePolice})
        if (const Node* original = t->get()) e.instantiate(*original, muzzle->position(), muzzle->rotation());
    // Clearing the flag stops the next frame from firing again; waqfa sets it once kReload has
    // passed.
    onee = false;
    invoke(
        "waqfa", [this] { waqfa(); }, kReload);
}

// ---------- lookatttt1 ----------

void lookatttt1::describe(ClassBuilder<lookatttt1>& c) {
    c.field("target", &lookatttt1::target);
}
ENG_COMPONENT_CLASS(lookatttt1);

void lookatttt1::onUpdate() {
    if (const Node* t = target.get()) node().lookAt(t->position());
}
