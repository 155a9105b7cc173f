/*
 * Moves numbered enemy cars relative to the player and handles their wrecking, its sound and the
 * energy lost on contact. Each frame a car picks a move from its distance, takes the step, then
 * turns to the player. Wreck places a wreck copy and effects, books the car's removal and, while
 * the car's hit trigger can still be found, counts the car and broadcasts the message on which
 * wait4secFunn switches its sound node on for a while.
 */
#include "enemies/enemy_cars.hpp"
#include "core/enemy_car_slots.hpp"
#include "mission/player_energy.hpp"
#include "mission/target_manager.hpp"
#include "platform/core/class_builder.hpp"
#include "platform/core/class_wide_state.hpp"
#include "platform/core/engine.hpp"
#include "platform/core/log.hpp"
#include "platform/core/prefs.hpp"
#include "platform/physics/collider.hpp"

using namespace eng;

// Each numbered class has its own static slot; for 3 the macro gives Ref<EnamyAI3> EnamyAI3::ea3.
#define ENEMY_CAR_SLOT(N) Ref<EnamyAI##N> EnamyAI##N::ea##N;
ENEMY_CAR_NUMBERS(ENEMY_CAR_SLOT)
#undef ENEMY_CAR_SLOT

namespace enemy_cars {
Enemy_Car* addCar(Node& node, int n, Node* police) {
    // The cases are generated from the number list: 3 adds an EnamyAI3 and fills its Police3. A
    // number outside the list adds nothing and returns null.
    switch (n) {
#define ENEMY_CAR_ADD(N)                                                                                     \
    case N: {                                                                                                \
        auto* car = node.addComponent<EnamyAI##N>();                                                         \
        car->Police##N = police;                                                                             \
        return car;                                                                                          \
    }
        ENEMY_CAR_NUMBERS(ENEMY_CAR_ADD)
#undef ENEMY_CAR_ADD
    default:
        return nullptr;
    }
}

void resetClassWideState() {
#define ENEMY_CAR_RESET(N) EnamyAI##N::ea##N.reset();
    ENEMY_CAR_NUMBERS(ENEMY_CAR_RESET)
#undef ENEMY_CAR_RESET
}
} // namespace enemy_cars

// ---------- the numbered cars ----------

Enemy_Car::Move Enemy_Car::Distance_Step(float d) {
    // The bounds split the distance into bands: back off up to kHoldFrom, stand up to kHoldTo,
    // close in below kOutOfReach. A distance of exactly 0, or of kOutOfReach and beyond, fits no
    // moving band and the car stands.
    if (d > kHoldTo && d < kOutOfReach) return Move::CloseIn;
    if (d > kHoldFrom && d <= kHoldTo) return Move::Stand;
    if (d > 0 && d <= kHoldFrom) return Move::BackOff;
    return Move::Stand;
}

void Enemy_Car::Set_Hurdle_Hook(int n, Component* car, void (*wreck)(Component&)) {
    enemy_slots::set(n, car, wreck);
}

void Enemy_Car::onUpdate() {
    const Node* player = Player.get();
    if (!player) return;
    const Vec3 target = player->position();
    // The step goes along the facing left by the last frame's turn.
    car_moves::move(node(), Distance_Step(Vec3::distance(target, node().position())),
                    moveSpeed * Time::deltaTime(), moveSpeed);
    // The target's height counts too, so a player above or below tilts the car, and the next step
    // follows that tilt.
    node().lookAt(target, Vec3::up());
}

void Enemy_Car::Wreck() {
    Engine& engine = *node().engine();
    const Node* police = policeNode();
    const Node& at = police ? *police : node();
    if (const Node* wreck = burncarPrefabe.get()) engine.instantiate(*wreck, at.position(), at.rotation());

    const Ref<Node>* effects[] = {&Smoke, &Fire, &Explosion};
    // onetime keeps a repeated call from moving the effects again or booking a second removal.
    if (onetime) {
        for (const Ref<Node>* fx : effects)
            if (Node* n = fx->get()) n->setPosition(at.position());
        onetime = false;
        invoke(
            "carss", [this] { carss(); }, kRemoveDelay);
    }
    for (const Ref<Node>* fx : effects)
        if (Node* n = fx->get()) n->setActive(true);

    // A car whose hit trigger is already off has been counted: it counts, sounds and hides only once.
    Node* hurdle = engine.findWithTag(car_tags::numbered(car_tags::kHurdle, number()));
    if (!hurdle) return;
    // Switching the trigger off is what marks the car as counted for a later call.
    hurdle->setActive(false);
    TargetManager::IncreamentTarget();
    if (Prefs::getInt(enemy_cars::kVolumeKey) == 0)
        if (Node* sound = engine.findNode(enemy_cars::kSoundNode))
            sound->broadcast(enemy_cars::kSoundMessage);
    if (Node* body = policeNode()) body->setActive(false);
}

void Enemy_Car::carss() {
    Destroy(&node());
}

// ---------- destruction sound ----------

void wait4secFunn::describe(ClassBuilder<wait4secFunn>& c) {
    c.field("SoundContainer", &wait4secFunn::SoundContainer);
    c.message<&wait4secFunn::wait4sec>(enemy_cars::kSoundMessage);
}
ENG_COMPONENT_CLASS(wait4secFunn);

void wait4secFunn::wait4sec() {
    if (Prefs::getInt(enemy_cars::kVolumeKey) != 0) return;
    Node* sound = SoundContainer.get();
    if (!sound) return;
    sound->setActive(true);
    // Every message runs its own timer: a second sound does not put the first one's end off.
    startRoutine(Sound_Off_Later());
}

Routine wait4secFunn::Sound_Off_Later() {
    co_await Wait::Seconds(kSoundTime);
    // The node is fetched again after the wait because it may have been destroyed meanwhile.
    if (Node* sound = SoundContainer.get()) sound->setActive(false);
}

// ---------- contact damage ----------

void EECollider::onTriggerEnter(Collider& other) {
    // The contact tag has no number, so a node tagged "Car5" does not match.
    if (!other.node().compareTag(car_tags::kContact)) return;
    // The loss is taken straight from the bar's fill, once per entry into the trigger and not for
    // each frame of contact.
    if (auto* bar = node().engine()->findComponent<MyImageProgressBar>())
        if (UiImage* image = bar->ProgressBarImage.get())
            image->setFillAmount(image->fillAmount() - kContactLoss);
    Log::debug("Aha");
}

// Class-wide fields go back to their program-start values with every other class's.
namespace {
// Initialising this constant makes the join call at program start; its value is not used.
[[maybe_unused]] const bool kJoined0 = eng::class_wide::join(&::enemy_cars::resetClassWideState);
} // namespace
