#include "bot/path_driver.hpp"
#include "ai/steering_law.hpp"
#include "platform/core/engine.hpp"
#include "platform/core/log.hpp"
#include "platform/math/mathf.hpp"
#include "platform/navigation/nav_mesh_agent.hpp"
#include "platform/navigation/navigation_system.hpp"
#include <cmath>

using namespace eng;

namespace bot {

namespace {

constexpr const char* kPlannerName = "Autoplay_Planner";
constexpr float kReplanDistance = 2;   // metres the goal may move before a new plan
constexpr double kReplanPeriod = 1;    // seconds
constexpr float kReverseAngle = 120;   // a corner further round than this is driven to backwards
constexpr float kForwardAngle = 60;    // ... and once reversing, one nearer than this forwards again
constexpr float kReverseDeadBand = 4;  // degrees either side of straight back
constexpr float kHeadway = 1.0f;       // metres the hull must make ...
constexpr double kStuckSeconds = 2.5;  // ... within this long while driving, or it is stuck
constexpr double kEscapeSeconds = 1.5; // backing off and turning
constexpr double kResumeGap = 0.5;     // a pause in driving this long starts the headway count afresh

// The mesh for a tank: corridors as wide as the hull, kerbs climbable, cells coarse enough for a city.
NavMeshSettings tankMesh() {
    NavMeshSettings s;
    s.agentRadius = PathDriver::kTankRadius;
    s.agentHeight = 3;
    s.stepHeight = 0.4f;
    s.cellSize = 0.5f;
    return s;
}

} // namespace

std::optional<Vec3> PathDriver::onMesh(const Vec3& p, float reach) {
    const NavigationSystem* nav = NavigationSystem::current();
    Vec3 out;
    if (nav && nav->samplePosition(p, reach, out)) return out;
    return std::nullopt;
}

std::optional<float> PathDriver::wayLength(const Vec3& from, const Vec3& to) {
    const NavigationSystem* nav = NavigationSystem::current();
    const NavMesh* mesh = nav ? nav->mesh() : nullptr;
    if (!mesh) return std::nullopt;
    const Vec3 reach{2, 2, 2};
    Vec3 a, b;
    NavPolyRef ra = 0, rb = 0;
    if (!mesh->nearestPoint(from, reach, a, &ra) || !mesh->nearestPoint(to, reach, b, &rb))
        return std::nullopt;
    const NavPlan plan = mesh->plan(ra, a, rb, b);
    if (plan.status != NavPathStatus::Complete) return std::nullopt;
    const std::vector<Vec3> c = mesh->corners(plan);
    float length = 0;
    for (size_t i = 1; i < c.size(); ++i)
        length += Vec3::distance(c[i - 1], c[i]);
    return length;
}

bool PathDriver::prepare(Engine& engine, const Node& hull) {
    NavigationSystem* nav = engine.subsystem<NavigationSystem>();
    if (!nav) return false;
    if (!nav->mesh()) {
        if (!nav->bake(tankMesh())) return false;
        Log::debug("Autoplay: baked a navigation mesh of " + std::to_string(nav->mesh()->polyCount()) +
                   " polygons for the tank.");
    }
    if (!planner_) {
        Node* n = engine.createNode(kPlannerName);
        n->setPosition(hull.position());
        planner_ = n;
        agent_ = n->addComponent<NavMeshAgent>(); // planning only: the tank moves, the agent follows
        goal_.reset();
    }
    planner_->setPosition(hull.position());
    return agent_.get() != nullptr;
}

void PathDriver::setGoal(const Vec3& goal, double now) {
    NavMeshAgent* agent = agent_.get();
    if (!agent) return;
    const bool moved = !goal_ || Vec3::distance(*goal_, goal) > kReplanDistance;
    if (!moved && now - plannedAt_ < kReplanPeriod) return;
    if (!goal_) stillSince_ = now;
    goal_ = goal;
    plannedAt_ = now;
    agent->setDestination(goal);
}

void PathDriver::clearGoal() {
    goal_.reset();
    reversing_ = false;
    if (NavMeshAgent* agent = agent_.get()) agent->resetPath();
}

std::vector<Vec3> PathDriver::corners() const {
    const NavMeshAgent* agent = agent_.get();
    return agent ? agent->corners() : std::vector<Vec3>{};
}

bool PathDriver::arrived(const Node& hull) const {
    const NavMeshAgent* agent = agent_.get();
    if (!goal_ || !agent || !agent->hasPath()) return false;
    const Vec3 end = agent->destination();
    return Vec2::distance({hull.position().x, hull.position().z}, {end.x, end.z}) < kArrivalRadius;
}

Vec2 PathDriver::stick(const Node& hull, double now) {
    const NavMeshAgent* agent = agent_.get();
    if (!goal_ || !agent || !agent->hasPath() || arrived(hull)) {
        stillSince_ = now;
        lastMoved_ = hull.position();
        return {};
    }
    const std::vector<Vec3>& c = agent->corners();
    if (c.size() < 2) return {};
    const Vec3 next = c[1];
    const Vec3 local = hull.inverseTransformPoint(next);
    const float distance = Vec3::distance(hull.position(), next);
    const float bearing = std::atan2(local.x, local.z) * mathf::kRad2Deg; // right positive

    // Backwards for a corner behind, and stay so until it comes round in front.
    if (!reversing_ && std::fabs(bearing) > kReverseAngle) reversing_ = true;
    if (reversing_ && std::fabs(bearing) < kForwardAngle) reversing_ = false;

    Vec2 wanted;
    if (reversing_) {
        // Backing, a stick to the right swings the tail to the right: toward a corner on the right.
        const float offTail = 180 - std::fabs(bearing);
        wanted = {offTail > kReverseDeadBand ? mathf::sign(local.x) : 0.0f, -1};
    } else {
        const ai::DriveOrders o = ai::steerToward({}, local, distance);
        wanted = {o.turn, o.speed};
    }
    return escape(hull, now, wanted);
}

Vec2 PathDriver::escape(const Node& hull, double now, Vec2 wanted) {
    // Headway counts from the moment driving resumed.
    if (now - lastDriven_ > kResumeGap) {
        lastMoved_ = hull.position();
        stillSince_ = now;
    }
    lastDriven_ = now;
    if (now < escapeUntil_) return escapeStick_;
    if (Vec3::distance(hull.position(), lastMoved_) > kHeadway) {
        lastMoved_ = hull.position();
        stillSince_ = now;
    } else if (now - stillSince_ > kStuckSeconds) {
        // No headway: drive the other way for a moment, turning, then try the path again.
        escapeStick_ = {wanted.x >= 0 ? -1.0f : 1.0f, wanted.y > 0 ? -1.0f : 1.0f};
        escapeUntil_ = now + kEscapeSeconds;
        stillSince_ = escapeUntil_;
        lastMoved_ = hull.position();
        return escapeStick_;
    }
    return wanted;
}

} // namespace bot
