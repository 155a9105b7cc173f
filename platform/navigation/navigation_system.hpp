// The navigation subsystem: the running scene's navigation mesh, the agents that plan on it and the
// obstacles that carve it.
//   engine.addSubsystem(std::make_unique<NavigationSystem>());
// The mesh is baked from the scene's static colliders (no rigid body on the node or above, not triggers,
// on settings().layerMask): by a scene builder calling bake(), or on its own in the first frame of a scene
// that has agents or obstacles and no mesh yet. Each frame starts with carving (obstacles that appeared,
// moved or went), the re-plans it causes, and the moves of the agents that walk their nodes.
// Nothing here throws or stops the game: a missing mesh, an agent off the mesh or an unreachable
// destination is a log line and a best effort.
#pragma once
#include "platform/core/engine.hpp"
#include "platform/navigation/nav_mesh.hpp"
#include <memory>
#include <string>
#include <vector>

class dtCrowd;

namespace eng {

class NavMeshAgent;
class NavMeshObstacle;
class NavDebugView;

class NavigationSystem final : public Subsystem {
public:
    NavigationSystem();
    ~NavigationSystem() override;
    NavigationSystem(const NavigationSystem&) = delete;
    NavigationSystem& operator=(const NavigationSystem&) = delete;

    // The current engine's navigation system, or null.
    static NavigationSystem* current();

    // Settings of the next bake.
    NavMeshSettings& settings() { return settings_; }
    // Bakes the running scene's static geometry; false, with a log line, when no mesh came of it (the
    // old mesh is then gone too). Agents place themselves and re-plan on the new mesh.
    bool bake();
    bool bake(const NavMeshSettings& settings);
    // Bakes given triangles instead of the scene's.
    bool bake(const NavTriangles& triangles, const NavMeshSettings& settings);
    // The static geometry of the running scene that a bake with `settings` would use.
    static NavTriangles gatherSceneGeometry(const Engine& engine, const NavMeshSettings& settings);
    void clear();
    NavMesh* mesh() const { return mesh_.get(); }
    // Bake on the first frame of a scene that has agents or obstacles and no mesh.
    bool bakeOnSceneLoad = true;

    // The point of the scene's mesh nearest to `p` within `maxDistance` across (and a step more up or
    // down); false when none is, or there is no mesh (NavMesh::samplePosition).
    bool samplePosition(const Vec3& p, float maxDistance, Vec3& out) const;

    // The translucent overlay of the mesh and of every agent's path; `debugKey` toggles it in windowed play.
    std::string debugKey = "n";
    void setDebugView(bool on);
    bool debugView() const { return debugOn_; }

    // --- Subsystem ---
    void beginFrame() override;
    void sceneUnloaded() override;

    // --- used by the components ---
    void addAgent(NavMeshAgent& agent);
    void removeAgent(NavMeshAgent& agent);
    void addObstacle(NavMeshObstacle& obstacle);
    void removeObstacle(NavMeshObstacle& obstacle);
    const std::vector<NavMeshAgent*>& agents() const { return agents_; }
    dtCrowd* crowd() const { return crowd_; }
    // Carving and re-plans, then the walking agents' moves: what beginFrame does after its checks.
    void step(float dt);

private:
    void meshReplaced();
    void syncObstacles();

    Engine* engine_ = nullptr;
    NavMeshSettings settings_;
    std::unique_ptr<NavMesh> mesh_;
    dtCrowd* crowd_ = nullptr;
    std::vector<NavMeshAgent*> agents_;
    std::vector<NavMeshObstacle*> obstacles_;
    std::unique_ptr<NavDebugView> debug_;
    bool debugOn_ = false;
    bool sceneFresh_ = true; // no bake has been tried since the scene was built
};

} // namespace eng
