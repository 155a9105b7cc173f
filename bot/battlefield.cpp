#include "bot/battlefield.hpp"
#include "core/tank_names.hpp"
#include "platform/core/engine.hpp"
#include "platform/math/mathf.hpp"
#include "platform/physics/physics.hpp"
#include "weapons/bullet_generator.hpp"
#include <algorithm>
#include <cmath>
#include <string>

using namespace eng;

namespace bot {

namespace {

constexpr float kShellStep = 0.02f;    // seconds per step of the forecast, as the physics steps
constexpr float kForecastReach = 160;  // metres along the ground the forecast follows a shell
constexpr float kTriggerMargin = 0.1f; // the shell's own size, roughly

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

// Where the segment a-b first enters the box (in the box node's frame, grown by the margin), as a
// fraction of the segment; nothing when it misses.
std::optional<float> segmentEntersBox(const Node& boxNode, const BoxCollider& box, const Vec3& a,
                                      const Vec3& b) {
    const Vec3 la = boxNode.inverseTransformPoint(a) - box.center();
    const Vec3 lb = boxNode.inverseTransformPoint(b) - box.center();
    const Vec3 half = box.size() * 0.5f + Vec3{kTriggerMargin, kTriggerMargin, kTriggerMargin};
    float t0 = 0, t1 = 1;
    const float from[3] = {la.x, la.y, la.z}, to[3] = {lb.x, lb.y, lb.z}, h[3] = {half.x, half.y, half.z};
    for (int i = 0; i < 3; ++i) {
        const float d = to[i] - from[i];
        if (std::fabs(d) < 1e-6f) {
            if (from[i] < -h[i] || from[i] > h[i]) return std::nullopt;
            continue;
        }
        float e0 = (-h[i] - from[i]) / d, e1 = (h[i] - from[i]) / d;
        if (e0 > e1) std::swap(e0, e1);
        t0 = std::max(t0, e0);
        t1 = std::min(t1, e1);
        if (t0 > t1) return std::nullopt;
    }
    return t0;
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

ShotForecast forecastShot(const PlayerTank& tank, const EnemyCar& target, float yawDelta) {
    ShotForecast f;
    const Quat turn = Quat::angleAxis(yawDelta, tank.turret->up());
    const Vec3 pivot = tank.turret->position();
    const Vec3 forward = turn * tank.muzzle->forward();
    Vec3 p = pivot + turn * (tank.muzzle->position() - pivot) + forward * tank.gun->Offset;
    Vec3 v = forward * tank.gun->Current_Bullet_Force();
    const float drag = tank.gun->Bullet_Type == 1 ? tank.gun->Bullet_Drag_HE : tank.gun->Bullet_Drag;
    const Vec3 g = Physics::gravity();
    const Vec3 start = p;
    f.range = Vec2::distance({start.x, start.z}, {target.centre.x, target.centre.z});
    const Node* car = target.body->root();

    while (Vec2::distance({start.x, start.z}, {p.x, p.z}) < std::min(kForecastReach, f.range + 20)) {
        v = v * std::max(0.0f, 1 - drag * kShellStep) + g * kShellStep;
        const Vec3 next = p + v * kShellStep;
        const std::optional<float> enters = segmentEntersBox(*target.hurdle, *target.box, p, next);
        if (auto other = firstOther(p, next, tank.root, car)) {
            const float at = other->distance / std::max(1e-4f, Vec3::distance(p, next));
            if (!enters || at < *enters) {
                f.blocked = true;
                f.blockerBreaks = breaks(other->node);
                return f;
            }
        }
        if (enters) {
            f.hits = true;
            return f;
        }
        // Level with the target's centre and above its trigger: the shell has gone over.
        const Vec3 local = target.hurdle->inverseTransformPoint(next) - target.box->center();
        const float along = Vec2::distance({start.x, start.z}, {next.x, next.z});
        if (along >= f.range && local.y > target.box->size().y * 0.5f) f.passesOver = true;
        p = next;
        if (p.y < -10) break;
    }
    return f;
}

bool clearLine(const Vec3& from, const EnemyCar& car, const Node* ownTank) {
    return !firstOther(from, car.centre, ownTank, car.body->root());
}

} // namespace bot
