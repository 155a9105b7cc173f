#include "bot/battlefield.hpp"
#include "core/tank_names.hpp"
#include "platform/core/engine.hpp"
#include "platform/math/mathf.hpp"
#include "platform/physics/physics.hpp"
#include "weapons/bullet_generator.hpp"
#include "weapons/cannon_vertical.hpp"
#include <algorithm>
#include <cmath>
#include <string>

using namespace eng;

namespace bot {

namespace {

constexpr float kShellStep = 0.02f;   // seconds per step of the forecast, as the physics steps
constexpr float kForecastReach = 160; // metres along the ground the forecast follows a shell
// How far inside the hit trigger a forecast shell must be. The shell is only a few centimetres across,
// and a shell forecast to graze the trigger's edge misses the car as it sways a little: a shot is counted
// only well inside.
constexpr float kInsideMargin = 0.1f;
constexpr int kMaxShellSteps = 100; // two seconds of flight
constexpr float kLowest = -10;      // a shell this low has left the city
constexpr float kPitchStep = 0.5f;  // degrees between the raises hittingPitch tries

Node* findBelow(Node& n, std::string_view name) {
    for (const auto& c : n.children()) {
        if (c->name() == name) return c.get();
        if (Node* d = findBelow(*c, name)) return d;
    }
    return nullptr;
}

float yawOf(const Vec3& v) {
    return std::atan2(v.x, v.z) * mathf::kRad2Deg;
}

// A point inside the box collider (in its node's frame) by at least kInsideMargin.
bool insideBox(const Node& boxNode, const BoxCollider& box, const Vec3& p) {
    const Vec3 l = boxNode.inverseTransformPoint(p) - box.center();
    const Vec3 half = box.size() * 0.5f - Vec3{kInsideMargin, kInsideMargin, kInsideMargin};
    return std::fabs(l.x) <= half.x && std::fabs(l.y) <= half.y && std::fabs(l.z) <= half.z;
}

bool belongsTo(const Node* n, const Node* root) {
    return n && root && (n == root || n->isChildOf(root));
}

bool breaks(const Node* n) {
    for (; n; n = n->parent())
        if (n->findComponent("Breakable_Prop")) return true;
    return false;
}

// The first thing on the segment that is neither the tank nor the car.
std::optional<RaycastHit> firstOther(const Vec3& a, const Vec3& b, const Node* ownTank, const Node* car) {
    const Vec3 d = b - a;
    const float length = d.magnitude();
    if (length < 1e-4f) return std::nullopt;
    std::vector<RaycastHit> hits = Physics::raycastAll(a, d / length, length, tank::kRayMask);
    std::sort(hits.begin(), hits.end(), [](const auto& x, const auto& y) { return x.distance < y.distance; });
    for (const RaycastHit& h : hits)
        if (!belongsTo(h.node, ownTank) && !belongsTo(h.node, car)) return h;
    return std::nullopt;
}

} // namespace

std::optional<PlayerTank> findPlayerTank(const Engine& engine) {
    for (Node* root : engine.findAllWithTag(tank::kTagPlayer)) {
        if (root->parent()) continue; // the hit zone round the hull carries the tag too
        PlayerTank t;
        t.root = root;
        t.body = root->find(tank::kMainBody);
        t.turret = findBelow(*root, tank::kTurretBase);
        t.gun = root->getComponentInChildren<Bullet_Generator_CS>();
        t.muzzle = t.gun ? &t.gun->node() : nullptr;
        t.cannon = root->getComponentInChildren<Cannon_Vertical_CS>();
        if (t.body && t.turret && t.gun) return t;
    }
    return std::nullopt;
}

std::vector<EnemyCar> liveCars(const Engine& engine) {
    std::vector<EnemyCar> cars;
    for (int n = 1; n <= kMaxCarNumber; ++n) {
        const std::string number = std::to_string(n);
        Node* body = engine.findWithTag("Car" + number);
        Node* hurdle = engine.findWithTag("Hurdle" + number);
        if (!body || !hurdle || !body->activeInHierarchy() || !hurdle->activeInHierarchy()) continue;
        const BoxCollider* box = hurdle->getComponent<BoxCollider>();
        if (!box) continue;
        cars.push_back({n, body, hurdle, box, hurdle->transformPoint(box->center())});
    }
    return cars;
}

float turretYawError(const PlayerTank& tank, const Vec3& aimPoint) {
    const Vec3 pivot = tank.turret->position();
    return mathf::deltaAngle(yawOf(tank.muzzle->forward()), yawOf(aimPoint - pivot));
}

ShotForecast forecastShot(const PlayerTank& tank, const EnemyCar& target, float yawDelta, float pitchDelta) {
    // Step by step as the shell flies: each physics step it looks ahead along its velocity for what it
    // would strike (a strike on the car lands it inside the car's trigger), then moves, and the trigger
    // counts only a shell inside it at the end of a step.
    ShotForecast f;
    const Quat turn = Quat::angleAxis(yawDelta, tank.turret->up());
    const Vec3 pivot = tank.turret->position();
    // The gun turns about its own cross axis, at the cannon's base; a positive local x angle lowers it.
    const Node* gunBase = tank.cannon ? &tank.cannon->node() : tank.muzzle;
    const Quat raise = Quat::angleAxis(-pitchDelta, gunBase->right());
    const Vec3 hinge = gunBase->position();
    const Vec3 muzzle = hinge + raise * (tank.muzzle->position() - hinge);
    const Vec3 forward = turn * (raise * tank.muzzle->forward());
    const Vec3 start = pivot + turn * (muzzle - pivot) + forward * tank.gun->Offset;
    const float drag = tank.gun->Bullet_Type == 1 ? tank.gun->Bullet_Drag_HE : tank.gun->Bullet_Drag;
    const Vec3 g = Physics::gravity();
    const Node* car = target.body->root();
    f.range = Vec2::distance({start.x, start.z}, {target.centre.x, target.centre.z});
    const float reach = std::min(kForecastReach, f.range + 20);

    Vec3 p = start;
    Vec3 v = forward * tank.gun->Current_Bullet_Force();
    for (int step = 0; step < kMaxShellSteps; ++step) {
        const float speed = v.magnitude();
        if (speed <= 0) break;
        if (auto hit = firstOther(p, p + v * kShellStep, tank.root, nullptr)) {
            if (belongsTo(hit->node, car)) {
                f.hits = true;
            } else {
                f.blocked = true;
                f.blockerBreaks = breaks(hit->node);
            }
            return f;
        }
        v = v * std::max(0.0f, 1 - drag * kShellStep) + g * kShellStep;
        p = p + v * kShellStep;
        if (insideBox(*target.hurdle, *target.box, p)) {
            f.hits = true;
            return f;
        }
        const float along = Vec2::distance({start.x, start.z}, {p.x, p.z});
        if (along >= f.range && !f.passesOver) {
            // Level with the car, or past it: above the trigger means the shell has gone over.
            const Vec3 local = target.hurdle->inverseTransformPoint(p) - target.box->center();
            f.passesOver = local.y > target.box->size().y * 0.5f;
        }
        if (along > reach || p.y < kLowest) break;
    }
    return f;
}

std::optional<float> hittingPitch(const PlayerTank& tank, const EnemyCar& target, float yawDelta) {
    if (!tank.cannon) return std::nullopt;
    const float up = tank.cannon->Current_Angle - tank.cannon->Max_Elevation;
    const float down = tank.cannon->Max_Depression - tank.cannon->Current_Angle;
    // The band of raises that hit, nearest the gun as it stands.
    std::optional<float> low, high;
    const int steps = static_cast<int>((up + down) / kPitchStep);
    for (int i = 0; i <= steps; ++i) {
        const float pitch = -down + static_cast<float>(i) * kPitchStep;
        const bool hits = forecastShot(tank, target, yawDelta, pitch).hits;
        if (hits && !low) low = pitch;
        if (hits) high = pitch;
        if (!hits && low) break;
    }
    if (!low) return std::nullopt;
    return (*low + *high) * 0.5f;
}

bool clearLine(const Vec3& from, const EnemyCar& car, const Node* ownTank) {
    return !firstOther(from, car.centre, ownTank, car.body->root());
}

} // namespace bot
