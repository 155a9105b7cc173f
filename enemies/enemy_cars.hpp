// The numbered enemy police cars EnamyAI1 .. EnamyAI21. A car keeps its node at fighting distance from the
// player's tank and faces it every frame; a shell entering its "Hurdle"N trigger wrecks it: a burnt wreck
// takes its place, smoke, fire and explosion show, the kill is counted, a short sound plays and the car's
// node goes 3 s of game time later. The 21 classes differ only in their number N, which stands in their
// names (Police7, ea7, EnableWheelGravity7, "Hurdle7").
//
// wait4secFunn plays the destruction sound; EECollider makes enemy cars touching the player cost energy.
#pragma once
#include "enemies/car_tags.hpp"
#include "enemies/enemy_pursuit.hpp"
#include "platform/core/class_builder.hpp"
#include "platform/core/routine.hpp"

// What every numbered car shares: its settings, the distance law and the destruction routine.
class Enemy_Car : public eng::Component {
public:
    eng::Ref<eng::Node> Player; // the player's tank; its world position is read every frame (scene)
    float moveSpeed = 0;        // units per second (scene)
    // Police N, the visible body, is declared by each numbered class.
    eng::Ref<eng::Node> Smoke, Fire, Explosion; // effects, inactive until the car is wrecked (scene)
    eng::Ref<eng::Node> burncarPrefabe;         // the burnt-wreck template (scene)
    bool onetime = true;                        // cleared by the first destruction call

    // The distance law: d beyond 14 (and short of 1,000,000) closes in, d over 8 up to 14 holds, d over 0
    // up to 8 backs off, anything else stands.
    static constexpr float kHoldFrom = 8;
    static constexpr float kHoldTo = 14;
    static constexpr float kOutOfReach = 1000000;
    static constexpr float kRemoveDelay = 3; // seconds of game time from the first wreck to removal
    using Move = car_moves::Move;
    static Move Distance_Step(float d);

    virtual int number() const = 0;
    virtual eng::Node* policeNode() const = 0;

    void onStart() override { onetime = true; }
    void onUpdate() override;
    // Removes the car's own node with everything below it; scheduled by the first destruction call.
    void carss();

protected:
    Enemy_Car() = default;
    Enemy_Car(const Enemy_Car&) = default;
    // The destruction routine, run by EnableWheelGravity N.
    void Wreck();
    // Takes the class-wide slot, and the hook through which shells call `wreck`, unless a live car of
    // this number holds it.
    template <class Car> static void Register(Car& car, eng::Ref<Car>& slot, void (*wreck)(eng::Component&));

    template <class Car>
    static void describeCar(eng::ClassBuilder<Car>& c, const char* policeName,
                            eng::Ref<eng::Node> Car::*police) {
        c.field("Player", &Car::Player)
            .field("moveSpeed", &Car::moveSpeed)
            .field(policeName, police)
            .field("Smoke", &Car::Smoke)
            .field("Fire", &Car::Fire)
            .field("Explosion", &Car::Explosion)
            .field("burncarPrefabe", &Car::burncarPrefabe)
            .field("onetime", &Car::onetime);
    }

private:
    static void Set_Hurdle_Hook(int n, eng::Component* car, void (*wreck)(eng::Component&));
};

template <class Car> void Enemy_Car::Register(Car& car, eng::Ref<Car>& slot, void (*wreck)(eng::Component&)) {
    if (slot) return;
    slot = &car;
    Set_Hurdle_Hook(Car::kNumber, &car, wreck);
}

// clang-format off
#define ENEMY_CAR_NUMBERS(X) \
    X(1)  X(2)  X(3)  X(4)  X(5)  X(6)  X(7)  X(8)  X(9)  X(10) X(11) \
    X(12) X(13) X(14) X(15) X(16) X(17) X(18) X(19) X(20) X(21)
// clang-format on

#define ENEMY_CAR_CLASS(N)                                                                                   \
    class EnamyAI##N final : public eng::ComponentOf<EnamyAI##N, Enemy_Car> {                                \
    public:                                                                                                  \
        static constexpr int kNumber = N;                                                                    \
        static eng::Ref<EnamyAI##N> ea##N; /* the car every "Hurdle" #N hit acts on */                       \
        eng::Ref<eng::Node> Police##N;     /* the visible car body (scene) */                                \
        static void describe(eng::ClassBuilder<EnamyAI##N>& c) {                                             \
            describeCar(c, "Police" #N, &EnamyAI##N::Police##N);                                             \
        }                                                                                                    \
        int number() const override { return N; }                                                            \
        eng::Node* policeNode() const override { return Police##N.get(); }                                   \
        void onCreate() override {                                                                           \
            Register(*this, ea##N,                                                                           \
                     [](eng::Component& c) { static_cast<EnamyAI##N&>(c).EnableWheelGravity##N(); });        \
        }                                                                                                    \
        void EnableWheelGravity##N() { Wreck(); }                                                            \
    };
ENEMY_CAR_NUMBERS(ENEMY_CAR_CLASS)
#undef ENEMY_CAR_CLASS

// Plays the destruction sound: on "wait4sec" its sound node is switched on for 2 s of game time. It sits on
// the node named "wait4secFun", where the destruction routine finds it.
class wait4secFunn : public eng::ComponentOf<wait4secFunn> {
public:
    static constexpr float kSoundTime = 2;
    eng::Ref<eng::Node> SoundContainer; // plays the sound while active (scene)

    static void describe(eng::ClassBuilder<wait4secFunn>& c);
    void wait4sec();

private:
    eng::Routine Sound_Off_Later();
};

// Contact damage: a collider tagged "Car" entering this node's trigger lowers the player's energy by 0.3.
class EECollider : public eng::ComponentOf<EECollider> {
public:
    static constexpr float kContactLoss = 0.3f;
    static void describe(eng::ClassBuilder<EECollider>&) {}
    void onTriggerEnter(eng::Collider& other) override;
};

namespace enemy_cars {
inline constexpr const char* kSoundNode = "wait4secFun";
inline constexpr const char* kSoundMessage = "wait4sec";
inline constexpr const char* kVolumeKey = "volume"; // 0: sound effects on
// Adds the numbered car EnamyAI n (1..21) to a node, with `police` as its body; null for other numbers.
Enemy_Car* addCar(eng::Node& node, int n, eng::Node* police);
void resetClassWideState();
} // namespace enemy_cars
