// Loose props of the city: concrete barriers, shipping containers, crates and oil drums. Each is a dynamic
// rigid body that tanks shove aside and shells knock about; barriers and crates also break apart when a
// hit carries enough energy, into pieces that tumble away and vanish after a while.
#pragma once
#include "content/city_layout.hpp"
#include "core/damage_breaker.hpp"
#include "platform/core/engine.hpp"
#include "platform/core/reflection.hpp"
#include "platform/render/mesh.hpp"

// A prop that armour-piercing shells knock about: a shell entering it hands it Shell_Push of its momentum,
// at the point where it enters. (Those shells meet things through their ray and a trigger, so no contact
// would push the prop otherwise; blasts push it through the physics already.)
class Pushable_Prop : public eng::ComponentOf<Pushable_Prop> {
public:
    float Shell_Push = 0.6f;

    static void describe(eng::ClassBuilder<Pushable_Prop>& c);
    void onTriggerEnter(eng::Collider& other) override;
};

// A prop that shells break: a hit of at least Durability (shell energy or blast force) replaces it by
// Pieces loose chunks and a puff of dust. Lesser hits leave it whole; the physics pushes it.
class Breakable_Prop : public eng::ComponentOf<Breakable_Prop>, public Damage_Breaker {
public:
    float Durability = 50000;
    int Pieces = 3;
    eng::Vec3 Piece_Size{0.6f, 0.6f, 0.6f};
    int Piece_Paint = 0;      // the palette colour of the pieces (a content::Paint)
    float Piece_Lifetime = 8; // seconds before a piece is removed
    bool Broken = false;

    static void describe(eng::ClassBuilder<Breakable_Prop>& c);
    bool Breaker(float energy) override;

private:
    void breakApart();
};

namespace content {

struct PropBuild {
    eng::Vec3 size; // of the collision box
    float mass = 1;
    float durability = 0; // 0: never breaks
};
PropBuild propBuild(city::PropKind kind);

// The shared look of a prop, centred on its collision box (containers by paint 0..3).
eng::MeshPtr propMesh(city::PropKind kind, int colour = 0);

// A prop standing at its spot, under `parent` (the scene root when null).
eng::Node* spawnProp(eng::Engine& engine, const city::PropSpot& spot, eng::Node* parent = nullptr);

} // namespace content
