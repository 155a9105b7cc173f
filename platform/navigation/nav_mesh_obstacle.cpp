/*
 * Keeps one carved box in the navigation mesh in step with a node. The navigation system calls
 * sync(), which works out an upright box round the node's possibly tilted one, compares it with
 * what carve_ remembers and replaces the carve when the difference is large enough. The mesh takes
 * these as requests and rebuilds its tiles in its own update(). An id of 0 in carve_ stands for
 * nothing carved.
 */
#include "platform/navigation/nav_mesh_obstacle.hpp"
#include "platform/core/class_builder.hpp"
#include "platform/core/log.hpp"
#include "platform/math/mathf.hpp"
#include "platform/navigation/navigation_system.hpp"
#include "platform/physics/collider.hpp"
#include <algorithm>
#include <cmath>
#include <limits>

namespace eng {

namespace {
constexpr float kTurnThreshold = 5; // degrees of heading that carve again

// The heading of a node about the vertical (0 when it points straight up or down).
float headingOf(const Node& n) {
    // With less than 0.01 of horizontal length, forward gives no steady angle. The reversed up
    // vector is then nearly level and takes its place; a half turn either way would cover the same
    // ground.
    Vec3 f = n.forward();
    if (f.x * f.x + f.z * f.z < 1e-4f) f = n.up() * -1.0f;
    return std::atan2(f.x, f.z) * mathf::kRad2Deg;
}
} // namespace

void NavMeshObstacle::describe(ClassBuilder<NavMeshObstacle>& c) {
    c.field("carving", &NavMeshObstacle::carving)
        .field("carvingMoveThreshold", &NavMeshObstacle::carvingMoveThreshold)
        .field("center", &NavMeshObstacle::center)
        .field("size", &NavMeshObstacle::size)
        .field("fitToColliders", &NavMeshObstacle::fitToColliders);
}
ENG_COMPONENT_CLASS(NavMeshObstacle);

void NavMeshObstacle::onEnable() {
    if (NavigationSystem* s = NavigationSystem::current()) s->addObstacle(*this);
}

void NavMeshObstacle::onDisable() {
    // Has to run while carve_.system is set, as the mesh is reached through it; removeObstacle()
    // clears that pointer.
    uncarve();
    if (carve_.system) carve_.system->removeObstacle(*this);
}

void NavMeshObstacle::onRemove() {
    onDisable();
}

void NavMeshObstacle::uncarve() {
    if (carve_.id && carve_.system)
        if (NavMesh* mesh = carve_.system->mesh()) mesh->removeObstacle(carve_.id);
    carve_.id = 0;
}

// The node's own solid colliders, as one box in the node's frame.
void NavMeshObstacle::fit() {
    fitToColliders = false;
    // The bounds start inside out so that the first point sets both. Two unit boxes centred at x =
    // 0 and x = 2 give -0.5 to 2.5, hence centre 1 and size 3; without a usable collider the
    // configured box stays.
    Vec3 lo{std::numeric_limits<float>::max(), std::numeric_limits<float>::max(),
            std::numeric_limits<float>::max()};
    Vec3 hi = lo * -1.0f;
    bool any = false;
    auto take = [&](const Vec3& p) {
        lo = Vec3::min(lo, p);
        hi = Vec3::max(hi, p);
        any = true;
    };
    for (Collider* c : node().getComponents<Collider>()) {
        if (c->isTrigger() || !c->enabled()) continue;
        if (auto* box = dynamic_cast<BoxCollider*>(c)) {
            take(box->center() - box->size() * 0.5f);
            take(box->center() + box->size() * 0.5f);
        } else if (auto* sphere = dynamic_cast<SphereCollider*>(c)) {
            take(sphere->center() - Vec3::one() * sphere->radius());
            take(sphere->center() + Vec3::one() * sphere->radius());
        } else if (auto* mesh = dynamic_cast<MeshCollider*>(c)) {
            for (const Vec3& v : mesh->vertices())
                take(v);
        }
    }
    if (!any) return;
    center = (lo + hi) * 0.5f;
    size = hi - lo;
}

bool NavMeshObstacle::carvedBox(Vec3& c, Vec3& h, float& yaw) const {
    if (!carve_.id) return false;
    c = carve_.center;
    h = carve_.half;
    yaw = carve_.yaw;
    return true;
}

bool NavMeshObstacle::sync() {
    NavMesh* mesh = carve_.system ? carve_.system->mesh() : nullptr;
    if (!mesh) return false;
    if (!carving || !isActiveAndEnabled()) {
        const bool had = carve_.id != 0;
        uncarve();
        return had;
    }
    if (fitToColliders) fit();

    // The box's corners in the world, seen in the frame of the node's heading: a tilted wreck still
    // carves the ground it covers.
    const float yaw = headingOf(node());
    // Rotating by the heading turns the node's facing into +z: at 90 degrees the world point (1,
    // 0, 0) becomes (0, 0, 1). The line for worldMid applies the inverse.
    const float c = std::cos(yaw * mathf::kDeg2Rad), s = std::sin(yaw * mathf::kDeg2Rad);
    Vec3 lo{std::numeric_limits<float>::max(), std::numeric_limits<float>::max(),
            std::numeric_limits<float>::max()};
    Vec3 hi = lo * -1.0f;
    for (int i = 0; i < 8; ++i) {
        const Vec3 corner{i & 1 ? 0.5f : -0.5f, i & 2 ? 0.5f : -0.5f, i & 4 ? 0.5f : -0.5f};
        const Vec3 w = node().transformPoint(center + Vec3::scale(size, corner));
        const Vec3 r{w.x * c - w.z * s, w.y, w.x * s + w.z * c};
        lo = Vec3::min(lo, r);
        hi = Vec3::max(hi, r);
    }
    if (!std::isfinite(lo.x + lo.y + lo.z + hi.x + hi.y + hi.z)) return false;
    // Reach down to the ground the box stands over: a hull rides well above its tracks' contact.
    lo.y -= mesh->settings().agentHeight;
    // Taken after lowering lo.y, so the box grows downward: 0.5 to 1.5 with an agentHeight of 2
    // becomes -1.5 to 1.5, with middle 0 and half height 1.5.
    const Vec3 mid = (lo + hi) * 0.5f;
    const Vec3 worldMid{mid.x * c + mid.z * s, mid.y, -mid.x * s + mid.z * c};
    const Vec3 half = (hi - lo) * 0.5f;

    // Measured against the last carve, not the last call, so a slow drift adds up until it passes
    // a threshold.
    if (carve_.id && Vec3::distance(worldMid, carve_.center) <= carvingMoveThreshold &&
        std::fabs(mathf::deltaAngle(carve_.yaw, yaw)) <= kTurnThreshold &&
        Vec3::distance(half, carve_.half) <= carvingMoveThreshold)
        return false;
    // The old box must go before its id is overwritten, or it would stay in the mesh with nothing
    // left to remove it by.
    uncarve();
    carve_.id = mesh->addBoxObstacle(worldMid, half, yaw);
    carve_.center = worldMid;
    carve_.half = half;
    carve_.yaw = yaw;
    // With the id at 0 the comparison above is skipped, so the next sync() tries again; toldFull
    // keeps those retries from repeating the warning.
    if (!carve_.id && !carve_.toldFull) {
        Log::warning("NavMeshObstacle on '" + node().name() +
                     "': the navigation mesh takes no more obstacles.");
        carve_.toldFull = true;
    }
    return true;
}

} // namespace eng
