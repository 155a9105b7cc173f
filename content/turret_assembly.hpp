// The medium tank's turret and gun sight, built onto an assembled tank tree (live or a template).
//
// The turret tree stands as a builder leaves it: "Turret" (Turret_Finishing_CS) under "MainBody", with
// "Turret_Base", "Cannon_Base" and "Barrel_Base" as its direct children; the finishing component puts the
// barrel under the cannon and the cannon under the turret base on the first frame of play. Every part has
// its damage behaviour: the turret armour (type 2), the mantlet (type 3) and the barrel (type 4), so a
// penetrated turret comes off and, being the tank's only turret, destroys the tank.
#pragma once
#include "platform/core/node.hpp"

class CrossHair_CS;
class Gun_Camera_CS;
class Light_Control_CS;

namespace content {

struct TurretSettings {
    // The turret ring's centre on the deck, in the main body's frame (x right, y up, z forward).
    eng::Vec3 position{0, 0.55f, -0.45f};
    float reloadTime = 2; // seconds; the touch fire button needs at least its bar's refill (~1.6 s)
    float recoilForce = 5000;
    float traverseSpeed = 24; // degrees per second at full command
    float elevationSpeed = 8;
    int bulletType = 0; // 0 AP, 1 HE
    float turretDurability = 130000;
    float turretSubDurability = 110000;
};

struct TurretParts {
    eng::Node* turretRoot = nullptr; // "Turret"
    eng::Node* turretBase = nullptr; // "Turret_Base"
    eng::Node* armour = nullptr;     // "Turret_Armour": the turret's colliders and damage part
    eng::Node* cannonBase = nullptr; // "Cannon_Base"
    eng::Node* barrelBase = nullptr; // "Barrel_Base"
    eng::Node* barrel = nullptr;     // "Barrel": recoils
    eng::Node* muzzle = nullptr;     // "Bullet_Generator"
};

// Builds the turret below the tank's "MainBody" and takes the stand-in turret off the hull's look. The
// shells and damage parts use the effect templates when they are registered. Returns empty parts (and logs)
// when the tank has no "MainBody" or already has a turret.
TurretParts addMediumTurret(eng::Node& tankRoot, const TurretSettings& settings = {});

struct GunSightRig {
    eng::Node* camera = nullptr; // "Gun_Camera" under "Cannon_Base": Camera, AudioListener, Gun_Camera_CS
    Gun_Camera_CS* gunCamera = nullptr;
    eng::Node* crosshair = nullptr; // "CrossHair" under the tank root: ScreenTexture, CrossHair_CS
    CrossHair_CS* crossHair = nullptr;
};

// The gun sight: a camera beside the gun that elevates with it, and its crosshair. The crosshair node hangs
// from the tank root (which never moves), so the screen image stays where it is put. Needs the turret.
GunSightRig addGunSight(eng::Node& tankRoot);

// A head lamp on the hull's front that shines only while the tank is the operated one.
Light_Control_CS* addHeadLamp(eng::Node& tankRoot);

} // namespace content
