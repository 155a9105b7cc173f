/*
 * Builds the police car, its wreck, its shot and its gun flash as node trees in code, and puts
 * numbered cars into a running scene. registerPoliceTemplates hands the maker functions to the
 * template library; spawnPoliceCar then loads the car's template, clones it, numbers and poses the
 * clone, and only then attaches it. Node names link these steps: the makers write them,
 * numberPoliceCar changes some and findPoliceCarParts searches for them, so a rename must be made
 * on every side.
 */
#include "content/police_car.hpp"
#include "content/effects.hpp"
#include "content/palette_mesh.hpp"
#include "content/police_sounds.hpp"
#include "core/tank_names.hpp"
#include "damage/particle_control.hpp"
#include "damage/wreck_obstacle.hpp"
#include "platform/audio/audio_source.hpp"
#include "platform/core/log.hpp"
#include "platform/physics/collider.hpp"
#include "platform/physics/rigid_body.hpp"
#include "platform/render/light.hpp"
#include "platform/render/mesh_renderer.hpp"
#include "platform/render/particle_emitter.hpp"
#include <functional>
#include <string>

using namespace eng;

namespace content {

namespace {

using S = PoliceCarSize;

constexpr float kWheelRadius = 0.34f;
constexpr float kRoof = S::kHeight;
// The body node stands at the middle of the car, so aiming at it means aiming at the car; the car and the
// wreck are modelled from the road up and moved down by this much.
constexpr float kBodyCentre = S::kBodyCentre;
constexpr float kBarZ = -0.25f;    // the light bar's place along the roof
constexpr float kGunZ = -0.95f;    // the roof gun, behind the bar
constexpr float kSirenReach = 140; // metres at which a siren falls silent

// What each paint of the car becomes on the burnt wreck.
Paint burntOf(Paint p) {
    // Paints without a case of their own, such as the windows and the lamps, fall to the default
    // and char to BurntDark.
    switch (p) {
    case Paint::PoliceWhite:
    case Paint::Rim:
    case Paint::Chrome:
        return Paint::Burnt;
    case Paint::PoliceBlue:
        return Paint::Rust;
    default:
        return Paint::BurntDark;
    }
}

// A cabin with sloping screens: a bottom rectangle and a narrower, shorter top one.
void cabin(PaletteMeshBuilder& b, const std::function<Paint(Paint)>& paint) {
    // The cabin starts where the lower body ends: that box is 0.62 high around y = 0.64, so its
    // top is at 0.95.
    const float y0 = 0.95f, y1 = kRoof;
    const float bx = 0.86f, tx = 0.76f;
    const float bz0 = -1.4f, bz1 = 0.8f, tz0 = -1.0f, tz1 = 0.3f;
    const Vec3 A{-bx, y0, bz0}, B{bx, y0, bz0}, C{bx, y0, bz1}, D{-bx, y0, bz1};
    const Vec3 E{-tx, y1, tz0}, F{tx, y1, tz0}, G{tx, y1, tz1}, H{-tx, y1, tz1};
    // The hint only picks the side: the cross product gives the face's true slope and is flipped
    // when it points away from the hint, so the corner order cannot turn a normal inwards. Inside
    // the lambda `b` is a corner, not the mesh builder.
    auto normal = [](Vec3 a, Vec3 b, Vec3 c, Vec3 hint) {
        Vec3 n = Vec3::cross(b - a, c - a).normalized();
        return Vec3::dot(n, hint) < 0 ? n * -1 : n;
    };
    const Paint glass = paint(Paint::CarGlass);
    b.quad(D, C, G, H, normal(D, C, G, {0, 0.4f, 1}), glass);  // windscreen
    b.quad(B, A, E, F, normal(B, A, E, {0, 0.4f, -1}), glass); // rear screen
    b.quad(C, B, F, G, normal(C, B, F, {1, 0, 0}), glass);     // right windows
    b.quad(A, D, H, E, normal(A, D, H, {-1, 0, 0}), glass);    // left windows
    b.quad(E, F, G, H, Vec3::up(), paint(Paint::PoliceWhite)); // roof
    // Pillars between the side windows, and the roof's rim.
    for (float x : {-1.0f, 1.0f}) {
        const float mx = x * (bx + tx) * 0.5f + x * 0.01f;
        b.quad({mx, y0, -0.32f}, {mx, y0, -0.2f}, {mx, y1, -0.2f}, {mx, y1, -0.32f}, {x, 0, 0},
               paint(Paint::PoliceWhite));
    }
    b.box({0, y1 + 0.02f, (tz0 + tz1) * 0.5f}, {tx * 2 + 0.04f, 0.04f, tz1 - tz0 + 0.04f},
          paint(Paint::PoliceWhite));
}

// The car's body in one mesh; burnt: the wreck's charred colours, no tyres, sunk onto its rims.
MeshPtr carMesh(bool burnt) {
    // Car and wreck run through the same geometry code; a part that asks this for its colour is
    // charred on the wreck without further work.
    auto paint = [burnt](Paint p) { return burnt ? burntOf(p) : p; };
    PaletteMeshBuilder b;
    const float hw = S::kWidth * 0.5f - 0.02f, hl = S::kLength * 0.5f - 0.05f;
    // Lower body, with a blue stripe along the doors and black bumpers.
    b.box({0, 0.64f, 0}, {hw * 2, 0.62f, hl * 2}, paint(Paint::PoliceWhite), 0,
          PaletteMeshBuilder::kNoBottom);
    b.box({0, 0.33f, 0}, {hw * 2 - 0.1f, 0.1f, hl * 2 - 0.3f}, paint(Paint::PoliceBlack)); // sills
    // The stripe's centre is 0.01 outside the door and its thickness 0.03, so it stands 0.025
    // proud; faces in the same plane would flicker.
    for (float x : {-1.0f, 1.0f}) {
        b.box({x * (hw + 0.01f), 0.72f, -0.1f}, {0.03f, 0.2f, hl * 2 - 0.7f}, paint(Paint::PoliceBlue));
        b.box({x * (hw + 0.01f), 0.9f, 0.9f}, {0.04f, 0.04f, 0.9f}, paint(Paint::Chrome));       // door line
        b.box({x * (hw + 0.1f), 1.02f, 0.72f}, {0.14f, 0.1f, 0.08f}, paint(Paint::PoliceBlack)); // mirror
    }
    b.box({0, 0.96f, 1.5f}, {0.5f, 0.02f, 1.1f}, paint(Paint::PoliceBlue)); // a stripe down the bonnet
    // Nose and tail share their bumper and lamp shapes; the car faces +z, so the sign of z picks
    // head or tail lamps.
    for (float z : {-1.0f, 1.0f}) {
        b.box({0, 0.45f, z * (hl + 0.07f)}, {hw * 2 - 0.05f, 0.24f, 0.14f}, paint(Paint::PoliceBlack));
        for (float x : {-1.0f, 1.0f})
            b.box({x * (hw - 0.28f), 0.8f, z * (hl + 0.01f)}, {0.38f, 0.14f, 0.03f},
                  paint(z > 0 ? Paint::HeadLamp : Paint::TailLamp));
    }
    b.box({0, 0.72f, hl + 0.02f}, {0.7f, 0.16f, 0.03f}, paint(Paint::PoliceBlack)); // grille
    // A push bar on the nose.
    b.box({0, 0.62f, hl + 0.22f}, {1.3f, 0.08f, 0.06f}, paint(Paint::PoliceBlack));
    for (float x : {-0.5f, 0.5f})
        b.box({x, 0.55f, hl + 0.18f}, {0.07f, 0.45f, 0.07f}, paint(Paint::PoliceBlack));
    cabin(b, paint);
    // The light bar's base.
    b.box({0, kRoof + 0.08f, kBarZ}, {1.3f, 0.1f, 0.34f}, paint(Paint::PoliceBlack));
    // Wheels.
    static const MeshPtr tyre = Mesh::wheel(kWheelRadius, 0.26f, 16);
    static const MeshPtr hub = Mesh::cylinder(kWheelRadius * 0.62f, 0.02f, 12);
    for (float x : {-1.0f, 1.0f})
        for (float z : {-1.42f, 1.42f}) {
            const Vec3 at{x * (hw - 0.12f), kWheelRadius, z};
            if (!burnt) b.mesh(*tyre, Mat4::translation(at), Paint::Tyre);
            b.mesh(
                *hub,
                Mat4::trs(at + Vec3{x * 0.135f, burnt ? -0.12f : 0, 0}, Quat::euler(0, 0, 90), Vec3::one()),
                paint(Paint::Rim));
        }
    MeshPtr m = b.finish(burnt ? "Police_Wreck" : "Police_Car");
    // Onto the body node's origin; the wreck also sinks onto its rims and leans a little.
    const Mat4 place = burnt ? Mat4::trs({0, -0.12f - kBodyCentre, 0}, Quat::euler(1.5f, 0, 4), Vec3::one())
                             : Mat4::translation({0, -kBodyCentre, 0});
    // The shift is baked into the vertices, so the nodes carrying the mesh need no offset of their
    // own. Normals go through transformDirection, which turns them without moving them.
    for (Vertex& v : m->vertices) {
        v.position = place.transformPoint(v.position);
        v.normal = place.transformDirection(v.normal);
    }
    m->markChanged();
    return m;
}

MaterialPtr glowMaterial(const Color& c) {
    auto m = Material::make(c);
    m->unlit = true;
    return m;
}

// A rotating beacon: a bright lens with a white reflector that sweeps round with it.
Node* beacon(Node& bar, const std::string& name, float x, const Color& colour) {
    static const MeshPtr lens = Mesh::cylinder(0.13f, 0.16f, 12);
    static const MeshPtr reflector = Mesh::box({0.2f, 0.12f, 0.03f});
    Node* n = bar.createChild(name);
    // The bar node is at roof height and its base reaches 0.13 above that; a lens 0.16 high
    // centred at 0.21 starts at 0.13, so it rests on the base.
    n->setLocalPosition({x, 0.21f, 0});
    n->addComponent<MeshRenderer>(lens, glowMaterial(colour))->castShadows = false;
    auto* light = n->addComponent<Light>(LightType::Point);
    light->color = colour;
    light->intensity = 3;
    light->range = 9;
    light->castShadows = false;
    Node* r = n->createChild("Reflector");
    r->setLocalPosition({0, 0, 0.07f});
    static const MaterialPtr white = glowMaterial({1, 1, 0.95f, 1});
    r->addComponent<MeshRenderer>(reflector, white)->castShadows = false;
    return n;
}

Node* gun(Node& body) {
    static const MeshPtr look = [] {
        PaletteMeshBuilder b;
        b.cylinder({0, -0.12f, 0}, 0.17f, 0.16f, 10, Paint::PoliceBlack);
        b.box({0, 0.07f, 0.05f}, {0.22f, 0.16f, 0.3f}, Paint::PoliceBlack);
        b.box({0, 0.08f, 0.42f}, {0.07f, 0.07f, 0.6f}, Paint::Chrome);
        return b.finish("Police_Gun");
    }();
    Node* g = body.createChild("Police_Gun");
    g->setLocalPosition({0, kRoof + 0.14f - kBodyCentre, kGunZ});
    g->addComponent<MeshRenderer>(look, paletteMaterial());
    // The barrel is 0.6 long around z = 0.42 and ends at 0.72, so the muzzle is 0.03 in front of
    // it, on its axis. As a child it follows when the gun turns.
    g->createChild("Muzzle")->setLocalPosition({0, 0.08f, 0.75f});
    return g;
}

// The node starts inactive, so the effect waits until something switches it on. The 0.9 is
// measured from the road, as the parent is the car's root.
Node* effectNode(Node& parent, const std::string& name, const ParticleEmitter& emitter) {
    Node* n = parent.createChild(name);
    n->setLocalPosition({0, 0.9f, 0});
    n->addComponent<ParticleEmitter>(emitter);
    n->setActive(false);
    return n;
}

// A duration of 0 or less means looping and leaves the preset's own duration alone; a positive one
// gives a single run of that many seconds. With 25, emission ends at 25 s and the last puffs live
// about 4.5 s longer.
ParticleEmitter carSmoke(float duration) {
    ParticleEmitter e = ParticleEmitter::smoke();
    e.looping = duration <= 0;
    if (duration > 0) e.duration = duration;
    e.startColor = {0.1f, 0.1f, 0.1f, 0.7f};
    e.endColor = {0.35f, 0.35f, 0.35f, 0};
    e.emissionRate = 12;
    e.startSize = 1.5f;
    e.endSizeScale = 3.5f;
    e.startLifetime = 4.5f;
    e.shapeRadius = 0.7f;
    return e;
}

ParticleEmitter carFire(float duration) {
    ParticleEmitter e = ParticleEmitter::fire();
    e.looping = duration <= 0;
    if (duration > 0) e.duration = duration;
    e.emissionRate = 45;
    e.startSize = 1.3f;
    e.shapeRadius = 0.8f;
    e.coneAngle = 18;
    return e;
}

ParticleEmitter carExplosion() {
    ParticleEmitter e = ParticleEmitter::explosion();
    e.startSize = 2.6f;
    e.startSpeed = 7;
    e.burstCount = 46;
    e.startLifetime = 1.3f;
    return e;
}

Node* find(Node& n, std::string_view name) {
    if (n.name() == name) return &n;
    for (const auto& c : n.children())
        if (Node* f = find(*c, name)) return f;
    return nullptr;
}

// The first node below `n` whose name starts with `prefix` followed by nothing or digits.
Node* findNumbered(Node& n, std::string_view prefix) {
    const std::string& name = n.name();
    // With the prefix "Police", the names "Police" and "Police7" match, while "Police_Car_7" and
    // "Police_Gun" fail at the underscore. That lets a search from the car's root pass over the
    // root itself and reach the body.
    if (name.rfind(prefix, 0) == 0 &&
        name.find_first_not_of("0123456789", prefix.size()) == std::string::npos)
        return &n;
    for (const auto& c : n.children())
        if (Node* f = findNumbered(*c, prefix)) return f;
    return nullptr;
}

std::shared_ptr<Node> makeShot() {
    auto n = Node::make("Police_Shot");
    n->setTag("bullet");
    static const MeshPtr tracer = Mesh::box({0.07f, 0.07f, 0.8f});
    n->addComponent<MeshRenderer>(tracer, glowMaterial({1, 0.82f, 0.3f, 1}))->castShadows = false;
    // A trigger on a kinematic body: it meets the trigger round the tank and never shoves anything; rays
    // pass it.
    n->setLayer(tank::kLayerIgnoreRays);
    auto* c = n->addComponent<SphereCollider>();
    c->setRadius(0.15f);
    c->setIsTrigger(true);
    n->addComponent<RigidBody>()->setIsKinematic(true);
    return n;
}

std::shared_ptr<Node> makeGunFlash() {
    auto n = Node::make("Police_Gun_Flash");
    ParticleEmitter e = ParticleEmitter::muzzleFlash();
    // Scaled rather than set, so the police flash keeps following the preset it is derived from.
    e.startSize *= 0.4f;
    e.startSpeed *= 0.5f;
    n->addComponent<ParticleEmitter>(e);
    auto* light = n->addComponent<Light>(LightType::Point);
    light->color = {1, 0.8f, 0.45f, 1};
    light->intensity = 2;
    light->range = 5;
    light->castShadows = false;
    light->setEnabled(false);
    auto* sound = n->addComponent<AudioSource>();
    sound->setClip(police_sounds::gunshot());
    sound->playOnAwake = false;
    sound->spatialBlend = 1;
    sound->maxDistance = 150;
    sound->volume = 0.7f;
    n->addComponent<Particle_Control_CS>();
    return n;
}

} // namespace

// The root stands on the road and the body node kBodyCentre above it, so heights below the body
// are written as height above the road minus kBodyCentre. Smoke, fire and explosion hang from the
// root instead, so they can be placed separately from the body.
std::shared_ptr<Node> makePoliceCar() {
    auto root = Node::make("Police_Car");
    static const MeshPtr look = carMesh(false);

    Node* body = root->createChild("Police");
    body->setTag("Car");
    body->setLocalPosition({0, kBodyCentre, 0});
    body->addComponent<MeshRenderer>(look, paletteMaterial());
    body->addComponent<RigidBody>()->setIsKinematic(true); // moved by setting its pose, never by forces
    auto* box = body->addComponent<BoxCollider>();
    box->setSize({S::kWidth - 0.04f, 1.3f, S::kLength});
    box->setCenter({0, 0.85f - kBodyCentre, 0});

    Node* contact = body->createChild("Car_Contact");
    contact->setTag("Car");
    // Bumpers to roof, a little longer than the body: what meets the tank first.
    auto* bumpers = contact->addComponent<BoxCollider>();
    // Sticks out 0.15 beyond the body's box at each end but is 0.03 narrower on each side, so of
    // the two solid boxes it comes first at nose and tail only.
    bumpers->setSize({S::kWidth - 0.1f, 1.15f, S::kLength + 0.3f});
    bumpers->setCenter({0, 0.85f - kBodyCentre, 0});

    Node* hurdle = body->createChild("Hurdle");
    hurdle->setTag("Hurdle");
    hurdle->setLayer(tank::kLayerIgnoreRays); // shells' rays pass it; the shells meet it as a trigger
    // Reaches 0.35 past the car's width on each side and 0.4 past each end, so a shell enters it
    // before it can strike the solid boxes.
    auto* trigger = hurdle->addComponent<BoxCollider>();
    trigger->setIsTrigger(true);
    // Just clear of the road, so it never overlaps the ground it drives on.
    trigger->setSize({S::kWidth + 0.7f, 1.95f, S::kLength + 0.8f});
    trigger->setCenter({0, 1.03f - kBodyCentre, 0});

    Node* bar = body->createChild("Light_Bar");
    bar->setLocalPosition({0, kRoof - kBodyCentre, kBarZ});
    // This source waits to be told to play, and the wail is only its first clip. The one on the
    // Siren node starts by itself when that node is switched on.
    auto* barSound = bar->addComponent<AudioSource>();
    barSound->playOnAwake = false;
    barSound->loop = true;
    barSound->spatialBlend = 1;
    barSound->maxDistance = kSirenReach;
    barSound->setClip(police_sounds::wail());
    beacon(*bar, "Light_Red", -0.36f, {1, 0.12f, 0.1f, 1});
    beacon(*bar, "Light_Blue", 0.36f, {0.15f, 0.35f, 1, 1});

    gun(*body);

    Node* siren = body->createChild("Siren");
    siren->setLocalPosition({0, kRoof - kBodyCentre, kBarZ});
    auto* sirenSound = siren->addComponent<AudioSource>();
    sirenSound->setClip(police_sounds::wail());
    sirenSound->loop = true;
    sirenSound->playOnAwake = true; // sounds whenever the node is switched on
    sirenSound->spatialBlend = 1;
    sirenSound->maxDistance = kSirenReach;
    sirenSound->volume = 0.8f;
    // Inactive from the start, since playOnAwake would otherwise sound the siren on every car as
    // it appears.
    siren->setActive(false);

    effectNode(*root, "Smoke", carSmoke(0));
    Node* fire = effectNode(*root, "Fire", carFire(0));
    // On the fire's own node, so the glow comes and goes with the flames.
    auto* glow = fire->addComponent<Light>(LightType::Point);
    glow->color = {1, 0.55f, 0.2f, 1};
    glow->intensity = 2.5f;
    glow->range = 10;
    glow->castShadows = false;
    Node* blast = effectNode(*root, "Explosion", carExplosion());
    auto* flash = blast->addComponent<Light>(LightType::Point);
    flash->color = {1, 0.7f, 0.35f, 1};
    flash->intensity = 7;
    flash->range = 22;
    flash->castShadows = false;
    flash->setEnabled(false); // Particle_Control_CS flashes it
    auto* boom = blast->addComponent<AudioSource>();
    boom->setClip(SynthClip::Explosion);
    boom->playOnAwake = false;
    boom->spatialBlend = 1;
    boom->maxDistance = 600;
    blast->addComponent<Particle_Control_CS>();
    return root;
}

std::shared_ptr<Node> makePoliceWreck() {
    auto root = Node::make("Police_Wreck");
    static const MeshPtr look = carMesh(true);
    root->addComponent<MeshRenderer>(look, paletteMaterial());
    auto* box = root->addComponent<BoxCollider>();
    box->setSize({S::kWidth, 1.2f, S::kLength});
    // Reaches from 0.1 to 1.3 above the road, lower than the live car's 1.5, as the wreck has
    // sunk. The root has no rigid body, so the box stays where it is placed.
    box->setCenter({0, 0.7f - kBodyCentre, 0});
    root->addComponent<Wreck_Obstacle_CS>();
    Node* smoke = root->createChild("Wreck_Smoke");
    smoke->setLocalPosition({0, 1.1f - kBodyCentre, 0.3f});
    smoke->addComponent<ParticleEmitter>(carSmoke(25));
    Node* fire = root->createChild("Wreck_Fire");
    fire->setLocalPosition({0, 0.9f - kBodyCentre, 0.8f});
    // The fire runs for 12 s, smaller and thinner than on the car, and goes out while the smoke
    // still has 13 s to run.
    ParticleEmitter f = carFire(12);
    f.emissionRate = 25;
    f.startSize = 0.9f;
    fire->addComponent<ParticleEmitter>(f);
    return root;
}

void registerPoliceTemplates(TemplateLibrary& library) {
    // Each path is checked first, so calling this again for every spawned car adds nothing twice,
    // and a template already under a path is kept. One effect path, kMuzzleFire, stands for the
    // whole set of effects.
    if (!library.has(effects::kMuzzleFire)) registerEffects(library);
    if (!library.has(kPoliceCarPath)) library.add(std::string(kPoliceCarPath), makePoliceCar);
    if (!library.has(kPoliceWreckPath)) library.add(std::string(kPoliceWreckPath), makePoliceWreck);
    if (!library.has(kPoliceShotPath)) library.add(std::string(kPoliceShotPath), makeShot);
    if (!library.has(kPoliceGunFlashPath)) library.add(std::string(kPoliceGunFlashPath), makeGunFlash);
}

PoliceCarNodes findPoliceCarParts(Node& root) {
    PoliceCarNodes p;
    p.root = &root;
    // The body and hurdle carry the car's number in their names, so they are matched by prefix;
    // the other parts keep fixed names. Parts on the body are searched from it and stay null when
    // there is no body.
    p.body = findNumbered(root, "Police");
    if (p.body) {
        p.contact = find(*p.body, "Car_Contact");
        p.hurdle = findNumbered(*p.body, "Hurdle");
        p.lightBar = find(*p.body, "Light_Bar");
        p.redLight = find(*p.body, "Light_Red");
        p.blueLight = find(*p.body, "Light_Blue");
        p.gun = find(*p.body, "Police_Gun");
        p.muzzle = p.gun ? find(*p.gun, "Muzzle") : nullptr;
        p.siren = find(*p.body, "Siren");
    }
    p.smoke = root.find("Smoke");
    p.fire = root.find("Fire");
    p.explosion = root.find("Explosion");
    const std::string& name = root.name();
    // The number is whatever digits follow the last underscore: "Police_Car_12" gives 12, while
    // "Police_Car" ends in letters and leaves 0. The size check keeps a name ending in an
    // underscore from handing std::stoi an empty string, which would throw.
    const size_t cut = name.find_last_of('_');
    if (cut != std::string::npos && name.find_first_not_of("0123456789", cut + 1) == std::string::npos &&
        cut + 1 < name.size())
        p.number = std::stoi(name.substr(cut + 1));
    return p;
}

void numberPoliceCar(Node& root, int n) {
    const std::string num = std::to_string(n);
    // Names are replaced whole, not added to, so a car numbered 3 and then 5 becomes Police5 and
    // not Police35. Car_Contact keeps its plain tag "Car".
    PoliceCarNodes p = findPoliceCarParts(root);
    root.setName("Police_Car_" + num);
    if (p.body) {
        p.body->setName("Police" + num);
        p.body->setTag("Car" + num);
    }
    if (p.hurdle) {
        p.hurdle->setName("Hurdle" + num);
        p.hurdle->setTag("Hurdle" + num);
    }
}

PoliceCarNodes spawnPoliceCar(Engine& engine, int n, const Vec3& position, float headingDeg, Node* parent) {
    registerPoliceTemplates(engine.templates());
    Node* tmpl = engine.templates().load(std::string(kPoliceCarPath));
    // On failure the caller gets a set of null nodes, so root must be tested before use.
    if (!tmpl) {
        Log::error("The police car template could not be built.");
        return {};
    }
    // Numbered before it joins the scene, so nothing ever sees it unnumbered.
    auto copy = tmpl->clone();
    numberPoliceCar(*copy, n);
    copy->setPosition(position);
    copy->setEulerAngles({0, headingDeg, 0});
    Node* car = parent ? parent->addChild(std::move(copy), true) : engine.addRoot(std::move(copy));
    // Looked up afresh, so that `number` is read from the new name.
    return findPoliceCarParts(*car);
}

Node* addCarDestructionSound(Engine& engine) {
    Node* holder = engine.createNode("wait4secFun");
    Node* sound = holder->createChild("Destruction_Sound");
    // Switched off before the source is added, so playOnAwake cannot sound the crash while the
    // scene is being set up. The caller gets the holder, not this node.
    sound->setActive(false);
    auto* source = sound->addComponent<AudioSource>();
    source->setClip(police_sounds::crash());
    source->playOnAwake = true;
    source->volume = 0.9f;
    return holder;
}

} // namespace content
