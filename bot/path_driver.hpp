// Driving the player's tank along the navigation mesh with the stick. A planning-only navigation agent on a
// node of the bot's own, kept on the tank's hull, plans the path and keeps its corners current; the tank
// AI's steering law turns the next corner into the stick's deflection, forward or, for a corner behind
// the tank, in reverse. A tank that makes no headway while driving backs off and turns before going on.
#pragma once
#include "platform/core/node.hpp"
#include <optional>
#include <vector>

namespace eng {
class Engine;
class NavMeshAgent;
} // namespace eng

namespace bot {

class PathDriver {
public:
    // Width of the tank's corridor on the mesh: half the hull's width and a little room.
    static constexpr float kTankRadius = 2.0f;
    static constexpr float kArrivalRadius = 3.0f;

    // The scene's mesh (baked for a tank's width when the scene has none) and the planner node; false
    // when there is no navigation. Call each frame before the rest.
    bool prepare(eng::Engine& engine, const eng::Node& hull);
    // Plans to `goal` (again when it moved or a second has passed).
    void setGoal(const eng::Vec3& goal, double now);
    void clearGoal();
    bool hasGoal() const { return goal_.has_value(); }
    // Within kArrivalRadius of the goal's reachable end.
    bool arrived(const eng::Node& hull) const;
    // The stick's deflection toward the goal this frame: x turn (right positive), y speed (forward
    // positive), each -1..1; zero without a path or once there.
    eng::Vec2 stick(const eng::Node& hull, double now);
    // The corners of the current path, the tank's own position first.
    std::vector<eng::Vec3> corners() const;

    // The point of the mesh nearest `p` within `reach`, if any.
    static std::optional<eng::Vec3> onMesh(const eng::Vec3& p, float reach);
    // The length of the way along the mesh from `from` to `to` (both on it), if `to` can be reached.
    static std::optional<float> wayLength(const eng::Vec3& from, const eng::Vec3& to);

private:
    eng::Vec2 escape(const eng::Node& hull, double now, eng::Vec2 wanted);

    eng::Ref<eng::Node> planner_;
    eng::Ref<eng::NavMeshAgent> agent_;
    std::optional<eng::Vec3> goal_;
    double plannedAt_ = -1e9;
    bool reversing_ = false;
    // Headway: where the hull was when it was last seen to move, and since when it has not.
    eng::Vec3 lastMoved_;
    double stillSince_ = 0;
    double lastDriven_ = -1e9;
    double escapeUntil_ = -1;
    eng::Vec2 escapeStick_;
};

} // namespace bot
