// A navigation agent: plans paths on the scene's navigation mesh from its node's position.
// Two ways to use it:
// - planning only (`movesNode` false): the node is moved by something else (physics); the agent follows
//   it and keeps its path's corners up to date from wherever the node now is;
// - walking (`movesNode` true): the agent moves its node along the path at `speed`, turning it toward
//   where it goes (unless `turnsNode` is off: then whatever owns the node's facing keeps it), and keeps
//   clear of other walking agents.
// A destination off the mesh is replaced by the nearest point on it; an unreachable one by the reachable
// point nearest to it. Either way the path leads as close as the mesh allows, and a log line says so.
#pragma once
#include "platform/core/reflection.hpp"
#include "platform/navigation/nav_mesh.hpp"
#include <memory>
#include <vector>

namespace eng {

struct NavAgentState;

// Holds a value that a copy does not share: a copy starts fresh.
template <class T> struct FreshOnCopy {
    std::unique_ptr<T> p = std::make_unique<T>();
    FreshOnCopy() = default;
    FreshOnCopy(const FreshOnCopy&) : p(std::make_unique<T>()) {}
    FreshOnCopy& operator=(const FreshOnCopy&) {
        p = std::make_unique<T>();
        return *this;
    }
    T* operator->() const { return p.get(); }
    T& operator*() const { return *p; }
};

class NavMeshAgent final : public ComponentOf<NavMeshAgent> {
public:
    NavMeshAgent();
    NavMeshAgent(const NavMeshAgent& o);
    ~NavMeshAgent() override;

    // --- settings ---
    bool movesNode = false;
    float speed = 3.5f;            // walking: top speed, units per second
    float acceleration = 8;        // walking: units per second squared
    bool turnsNode = true;         // walking: turns the node toward where it goes
    float angularSpeed = 120;      // walking, turning: degrees per second the node turns toward its heading
    float radius = 0.5f;           // walking: room kept from other agents
    float height = 2;              // walking: for other agents' avoidance
    float stoppingDistance = 0.1f; // walking: stops this near the end
    float baseOffset = 0;          // walking: the node stands this far above the mesh

    static void describe(ClassBuilder<NavMeshAgent>& c);

    // Plans a path to `target`; false (and a log line) when no path could be planned at all: no mesh,
    // the agent far off it, or a target that is not a number. A destination that cannot be reached gives
    // a path to the reachable point nearest to it (pathStatus() Partial).
    bool setDestination(const Vec3& target);
    // The reachable end of the current path (where the agent will stop).
    Vec3 destination() const;
    // The destination as asked for.
    Vec3 requestedDestination() const;
    void resetPath();
    // Walking agents halt and keep their path; resume() walks on. Planning is not affected.
    void stop();
    void resume();
    bool isStopped() const;

    bool hasPath() const;
    NavPathStatus pathStatus() const;
    // The corner points of the current path, the agent's own position first; empty without a path.
    const std::vector<Vec3>& corners() const;
    // Along the corners to the end; 0 without a path.
    float remainingDistance() const;
    // The agent stands on the mesh (its node is within reach of a polygon).
    bool isOnNavMesh() const;
    Vec3 velocity() const;
    // Puts a walking agent at a point (the nearest on the mesh) without walking there.
    bool warp(const Vec3& position);

    void onEnable() override;
    void onDisable() override;
    void onRemove() override;

    // --- used by the navigation system ---
    NavAgentState& state() const { return *state_; }
    void meshChanged();    // baked anew or cleared: place again and re-plan
    void tilesChanged();   // carving changed the mesh: re-plan
    void walked(float dt); // after the crowd's step: move the node
    void refresh() const;  // bring the corners up to the node's position

private:
    bool place();
    bool planTo(const Vec3& target, bool announce);
    void leaveCrowd();
    FreshOnCopy<NavAgentState> state_;
};

} // namespace eng
