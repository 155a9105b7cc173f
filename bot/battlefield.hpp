// What the bot sees of a battle, read from the scene each frame and never written: the player's tank (its
// hull, turret and gun), the enemy cars still in the fight, and where a shell fired now would go.
#pragma once
#include "platform/core/node.hpp"
#include <optional>
#include <vector>

class Bullet_Generator_CS;
class Cannon_Vertical_CS;
namespace eng {
class BoxCollider;
class Engine;
} // namespace eng

namespace bot {

struct PlayerTank {
    eng::Node* root = nullptr;   // tagged "Player"
    eng::Node* body = nullptr;   // "MainBody"
    eng::Node* turret = nullptr; // "Turret_Base": turns about its vertical axis
    eng::Node* muzzle = nullptr; // the node of the tank's bullet generator
    const Bullet_Generator_CS* gun = nullptr;
    const Cannon_Vertical_CS* cannon = nullptr; // raises and lowers the gun; may be missing
};

// The tank the player drives: the root tagged "Player" with a main body and a gun.
std::optional<PlayerTank> findPlayerTank(const eng::Engine& engine);

struct EnemyCar {
    int number = 0;              // N of the tags "Car"N and "Hurdle"N
    eng::Node* body = nullptr;   // tagged "Car"N; inactive once the car is wrecked
    eng::Node* hurdle = nullptr; // tagged "Hurdle"N: the trigger a shell must enter
    const eng::BoxCollider* box = nullptr;
    eng::Vec3 centre; // the trigger's centre, world
};

inline constexpr int kMaxCarNumber = 21;

// The numbered enemy cars in the fight now (active body and hit trigger), by number.
std::vector<EnemyCar> liveCars(const eng::Engine& engine);

// A shell's flight from the gun as it points, or as it would point after turning the turret by `yawDelta`
// degrees (positive to the right) and raising the gun by `pitchDelta` degrees (negative lowers it).
struct ShotForecast {
    bool hits = false;          // it enters the target's hit trigger before anything else
    bool blocked = false;       // something else is in the way first
    bool blockerBreaks = false; // that something is a prop a shell breaks
    bool passesOver = false;    // it flies over the target's trigger (too close for a level gun)
    float range = 0;            // along the ground to the target
};
ShotForecast forecastShot(const PlayerTank& tank, const EnemyCar& target, float yawDelta = 0,
                          float pitchDelta = 0);

// The gun's raise (degrees, negative lowers it) within its limits that, with the turret turned by
// `yawDelta`, puts a shell into the car: the middle of the band of raises that hit, if there is one.
std::optional<float> hittingPitch(const PlayerTank& tank, const EnemyCar& target, float yawDelta);

// The turret's turn, degrees (positive to the right), that lays the gun on `aimPoint`.
float turretYawError(const PlayerTank& tank, const eng::Vec3& aimPoint);

// A straight line from `from` to the car's trigger centre meets nothing else first (the player's tank and
// the car itself do not count).
bool clearLine(const eng::Vec3& from, const EnemyCar& car, const eng::Node* ownTank);

} // namespace bot
