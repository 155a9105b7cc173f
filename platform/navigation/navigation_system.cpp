/*
 * Builds the navigation mesh from the scene's static colliders, owns it together with Detour's
 * crowd, and drives the registered agents and obstacles, which it holds by plain pointer. The
 * bake() overloads end in the one that takes triangles, and meshReplaced() then makes a new crowd
 * and brings obstacles and agents over to the new mesh. In each frame beginFrame() bakes if a new
 * scene still needs it and calls step(), whose order matters: obstacles ask for their carves, the
 * mesh applies them, agents plan again, the crowd moves, and the nodes follow.
 */
#include "platform/navigation/navigation_system.hpp"
#include "platform/core/log.hpp"
#include "platform/input/input.hpp"
#include "platform/navigation/nav_agent_state.hpp"
#include "platform/navigation/nav_debug_view.hpp"
#include "platform/navigation/nav_mesh_agent.hpp"
#include "platform/navigation/nav_mesh_obstacle.hpp"
#include "platform/physics/collider.hpp"
#include "platform/physics/rigid_body.hpp"
#include <DetourCrowd.h>
#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>

namespace eng {

namespace {

// Fixed when the crowd is set up; a walking agent beyond this number gets no body and stands
// still.
constexpr int kMaxCrowdAgents = 128;

// A solid collider that never moves: no body on its node or above, not a trigger, on a baked layer.
bool bakes(const Collider& c, int layerMask) {
    if (c.isTrigger() || !c.isActiveAndEnabled() || c.going()) return false;
    const int layer = c.node().layer();
    // The range test comes first because shifting an int by a negative amount or by 32 and more is
    // undefined. A mask of 5 takes layers 0 and 2, and -1 takes all 32.
    if (layer < 0 || layer > 31 || !((layerMask >> layer) & 1)) return false;
    return c.node().getComponentInParent<RigidBody>() == nullptr;
}

void addBox(NavTriangles& out, const Node& n, const Vec3& center, const Vec3& size) {
    Vec3 k[8];
    for (int i = 0; i < 8; ++i) {
        // Bits 0, 1 and 2 of i pick the x, y and z side, the corner order NavTriangles::addBox()
        // expects.
        const Vec3 corner{i & 1 ? 0.5f : -0.5f, i & 2 ? 0.5f : -0.5f, i & 4 ? 0.5f : -0.5f};
        k[i] = n.transformPoint(center + Vec3::scale(size, corner));
    }
    out.addBox(k);
}

void addCollider(NavTriangles& out, const Collider& c) {
    const Node& n = c.node();
    if (auto* box = dynamic_cast<const BoxCollider*>(&c)) {
        addBox(out, n, box->center(), box->size());
    } else if (auto* sphere = dynamic_cast<const SphereCollider*>(&c)) {
        // A sphere blocks like the box round it; nothing stands on a ball.
        addBox(out, n, sphere->center(), Vec3::one() * (sphere->radius() * 2));
    } else if (auto* mesh = dynamic_cast<const MeshCollider*>(&c)) {
        const auto& v = mesh->vertices();
        const auto& t = mesh->triangles();
        // Read before the vertices are appended, since the collider's indices count from its own
        // first vertex: with 8 vertices already there, triangle 0, 1, 2 becomes 8, 9, 10.
        const int base = static_cast<int>(out.vertices.size());
        for (const Vec3& p : v)
            out.vertices.push_back(n.transformPoint(p));
        for (int i : t)
            out.indices.push_back(base + i);
    }
}

} // namespace

NavigationSystem::NavigationSystem() : debug_(std::make_unique<NavDebugView>()) {}

NavigationSystem::~NavigationSystem() {
    // Components can outlive the system; with a null pointer their onDisable() and onRemove()
    // leave it alone.
    for (NavMeshAgent* a : agents_)
        a->state().system = nullptr;
    for (NavMeshObstacle* o : obstacles_)
        o->carve_.system = nullptr;
    dtFreeCrowd(crowd_);
}

NavigationSystem* NavigationSystem::current() {
    Engine* e = Engine::current();
    return e ? e->subsystem<NavigationSystem>() : nullptr;
}

NavTriangles NavigationSystem::gatherSceneGeometry(const Engine& engine, const NavMeshSettings& settings) {
    NavTriangles out;
    engine.forEachNode([&](Node& n) {
        for (Collider* c : n.getComponents<Collider>())
            if (bakes(*c, settings.layerMask)) addCollider(out, *c);
    });
    return out;
}

bool NavigationSystem::bake() {
    return bake(settings_);
}

bool NavigationSystem::bake(const NavMeshSettings& settings) {
    Engine* e = Engine::current();
    if (!e) return false;
    return bake(gatherSceneGeometry(*e, settings), settings);
}

bool NavigationSystem::bake(const NavTriangles& triangles, const NavMeshSettings& settings) {
    // Stored before the outcome is known: meshReplaced() reads the agent radius from here, and a
    // later bake() without arguments uses the same settings.
    settings_ = settings;
    sceneFresh_ = false;
    const auto t0 = std::chrono::steady_clock::now();
    std::string error;
    // The crowd still points into the old mesh once this assignment frees it, so nothing may use
    // the crowd until meshReplaced() has run, which it does after a failed bake too.
    mesh_ = NavMesh::bake(triangles, settings, error);
    if (!mesh_)
        Log::warning("No navigation mesh: " + error + ".");
    else {
        const double ms =
            std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
        char buf[160];
        std::snprintf(buf, sizeof buf, "Navigation mesh baked: %d tiles, %d polygons in %.1f ms.",
                      mesh_->tileCount(), mesh_->polyCount(), ms);
        Log::debug(buf);
    }
    meshReplaced();
    return mesh_ != nullptr;
}

void NavigationSystem::clear() {
    mesh_.reset();
    meshReplaced();
}

namespace {
// Walking agents steer round each other by trying candidate velocities. Detour's default tries 75 a step
// (7 directions x 2 rings, refined 5 times); 22 (5 x 2, refined twice) steer as well at the speeds and
// spacings agents here keep, for much less work.
void setAvoidanceSampling(dtCrowd& crowd) {
    // Starts from the slot's present values so that the fields not set here keep them. The crowd
    // must already be initialised.
    dtObstacleAvoidanceParams p = *crowd.getObstacleAvoidanceParams(kAvoidanceType);
    p.adaptiveDivs = 5;
    p.adaptiveRings = 2;
    p.adaptiveDepth = 2;
    crowd.setObstacleAvoidanceParams(kAvoidanceType, &p);
}
} // namespace

void NavigationSystem::meshReplaced() {
    dtFreeCrowd(crowd_);
    crowd_ = nullptr;
    if (mesh_) {
        crowd_ = dtAllocCrowd();
        // Detour sizes its neighbour grid and its placement search by this largest radius, so it
        // does not go below 2.5 even when the mesh was baked for smaller agents.
        const float maxRadius = std::max(settings_.agentRadius, 2.5f);
        if (!crowd_ || !crowd_->init(kMaxCrowdAgents, maxRadius, mesh_->detourMesh())) {
            Log::warning("Navigation: walking agents could not be set up; they stand still.");
            dtFreeCrowd(crowd_);
            crowd_ = nullptr;
        }
        if (crowd_) setAvoidanceSampling(*crowd_);
    }
    // Ids belong to the mesh that issued them. Were they kept, sync() could compare against a
    // carve the new mesh does not have, or remove another obstacle's box.
    for (NavMeshObstacle* o : obstacles_)
        o->forget();
    // This just requests the boxes; the next step() applies them and, if tiles changed, has the
    // agents plan again.
    if (mesh_) syncObstacles();
    // Looping over a copy keeps the iteration valid if a call adds or removes an agent.
    const std::vector<NavMeshAgent*> agents = agents_;
    for (NavMeshAgent* a : agents)
        a->meshChanged();
}

bool NavigationSystem::samplePosition(const Vec3& p, float maxDistance, Vec3& out) const {
    return mesh_ && mesh_->samplePosition(p, maxDistance, out);
}

void NavigationSystem::setDebugView(bool on) {
    debugOn_ = on;
    if (!on)
        if (Engine* e = Engine::current()) debug_->remove(*e);
}

void NavigationSystem::addAgent(NavMeshAgent& agent) {
    if (agent.state().system == this) return;
    agent.state().system = this;
    agents_.push_back(&agent);
    // Places the agent at once, and gives it a crowd body if it walks.
    if (mesh_) agent.meshChanged(); // without a mesh yet it waits for the scene's bake
}

void NavigationSystem::removeAgent(NavMeshAgent& agent) {
    NavAgentState& s = agent.state();
    if (s.system != this) return;
    if (s.crowdIndex >= 0 && crowd_) crowd_->removeAgent(s.crowdIndex);
    s.crowdIndex = -1;
    s.placed = false;
    s.system = nullptr;
    agents_.erase(std::remove(agents_.begin(), agents_.end(), &agent), agents_.end());
}

void NavigationSystem::addObstacle(NavMeshObstacle& obstacle) {
    if (obstacle.carve_.system == this) return;
    obstacle.carve_.system = this;
    obstacles_.push_back(&obstacle);
}

void NavigationSystem::removeObstacle(NavMeshObstacle& obstacle) {
    if (obstacle.carve_.system != this) return;
    // Needs carve_.system to find the mesh, so the pointer is cleared after it.
    obstacle.uncarve();
    obstacle.carve_.system = nullptr;
    obstacles_.erase(std::remove(obstacles_.begin(), obstacles_.end(), &obstacle), obstacles_.end());
}

void NavigationSystem::syncObstacles() {
    const std::vector<NavMeshObstacle*> obstacles = obstacles_;
    for (NavMeshObstacle* o : obstacles)
        o->sync();
}

void NavigationSystem::sceneUnloaded() {
    sceneFresh_ = true;
    mesh_.reset();
    dtFreeCrowd(crowd_);
    crowd_ = nullptr;
    // The overlay's nodes went with the scene; it is built again if still on.
    debug_ = std::make_unique<NavDebugView>();
}

void NavigationSystem::beginFrame() {
    engine_ = Engine::current();
    if (!engine_) return;
    if (!engine_->headless() && !debugKey.empty() && Input::getKeyDown(debugKey)) setDebugView(!debugOn_);
    // One chance per loaded scene: the flag falls below whether or not a bake took place, so a
    // scene with no agent or obstacle in its first frame is not baked later by this line.
    if (sceneFresh_ && !mesh_ && bakeOnSceneLoad && (!agents_.empty() || !obstacles_.empty())) bake();
    sceneFresh_ = false;
    step(engine_->clock().deltaTime);
    if (debugOn_) debug_->update(*engine_, *this);
}

void NavigationSystem::step(float dt) {
    if (!mesh_) return;
    syncObstacles();
    if (mesh_->update()) {
        const std::vector<NavMeshAgent*> agents = agents_;
        for (NavMeshAgent* a : agents)
            a->tilesChanged();
    }
    // A dt of 0, as in a pause, still lets carving and planning above take effect but moves
    // nobody.
    if (!crowd_ || dt <= 0) return;
    bool walking = false;
    // The crowd's step is skipped when no agent has a body in it, as with agents that just plan.
    for (NavMeshAgent* a : agents_)
        walking = walking || a->state().crowdIndex >= 0;
    if (!walking) return;
    crowd_->update(dt, nullptr);
    const std::vector<NavMeshAgent*> agents = agents_;
    for (NavMeshAgent* a : agents)
        a->walked(dt);
}

} // namespace eng
