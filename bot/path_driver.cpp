#include "bot/path_driver.hpp"
#include "ai/steering_law.hpp"
#include "platform/core/engine.hpp"
#include "platform/core/log.hpp"
#include "platform/math/mathf.hpp"
#include "platform/navigation/navigation_system.hpp"
#include <cmath>
#include <string>
#include <utility>

using namespace eng;

namespace bot {

namespace {

// A place the tank could not pass: a box this big, this far ahead of (or behind) the hull's centre, so
// that its carve (grown by the tank's radius) stops short of the tank itself.
constexpr float kBlockDistance = 5;
const Vec3 kBlockSize{2.5f, 3, 1.5f};
constexpr size_t kMaxBlocks = 16;
constexpr float kReplanDistance = 2;   // metres the goal may move before a new plan
constexpr double kReplanPeriod = 0.25; // seconds between plans from where the hull has got to
constexpr float kCornerReached = 1;    // metres: a corner this near is passed
constexpr float kPlanReach = 4;        // metres round the hull and the goal the mesh is looked for
constexpr float kWayReach = 2;         // ... and round the ends of a way that is measured (both on it)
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

struct Route {
    std::vector<Vec3> corners; // from the start, on the mesh
    Vec3 end;                  // the reachable end: `to` on the mesh, or the nearest point to it
    bool complete = false;     // `to` itself is reached
};

// The way over `m` from `from` to `to`, each looked for on the mesh within `reach`; none when either is
// off it or no way leaves the start.
std::optional<Route> route(const NavMesh& m, const Vec3& from, const Vec3& to, float reach) {
    Vec3 a, b;
    NavPolyRef ra = 0, rb = 0;
    if (!m.samplePosition(from, reach, a, &ra) || !m.samplePosition(to, reach, b, &rb)) return std::nullopt;
    const NavPlan plan = m.plan(ra, a, rb, b);
    if (plan.status == NavPathStatus::Invalid) return std::nullopt;
    return Route{m.corners(plan), plan.end, plan.status == NavPathStatus::Complete};
}

} // namespace

NavMesh* PathDriver::mesh() {
    if (!baked_ && engine_) {
        baked_ = true;
        const NavMeshSettings settings = tankMesh();
        std::string error;
        mesh_ = NavMesh::bake(NavigationSystem::gatherSceneGeometry(*engine_, settings), settings, error);
        if (mesh_)
            Log::debug("Autoplay: baked a navigation mesh of " + std::to_string(mesh_->polyCount()) +
                       " polygons for the tank.");
        else
            Log::debug("Autoplay: no navigation mesh for the tank (" + error + "); it will not drive.");
    }
    return mesh_.get();
}

std::optional<Vec3> PathDriver::onMesh(const Vec3& p, float reach) {
    const NavMesh* m = mesh();
    Vec3 out;
    if (m && m->samplePosition(p, reach, out)) return out;
    return std::nullopt;
}

std::optional<float> PathDriver::wayLength(const Vec3& from, const Vec3& to) {
    const NavMesh* m = mesh();
    if (!m) return std::nullopt;
    const std::optional<Route> r = route(*m, from, to, kWayReach);
    if (!r || !r->complete) return std::nullopt;
    float length = 0;
    for (size_t i = 1; i < r->corners.size(); ++i)
        length += Vec3::distance(r->corners[i - 1], r->corners[i]);
    return length;
}

void PathDriver::plan(const Vec3& from, double now) {
    plannedAt_ = now;
    corners_.clear();
    NavMesh* m = mesh();
    if (!m || !goal_) return;
    m->update(); // carving still under way
    plannedRevision_ = m->revision();
    std::optional<Route> r = route(*m, from, *goal_, kPlanReach);
    if (!r) return;
    corners_ = std::move(r->corners);
    end_ = r->end;
}

void PathDriver::setGoal(const Node& hull, const Vec3& goal, double now) {
    const bool moved = !goal_ || Vec3::distance(*goal_, goal) > kReplanDistance;
    if (!moved) return;
    if (!goal_) stillSince_ = now;
    goal_ = goal;
    plan(hull.position(), now);
}

void PathDriver::clearGoal() {
    goal_.reset();
    corners_.clear();
    reversing_ = false;
}

bool PathDriver::arrived(const Node& hull) const {
    if (!goal_ || corners_.empty()) return false;
    return Vec2::distance({hull.position().x, hull.position().z}, {end_.x, end_.z}) < kArrivalRadius;
}

Vec2 PathDriver::stick(const Node& hull, double now) {
    // From where the hull has got to, and round what was carved since.
    if (goal_ && (now - plannedAt_ >= kReplanPeriod || (mesh_ && mesh_->revision() != plannedRevision_)))
        plan(hull.position(), now);
    if (!goal_ || corners_.empty() || arrived(hull)) {
        stillSince_ = now;
        lastMoved_ = hull.position();
        return {};
    }
    if (corners_.size() < 2) return {};
    // The first corner not yet reached; the path's first point is where the hull was.
    size_t i = 1;
    while (i + 1 < corners_.size() && Vec3::distance(hull.position(), corners_[i]) < kCornerReached)
        ++i;
    const Vec3 next = corners_[i];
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

void PathDriver::markBlocked(const Node& hull, bool ahead) {
    NavMesh* m = mesh();
    if (!m) return;
    Vec3 along = hull.forward();
    along.y = 0;
    if (along.sqrMagnitude() < 1e-6f) return;
    along = along.normalized() * (ahead ? 1.0f : -1.0f);
    const float yaw = std::atan2(along.x, along.z) * mathf::kRad2Deg;
    if (const uint32_t id =
            m->addBoxObstacle(hull.position() + along * kBlockDistance, kBlockSize * 0.5f, yaw))
        blocks_.push_back(id);
    if (blocks_.size() > kMaxBlocks) {
        m->removeObstacle(blocks_.front());
        blocks_.erase(blocks_.begin());
    }
    m->update();
    plannedAt_ = -1e9; // plan again at once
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
        // No headway: whatever holds the tank is off the mesh's map, so mark it there and plan round it;
        // meanwhile drive the other way for a moment, turning.
        markBlocked(hull, wanted.y >= 0);
        Log::debug("Autoplay: no headway at (" + std::to_string(hull.position().x) + ", " +
                   std::to_string(hull.position().z) + "); the way " + (wanted.y >= 0 ? "ahead" : "behind") +
                   " is marked blocked");
        escapeStick_ = {wanted.x >= 0 ? -1.0f : 1.0f, wanted.y >= 0 ? -1.0f : 1.0f};
        escapeUntil_ = now + kEscapeSeconds;
        stillSince_ = escapeUntil_;
        lastMoved_ = hull.position();
        return escapeStick_;
    }
    return wanted;
}

} // namespace bot
