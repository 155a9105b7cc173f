/*
 * Turns a destination into a corridor of mesh polygons, and the corridor into corner points to
 * follow or a target for Detour's crowd. The working data sits behind state_, which the navigation
 * system also reads and writes; planning needs that system to have registered the agent and to
 * hold a mesh. A request goes from setDestination() through planTo(), which calls place() when the
 * agent has no usable standing point. From then on refresh() slides the corridor along with the
 * node, while a walking agent is driven the other way: the system steps the crowd and walked()
 * copies the body's position to the node.
 */
#include "platform/navigation/nav_mesh_agent.hpp"
#include "platform/core/class_builder.hpp"
#include "platform/core/engine.hpp"
#include "platform/core/log.hpp"
#include "platform/math/mathf.hpp"
#include "platform/navigation/nav_agent_state.hpp"
#include "platform/navigation/navigation_system.hpp"
#include <DetourCrowd.h>
#include <cmath>
#include <cstdio>

namespace eng {

namespace {

constexpr int kMaxCorners = 64;
constexpr float kReplanDistance = 0.5f; // metres a destination may move before the path is planned anew

std::string where(const Vec3& p) {
    char buf[96];
    std::snprintf(buf, sizeof buf, "(%.2f, %.2f, %.2f)", static_cast<double>(p.x), static_cast<double>(p.y),
                  static_cast<double>(p.z));
    return buf;
}

bool finite(const Vec3& p) {
    return std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.z);
}

// How far from the mesh a point still counts as on it: a body pressed against a wall stands inside the
// strip the mesh keeps clear of it.
Vec3 nearReach(const NavMeshSettings& s) {
    // Used as half extents: the default radius 0.5 and height 2 give 1.5 to each side and 2 up and
    // down.
    return {s.agentRadius * 2 + 0.5f, s.agentHeight, s.agentRadius * 2 + 0.5f};
}
// How far the nearest point of the mesh is looked for, on and off it.
Vec3 farReach(const NavMeshSettings& s) {
    return {std::max(25.0f, s.agentRadius * 10), std::max(10.0f, s.agentHeight * 4),
            std::max(25.0f, s.agentRadius * 10)};
}

} // namespace

// Defined here rather than in the header, where NavAgentState is incomplete and its unique_ptr
// could not create or delete it. A copied agent gets a new state of its own, so the two do not
// share a corridor or a crowd index.
NavMeshAgent::NavMeshAgent() = default;
NavMeshAgent::NavMeshAgent(const NavMeshAgent& o) = default;
NavMeshAgent::~NavMeshAgent() = default;

void NavMeshAgent::describe(ClassBuilder<NavMeshAgent>& c) {
    c.field("movesNode", &NavMeshAgent::movesNode)
        .field("speed", &NavMeshAgent::speed)
        .field("acceleration", &NavMeshAgent::acceleration)
        .field("turnsNode", &NavMeshAgent::turnsNode)
        .field("angularSpeed", &NavMeshAgent::angularSpeed)
        .field("radius", &NavMeshAgent::radius)
        .field("height", &NavMeshAgent::height)
        .field("stoppingDistance", &NavMeshAgent::stoppingDistance)
        .field("baseOffset", &NavMeshAgent::baseOffset);
}
ENG_COMPONENT_CLASS(NavMeshAgent);

void NavMeshAgent::onEnable() {
    if (NavigationSystem* s = NavigationSystem::current()) s->addAgent(*this);
}

void NavMeshAgent::onDisable() {
    if (state_->system) state_->system->removeAgent(*this);
}

void NavMeshAgent::onRemove() {
    if (state_->system) state_->system->removeAgent(*this);
}

void NavMeshAgent::leaveCrowd() {
    NavAgentState& s = *state_;
    if (s.crowdIndex >= 0 && s.system && s.system->crowd()) s.system->crowd()->removeAgent(s.crowdIndex);
    // An index of -1 means no crowd body, which the other methods test before touching the crowd;
    // it is set even when there is no crowd left to leave.
    s.crowdIndex = -1;
}

namespace {
// How far the crowd's position may lie from where the agent's own corridor starts.
constexpr float kNearEndSlack = 0.5f;

dtCrowdAgentParams crowdParams(const NavMeshAgent& a) {
    dtCrowdAgentParams p{};
    p.radius = a.radius;
    p.height = a.height;
    p.maxAcceleration = a.acceleration;
    p.maxSpeed = a.speed;
    // Both ranges grow with the radius: 0.5 gives 6 for finding neighbours and 15 for shortening
    // the path.
    p.collisionQueryRange = a.radius * 12;
    p.pathOptimizationRange = a.radius * 30;
    p.separationWeight = 2;
    p.updateFlags = DT_CROWD_ANTICIPATE_TURNS | DT_CROWD_OPTIMIZE_VIS | DT_CROWD_OPTIMIZE_TOPO |
                    DT_CROWD_OBSTACLE_AVOIDANCE | DT_CROWD_SEPARATION;
    // The same slot whose sampling the navigation system tunes after creating the crowd; the two
    // must agree for that tuning to reach the agents.
    p.obstacleAvoidanceType = kAvoidanceType;
    p.queryFilterType = 0;
    return p;
}
} // namespace

// Stands the agent's corridor (and its crowd body, when walking) at the mesh point nearest its node.
bool NavMeshAgent::place() {
    NavAgentState& s = *state_;
    s.placed = false;
    s.cornersValid = false;
    leaveCrowd();
    const NavMesh* mesh = s.system ? s.system->mesh() : nullptr;
    if (!mesh) {
        if (!s.toldNoMesh)
            Log::warning("NavMeshAgent on '" + node().name() +
                         "': the scene has no navigation mesh to plan on.");
        s.toldNoMesh = true;
        return false;
    }
    s.toldNoMesh = false;
    // The point at the agent's feet: a walking node at height 3 with a baseOffset of 1 is looked
    // for at height 2.
    const Vec3 at = node().position() - Vec3::up() * (movesNode ? baseOffset : 0);
    Vec3 onMesh;
    NavPolyRef ref = 0;
    s.onMesh = finite(at) && mesh->nearestPoint(at, nearReach(mesh->settings()), onMesh, &ref);
    if (!s.onMesh) {
        const bool near = finite(at) && mesh->nearestPoint(at, farReach(mesh->settings()), onMesh, &ref);
        if (!s.toldOffMesh)
            Log::warning("NavMeshAgent on '" + node().name() + "' is off the navigation mesh at " +
                         where(at) +
                         (near ? "; it plans from the nearest point " + where(onMesh) + "." : "."));
        s.toldOffMesh = true;
        if (!near) return false;
    } else {
        s.toldOffMesh = false;
    }
    // The corridor shrinks to a single polygon here, so an existing path has to be planned again
    // afterwards. Detour reads three floats from &onMesh.x, which needs x, y and z to lie next to
    // one another.
    s.corridor.reset(ref, &onMesh.x);
    s.placed = true;
    if (movesNode) {
        if (dtCrowd* crowd = s.system->crowd()) {
            const dtCrowdAgentParams params = crowdParams(*this);
            s.crowdIndex = crowd->addAgent(&onMesh.x, &params);
            // A full crowd returns -1. Placement still counts as done, so paths can be planned
            // without a body to walk them.
            if (s.crowdIndex < 0)
                Log::warning("NavMeshAgent on '" + node().name() +
                             "': too many walking agents; it stands still.");
        }
    }
    return true;
}

// The distance is taken from plannedFor, not from the previous request, so small moves add up:
// after a complete plan for x = 10, targets at 10.2 and 10.4 keep it and 10.6 plans again. A
// partial plan is made again even for an unchanged target.
bool NavMeshAgent::setDestination(const Vec3& target) {
    NavAgentState& s = *state_;
    if (!finite(target)) {
        Log::warning("NavMeshAgent on '" + node().name() + "': the destination " + where(target) +
                     " is not a number; it is ignored.");
        return false;
    }
    s.requested = target;
    // A pursuer sets its destination every frame: while the destination stays within a step of the one
    // the complete plan was made for, the plan stands (its corners still follow the node).
    if (s.hasTarget && s.status == NavPathStatus::Complete &&
        Vec3::distance(target, s.plannedFor) < kReplanDistance)
        return true;
    s.toldPartial = false;
    return planTo(target, true);
}

// The old path is dropped before anything can fail, so a false return leaves no target, an Invalid
// status and no corners.
bool NavMeshAgent::planTo(const Vec3& target, bool announce) {
    NavAgentState& s = *state_;
    s.hasTarget = false;
    s.status = NavPathStatus::Invalid;
    s.cornersValid = false;
    s.corners.clear();
    // Planning-only agents plan from wherever their node is now; walking ones keep their crowd body.
    if (!s.placed || !movesNode || s.crowdIndex < 0) {
        if (!place()) return false;
    } else {
        const NavMesh& mesh = *s.system->mesh();
        const Vec3 at = node().position() - Vec3::up() * baseOffset;
        Vec3 onMesh;
        NavPolyRef ref = 0;
        // Carving rebuilds tiles: a corridor whose polygon has gone starts again where the agent stands.
        if (!mesh.query()->isValidPolyRef(s.corridor.getFirstPoly(), &mesh.filter()) &&
            mesh.nearestPoint(at, farReach(mesh.settings()), onMesh, &ref))
            s.corridor.reset(ref, &onMesh.x);
        else
            s.corridor.movePosition(&at.x, mesh.query(), &mesh.filter());
    }
    const NavMesh& mesh = *s.system->mesh();
    // Planning starts at the corridor's own position, since plan() needs a point on the mesh
    // together with the polygon it lies in; the node may stand beside or above it.
    const float* p = s.corridor.getPos();
    const Vec3 start{p[0], p[1], p[2]};

    Vec3 end;
    NavPolyRef endRef = 0;
    bool offMesh = false;
    if (!mesh.nearestPoint(target, nearReach(mesh.settings()), end, &endRef)) {
        offMesh = true;
        // With default settings a destination 5 units outside the mesh edge misses the near search
        // (1.5) but is found by this one (25), and the status becomes Partial even if the plan
        // reaches the point found.
        if (!mesh.nearestPoint(target, farReach(mesh.settings()), end, &endRef)) {
            if (announce)
                Log::warning("NavMeshAgent on '" + node().name() +
                             "': no part of the navigation mesh is near " + "the destination " +
                             where(target) + "; there is no path.");
            return false;
        }
    }
    const NavPlan plan = mesh.plan(s.corridor.getFirstPoly(), start, endRef, end);
    if (plan.status == NavPathStatus::Invalid) {
        if (announce)
            Log::warning("NavMeshAgent on '" + node().name() + "': no path from " + where(start) + " to " +
                         where(target) + ".");
        return false;
    }
    s.corridor.setCorridor(&plan.end.x, plan.polys.data(), static_cast<int>(plan.polys.size()));
    s.hasTarget = true;
    // The raw target is kept for the distance test in setDestination(); target and targetRef hold
    // where the path really ends, which is what the crowd is given.
    s.plannedFor = target;
    s.target = plan.end;
    s.targetRef = plan.polys.back();
    s.status = offMesh ? NavPathStatus::Partial : plan.status;
    if (s.status == NavPathStatus::Partial && announce && !s.toldPartial) {
        Log::warning("NavMeshAgent on '" + node().name() + "': the destination " + where(target) +
                     " cannot be reached; the path ends at the nearest reachable point " + where(plan.end) +
                     ".");
        s.toldPartial = true;
    }
    // A stopped agent keeps the new plan to itself; resume() hands the stored target to the crowd.
    if (s.crowdIndex >= 0 && !s.stopped)
        s.system->crowd()->requestMoveTarget(s.crowdIndex, s.targetRef, &s.target.x);
    return true;
}

Vec3 NavMeshAgent::destination() const {
    return state_->hasTarget ? state_->target : node().position();
}

Vec3 NavMeshAgent::requestedDestination() const {
    return state_->requested;
}

void NavMeshAgent::resetPath() {
    NavAgentState& s = *state_;
    s.hasTarget = false;
    s.status = NavPathStatus::Invalid;
    s.corners.clear();
    s.cornersValid = false;
    if (s.crowdIndex >= 0) s.system->crowd()->resetMoveTarget(s.crowdIndex);
}

void NavMeshAgent::stop() {
    NavAgentState& s = *state_;
    s.stopped = true;
    if (s.crowdIndex >= 0) {
        const float zero[3] = {0, 0, 0};
        // A zero velocity request replaces the crowd's target but leaves the body in the crowd, so
        // it brakes at its own acceleration and others still steer round it.
        s.system->crowd()->requestMoveVelocity(s.crowdIndex, zero);
    }
}

void NavMeshAgent::resume() {
    NavAgentState& s = *state_;
    // Walking already: asking again would throw the crowd's path away, unless the crowd has dropped its
    // target (arrived within the stopping distance, or failed).
    if (!s.stopped && s.crowdIndex >= 0) {
        const dtCrowdAgent* ag = s.system->crowd()->getAgent(s.crowdIndex);
        if (ag && ag->targetState != DT_CROWDAGENT_TARGET_NONE &&
            ag->targetState != DT_CROWDAGENT_TARGET_FAILED)
            return;
    }
    s.stopped = false;
    if (s.crowdIndex >= 0 && s.hasTarget)
        s.system->crowd()->requestMoveTarget(s.crowdIndex, s.targetRef, &s.target.x);
}

bool NavMeshAgent::isStopped() const {
    return state_->stopped;
}

bool NavMeshAgent::hasPath() const {
    return state_->hasTarget;
}

NavPathStatus NavMeshAgent::pathStatus() const {
    return state_->status;
}

bool NavMeshAgent::isOnNavMesh() const {
    refresh();
    return state_->placed && state_->onMesh;
}

Vec3 NavMeshAgent::velocity() const {
    return state_->velocity;
}

void NavMeshAgent::refresh() const {
    NavAgentState& s = *state_;
    const NavMesh* mesh = s.system ? s.system->mesh() : nullptr;
    if (!mesh || !s.hasTarget) {
        s.corners.clear();
        return;
    }
    const uint32_t pose = node().poseVersion();
    // A new path changes neither the node's pose nor the mesh revision, which is why planTo() and
    // place() clear cornersValid themselves.
    if (s.cornersValid && s.cornersPose == pose && s.cornersRevision == mesh->revision()) return;
    const Vec3 at = node().position() - Vec3::up() * (movesNode ? baseOffset : 0);
    if (finite(at)) {
        s.corridor.movePosition(&at.x, mesh->query(), &mesh->filter());
        const float* p = s.corridor.getPos();
        const float dx = p[0] - at.x, dz = p[2] - at.z;
        // Height is left out and the gap compared squared: with a radius of 0.5 the node may be
        // 1.5 away, so 2.25 is the limit.
        s.onMesh = dx * dx + dz * dz <= nearReach(mesh->settings()).x * nearReach(mesh->settings()).x;
    }
    float verts[kMaxCorners * 3];
    unsigned char flags[kMaxCorners];
    dtPolyRef polys[kMaxCorners];
    const int n = s.corridor.findCorners(verts, flags, polys, kMaxCorners, mesh->query(), &mesh->filter());
    const float* p = s.corridor.getPos();
    s.corners.clear();
    // Detour leaves out a corner that coincides with the current position, so the position is
    // added by hand; on arrival it may be the sole point.
    s.corners.push_back({p[0], p[1], p[2]});
    for (int i = 0; i < n; ++i)
        s.corners.push_back({verts[i * 3], verts[i * 3 + 1], verts[i * 3 + 2]});
    s.cornersValid = true;
    s.cornersPose = pose;
    s.cornersRevision = mesh->revision();
}

const std::vector<Vec3>& NavMeshAgent::corners() const {
    refresh();
    return state_->corners;
}

float NavMeshAgent::remainingDistance() const {
    // Corners (0,0,0), (3,0,4) and (3,0,10) give 5 + 6 = 11; an empty list or a single point gives
    // 0.
    const std::vector<Vec3>& c = corners();
    float d = 0;
    for (size_t i = 1; i < c.size(); ++i)
        d += Vec3::distance(c[i - 1], c[i]);
    return d;
}

bool NavMeshAgent::warp(const Vec3& position) {
    if (!finite(position)) {
        Log::warning("NavMeshAgent on '" + node().name() + "': cannot warp to " + where(position) + ".");
        return false;
    }
    // The node moves first because place() searches from the node's position, taking off the same
    // baseOffset that is added here.
    node().setPosition(position + Vec3::up() * (movesNode ? baseOffset : 0));
    NavAgentState& s = *state_;
    const bool had = s.hasTarget;
    if (!place()) return false;
    if (had) planTo(s.requested, false);
    return true;
}

void NavMeshAgent::meshChanged() {
    NavAgentState& s = *state_;
    const bool had = s.hasTarget;
    s.hasTarget = false;
    s.placed = false;
    // Must come before place(): its leaveCrowd() would otherwise use an index from the old crowd
    // and could remove another agent's body from the new one.
    s.crowdIndex = -1; // the crowd was made anew
    if (!place()) return;
    if (had) planTo(s.requested, true);
}

void NavMeshAgent::tilesChanged() {
    NavAgentState& s = *state_;
    // Starts from the requested point rather than the reached one, so a path that ended short can
    // go all the way once an obstacle is lifted.
    if (s.hasTarget) planTo(s.requested, true);
}

void NavMeshAgent::walked(float dt) {
    NavAgentState& s = *state_;
    dtCrowd* crowd = s.system ? s.system->crowd() : nullptr;
    if (!movesNode || s.crowdIndex < 0 || !crowd) {
        s.velocity = Vec3::zero();
        return;
    }
    const dtCrowdAgent* ag = crowd->getAgent(s.crowdIndex);
    if (!ag || !ag->active) return;
    const Vec3 p{ag->npos[0], ag->npos[1] + baseOffset, ag->npos[2]};
    s.velocity = {ag->vel[0], ag->vel[1], ag->vel[2]};
    if (!finite(p)) return;
    node().setPosition(p);
    const float flat = std::sqrt(s.velocity.x * s.velocity.x + s.velocity.z * s.velocity.z);
    if (turnsNode && flat > 0.05f && dt > 0) {
        // Heading 0 is +z: a velocity of (1, 0, 0) gives 90 degrees. At an angularSpeed of 120 and
        // a dt of 0.02 the node turns at most 2.4 degrees toward it, and its pitch and roll are
        // set to 0.
        const float want = std::atan2(s.velocity.x, s.velocity.z) * mathf::kRad2Deg;
        const float yaw = mathf::moveTowardsAngle(node().eulerAngles().y, want, angularSpeed * dt);
        node().setRotation(Quat::euler(0, yaw, 0));
    }
    // Settings changed in play reach the crowd for its next step.
    const dtCrowdAgentParams params = crowdParams(*this);
    // Comparing these four is enough, as the two ranges follow from the radius and the rest is
    // constant.
    if (params.maxSpeed != ag->params.maxSpeed || params.maxAcceleration != ag->params.maxAcceleration ||
        params.radius != ag->params.radius || params.height != ag->params.height)
        crowd->updateAgentParameters(s.crowdIndex, &params);
    // The path is never shorter than the straight line to its end: only near the end is it worth walking.
    const Vec3 at{ag->npos[0], ag->npos[1], ag->npos[2]};
    // The cheap straight-line test runs first: at a stoppingDistance of 0.1 the corners are
    // measured from 0.6 away. Dropping the crowd's target leaves hasTarget set, so the path still
    // shows as present and resume() can ask for it again.
    if (s.hasTarget && !s.stopped && stoppingDistance > 0 &&
        Vec3::distance(at, s.target) <= stoppingDistance + kNearEndSlack &&
        remainingDistance() <= stoppingDistance)
        crowd->resetMoveTarget(s.crowdIndex);
}

} // namespace eng
