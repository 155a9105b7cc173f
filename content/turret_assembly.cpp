#include "content/turret_assembly.hpp"
#include "cameras/crosshair.hpp"
#include "cameras/gun_camera.hpp"
#include "cameras/light_control.hpp"
#include "content/effects.hpp"
#include "core/main_body_setting.hpp"
#include "core/tank_names.hpp"
#include "damage/damage_control.hpp"
#include "drive/builder_support.hpp"
#include "drive/create_mainbody.hpp"
#include "platform/audio/audio_listener.hpp"
#include "platform/core/engine.hpp"
#include "platform/core/log.hpp"
#include "platform/core/templates.hpp"
#include "platform/math/mathf.hpp"
#include "platform/physics/collider.hpp"
#include "platform/render/camera.hpp"
#include "platform/render/light.hpp"
#include "platform/render/matrix.hpp"
#include "platform/render/mesh_renderer.hpp"
#include "platform/render/texture.hpp"
#include "platform/ui/screen_texture.hpp"
#include "weapons/bullet_generator.hpp"
#include "weapons/cannon_fire.hpp"
#include "weapons/cannon_vertical.hpp"
#include "weapons/part_records.hpp"
#include "weapons/recoil_brake.hpp"
#include "weapons/turret_finishing.hpp"
#include "weapons/turret_horizontal.hpp"
#include <cmath>
#include <string_view>

using namespace eng;

namespace content {

namespace {

// Turret geometry in the turret root's frame; it matches the stand-in the hull's look carries on its deck.
constexpr Vec3 kTurretSize{2.0f, 0.64f, 2.6f};
constexpr Vec3 kCupolaSize{1.4f, 0.3f, 1.6f};
constexpr Vec3 kCupolaCenter{0, 0.77f, -0.2f};
constexpr Vec3 kGunMount{0, 0.37f, 1.3f}; // the trunnions, on the turret's front face
constexpr Vec3 kMantletSize{0.6f, 0.4f, 0.3f};
constexpr float kBarrelRadius = 0.09f;
constexpr float kBarrelStart = 0.25f;
constexpr float kBarrelLength = 3.2f;
constexpr float kMuzzleAhead = 3.5f; // the shell generator, just past the barrel's end
constexpr float kCannonDurability = 150000;
constexpr float kCannonSubDurability = 100000;
constexpr float kBarrelSubDurability = 100000;

// The sight sits just above the bore, in front of the mantlet, and never draws the barrel (its look is on
// the layer the sight leaves out). It looks down a little so that its line meets the shell's path at the
// zero range: a shell lands where the crosshair was, give or take a few centimetres, from 20 m to 80 m.
constexpr Vec3 kSightPosition{0, 0.25f, 0.5f};
constexpr float kSightZeroRange = 50;
constexpr float kSightFieldOfView = 30;
constexpr float kSightNearClip = 0.2f;

// Depth-first search at any depth, where a child's whole subtree is searched before its next
// sibling. The node n itself is not tested, the first match wins, and null means that no
// descendant has the name.
Node* findBelow(Node& n, std::string_view name) {
    for (const auto& c : n.children()) {
        if (c->name() == name) return c.get();
        if (Node* d = findBelow(*c, name)) return d;
    }
    return nullptr;
}

Node* part(Node& parent, const std::string& name, const Vec3& position) {
    Node* n = parent.createChild(name);
    n->setLocalPosition(position);
    n->setLayer(tank::kLayerHull);
    return n;
}

// Centre and size are in the node's own frame. A node may get several boxes, as the turret armour
// does.
BoxCollider* box(Node& n, const Vec3& center, const Vec3& size) {
    auto* c = n.addComponent<BoxCollider>();
    c->setCenter(center);
    c->setSize(size);
    return c;
}

// The type selects which part of the tank the damage counts for, with the values of
// Damage_Control_CS. troubleEffect is null when effect() found no template.
Damage_Control_CS* damage(Node& n, int type, float durability, float subDurability, Node* troubleEffect) {
    auto* d = n.addComponent<Damage_Control_CS>();
    d->Type = type;
    d->Durability = durability;
    d->Sub_Durability = subDurability;
    d->Trouble_Effect_Object = troubleEffect;
    return d;
}

// The effect templates, when the game has registered them (tests may run without).
Node* effect(std::string_view path) {
    // The has() test comes before load(), so a path nobody registered gives null here and is never
    // passed to the loader.
    Engine* engine = Engine::current();
    if (!engine || !engine->templates().has(path)) return nullptr;
    return engine->templates().load(path);
}

// The generated hull without its deck stand-in: the hull builder run on a scratch node.
MeshPtr hullLookWithoutDeck() {
    // The scratch node is local and goes away on return; the mesh survives because the returned
    // pointer shares its ownership. The tank's own settings component is not touched.
    auto scratch = Node::make("Hull_Look");
    auto* settings = scratch->addComponent<MainBody_Setting_CS>();
    MainBody_Assets assets;
    assets.Shape.Deck_Look = false;
    Build_MainBody(*settings, assets);
    const auto* look = scratch->getComponent<MeshRenderer>();
    return look ? look->mesh() : nullptr;
}

// One mesh holds both boxes. The turret box is lifted by half its height, 0.32, so that its
// underside lies at y 0, on the turret ring.
MeshPtr turretMesh() {
    auto m = std::make_shared<Mesh>("Turret");
    m->append(*Mesh::box(kTurretSize), Mat4::translation({0, kTurretSize.y * 0.5f, 0}));
    m->append(*Mesh::box(kCupolaSize), Mat4::translation(kCupolaCenter));
    m->markChanged();
    return m;
}

// The 90 degree turn about x lays the cylinder along z, the gun's forward axis. Its centre goes to
// 0.25 + 1.6 = 1.85, the same centre the barrel's box collider uses.
MeshPtr barrelMesh() {
    return tank::build::movedMesh(*Mesh::cylinder(kBarrelRadius, kBarrelLength),
                                  {0, 0, kBarrelStart + kBarrelLength * 0.5f}, Quat::euler(90, 0, 0));
}

// Degrees the sight looks down so that its line, from `height` above the bore and `ahead` of the trunnions,
// crosses the path of a shell at the generator's standard speed under standard gravity at kSightZeroRange.
float sightZeroAngle(float height, float ahead) {
    constexpr float kGravity = 9.81f;
    const float speed = Bullet_Generator_CS().Bullet_Force;
    const float flight = kSightZeroRange / speed;
    const float drop = 0.5f * kGravity * flight * flight;
    return std::atan((height + drop) / (kSightZeroRange - ahead)) * mathf::kRad2Deg;
}

} // namespace

TurretParts addMediumTurret(Node& tankRoot, const TurretSettings& s) {
    TurretParts p;
    Node* body = tankRoot.find(tank::kMainBody);
    if (!body) {
        Log::error("addMediumTurret: '" + tankRoot.name() + "' has no 'MainBody' to carry a turret.");
        return p;
    }
    if (findBelow(*body, tank::kTurretBase)) {
        Log::warning("addMediumTurret: '" + tankRoot.name() + "' already has a turret; none is added.");
        return p;
    }

    // The hull's generated look carries a stand-in turret; the real one replaces it.
    MaterialPtr paint = tank::build::hullMaterial();
    if (auto* hull = body->getComponent<MeshRenderer>()) {
        if (hull->sharedMaterial()) paint = hull->sharedMaterial();
        if (hull->mesh() && hull->mesh()->name() == "Hull")
            if (MeshPtr plain = hullLookWithoutDeck()) hull->setMesh(plain);
    }
    Node* trouble = effect(effects::kTroubleSmoke);

    p.turretRoot = part(*body, "Turret", s.position);
    p.turretRoot->addComponent<Turret_Finishing_CS>();

    // Turret base: traverse, look and the turret's armour.
    p.turretBase = part(*p.turretRoot, std::string(tank::kTurretBase), Vec3::zero());
    p.turretBase->addComponent<Turret_Horizontal_CS>()->Speed_Mag = s.traverseSpeed;
    auto* turretRecord = p.turretBase->addComponent<Turret_Base_CS>();
    turretRecord->Durability = s.turretDurability;
    turretRecord->Sub_Durability = s.turretSubDurability;
    p.turretBase->addComponent<MeshRenderer>(turretMesh(), paint);
    p.armour = part(*p.turretBase, "Turret_Armour", {0, kTurretSize.y * 0.5f, 0});
    box(*p.armour, Vec3::zero(), kTurretSize);
    box(*p.armour, kCupolaCenter - Vec3{0, kTurretSize.y * 0.5f, 0}, kCupolaSize);
    auto* turretDamage =
        damage(*p.armour, Damage_Control_CS::kTurret, s.turretDurability, s.turretSubDurability, trouble);
    turretDamage->Mass = turretRecord->Turret_Mass;
    turretDamage->Coming_Off = turretRecord->Coming_Off;
    turretDamage->Damage_Effect_Object = effect(effects::kTurretDamageSmoke);

    // Cannon base: elevation, firing and the mantlet.
    p.cannonBase = part(*p.turretRoot, std::string(tank::kCannonBase), kGunMount);
    p.cannonBase->addComponent<Cannon_Vertical_CS>()->Speed_Mag = s.elevationSpeed;
    auto* fire = p.cannonBase->addComponent<Cannon_Fire_CS>();
    fire->Reload_Time = s.reloadTime;
    fire->Recoil_Force = s.recoilForce;
    p.cannonBase->addComponent<Cannon_Base_CS>();
    Node* mantlet = part(*p.cannonBase, "Mantlet", {0, 0, kMantletSize.z * 0.5f});
    box(*mantlet, Vec3::zero(), kMantletSize);
    mantlet->addComponent<MeshRenderer>(Mesh::box(kMantletSize), paint);
    damage(*mantlet, Damage_Control_CS::kCannon, kCannonDurability, kCannonSubDurability, trouble);

    // Barrel base: the recoiling barrel and the shell generator at its muzzle.
    p.barrelBase = part(*p.turretRoot, std::string(tank::kBarrelBase), kGunMount);
    p.barrelBase->addComponent<Barrel_Base_CS>();
    p.barrel = part(*p.barrelBase, "Barrel", Vec3::zero());
    p.barrel->addComponent<Recoil_Brake_CS>();
    Node* barrelLook = p.barrel->createChild("Barrel_Look");
    barrelLook->setLayer(tank::kLayerHiddenFromSight);
    barrelLook->addComponent<MeshRenderer>(barrelMesh(), paint);
    box(*p.barrel, {0, 0, kBarrelStart + kBarrelLength * 0.5f},
        {kBarrelRadius * 2, kBarrelRadius * 2, kBarrelLength});
    // The barrel itself never gives way; hard hits jam the gun.
    damage(*p.barrel, Damage_Control_CS::kBarrel, mathf::kInfinity, kBarrelSubDurability, trouble);

    p.muzzle = part(*p.barrelBase, "Bullet_Generator", {0, 0, kMuzzleAhead});
    auto* gen = p.muzzle->addComponent<Bullet_Generator_CS>();
    gen->Bullet_Type = s.bulletType;
    gen->Bullet_Material = Material::make({0.78f, 0.62f, 0.3f, 1});
    gen->Bullet_Material_HE = Material::make({0.35f, 0.38f, 0.3f, 1});
    gen->MuzzleFire_Object = effect(effects::kMuzzleFire);
    gen->MuzzleFire_Object_HE = gen->MuzzleFire_Object;
    gen->Impact_Object = effect(effects::kAPImpact);
    gen->Ricochet_Object = effect(effects::kRicochet);
    gen->Explosion_Object = effect(effects::kHEExplosion);
    return p;
}

GunSightRig addGunSight(Node& tankRoot) {
    GunSightRig rig;
    Node* cannon = findBelow(tankRoot, tank::kCannonBase);
    if (!cannon) {
        Log::error("addGunSight: '" + tankRoot.name() + "' has no 'Cannon_Base' to carry the sight.");
        return rig;
    }
    // The zero is on a mount of its own, so the sight's tilt (Gun_Camera_CS) is counted from it.
    Node* mount = cannon->createChild("Gun_Sight_Mount");
    mount->setLocalPosition(kSightPosition);
    mount->setLocalEulerAngles({sightZeroAngle(kSightPosition.y, kSightPosition.z), 0, 0});
    rig.camera = mount->createChild("Gun_Camera");
    auto* cam = rig.camera->addComponent<Camera>();
    cam->fieldOfView = kSightFieldOfView;
    cam->nearClip = kSightNearClip;
    cam->setEnabled(false);
    rig.camera->addComponent<AudioListener>()->setEnabled(false);
    rig.gunCamera = rig.camera->addComponent<Gun_Camera_CS>();

    rig.crosshair = tankRoot.createChild("CrossHair");
    rig.crosshair->setLayer(tank::kLayerCrosshair);
    rig.crosshair->addComponent<ScreenTexture>(Texture::crosshair(512, {0.15f, 1, 0.3f, 0.9f}, 0.004f));
    rig.crossHair = rig.crosshair->addComponent<CrossHair_CS>();
    return rig;
}

// Returns the lamp's control component, or null when the tank has no main body.
Light_Control_CS* addHeadLamp(Node& tankRoot) {
    Node* body = tankRoot.find(tank::kMainBody);
    if (!body) {
        Log::error("addHeadLamp: '" + tankRoot.name() + "' has no 'MainBody' to carry the lamp.");
        return nullptr;
    }
    Node* lamp = body->createChild("Head_Lamp");
    // In the main body's frame: on the centre line, slightly raised and well forward.
    lamp->setLocalPosition({0, 0.35f, 3.4f});
    auto* light = lamp->addComponent<Light>(LightType::Point);
    light->intensity = 1.5f;
    light->range = 12;
    light->color = {1, 0.92f, 0.75f, 1};
    light->castShadows = false;
    return lamp->addComponent<Light_Control_CS>();
}

} // namespace content
