// Police shots and the tap ray. policebulletFire flies straight ahead for at most 2 s; entering a trigger
// of the player's tank it signals one hit to the energy bar through the preference "EnergyLoss" and goes.
// Fire casts a ray ahead on each tap and switches off the numbered enemy car node it hits.
#pragma once
#include "platform/core/class_builder.hpp"

class policebulletFire : public eng::ComponentOf<policebulletFire> {
public:
    static constexpr float kLifetime = 2; // seconds of game time
    static constexpr const char* kHitKey = "EnergyLoss";
    static constexpr int kHit = 10; // one hit pending

    float moveSpeed = 10;

    static void describe(eng::ClassBuilder<policebulletFire>& c);
    void onStart() override;
    void onUpdate() override;
    void onTriggerEnter(eng::Collider& other) override;
    void bulletoff();
};

class Fire : public eng::ComponentOf<Fire> {
public:
    int layerMask = -1; // all layers

    static void describe(eng::ClassBuilder<Fire>& c);
    void onUpdate() override;
};

// Marks the police shots; no behaviour.
class bulletpoliceEnergy : public eng::ComponentOf<bulletpoliceEnergy> {
public:
    static void describe(eng::ClassBuilder<bulletpoliceEnergy>&) {}
};
