// Driving the player's tank along a navigation mesh with the stick. The mesh is the bot's own, baked for
// the tank's width from the scene's static geometry the first time a way is asked for: the scene's mesh
// belongs to the game (its cars walk on it), and the places the bot marks blocked must not change their
// ways. The path is planned from the hull again and again as it drives; the tank AI's steering law turns
// the next corner into the stick's deflection, forward or, for a corner behind the tank, in reverse. A
// tank that makes no headway while driving backs off and turns before going on.
#pragma once
#include "platform/core/node.hpp"
#include "platform/navigation/nav_mesh.hpp"
#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

namespace eng {
class Engine;
} // namespace eng

namespace bot {

class PathDriver {
public:
    // Width of the tank's corridor on the mesh: half the hull's width and a little room.
    static constexpr float kTankRadius = 2.0f;
    static constexpr float kArrivalRadius = 3.0f;

    // The scene the ways are found in. Call each frame before the rest.
    void prepare(const eng::Engine& engine) { engine_ = &engine; }
    // Plans to `goal` from the hull (again when the goal moved, the hull went on, or the mesh changed).
    void setGoal(const eng::Node& hull, const eng::Vec3& goal, double now);
    void clearGoal();
    bool hasGoal() const { return goal_.has_value(); }
    // Within kArrivalRadius of the goal's reachable end.
    bool arrived(const eng::Node& hull) const;
    // The stick's deflection toward the goal this frame: x turn (right positive), y speed (forward
    // positive), each -1..1; zero without a path or once there.
    eng::Vec2 stick(const eng::Node& hull, double now);
    // The corners of the current path, the tank's position when it was planned first.
    const std::vector<eng::Vec3>& corners() const { return corners_; }

    // The point of the mesh nearest `p` within `reach`, if any.
    std::optional<eng::Vec3> onMesh(const eng::Vec3& p, float reach);
    // The length of the way along the mesh from `from` to `to` (both on it), if `to` can be reached.
    std::optional<float> wayLength(const eng::Vec3& from, const eng::Vec3& to);

private:
    // The bot's mesh, baked on first use; null when the scene gives none.
    eng::NavMesh* mesh();
    void plan(const eng::Vec3& from, double now);
    eng::Vec2 escape(const eng::Node& hull, double now, eng::Vec2 wanted);
    // Carves the place ahead of (or behind) the tank out of the mesh, so the next plan goes round it.
    void markBlocked(const eng::Node& hull, bool ahead);

    const eng::Engine* engine_ = nullptr;
    std::unique_ptr<eng::NavMesh> mesh_;
    bool baked_ = false; // a bake was tried
    std::optional<eng::Vec3> goal_;
    std::vector<eng::Vec3> corners_; // of the current path; empty without one
    eng::Vec3 end_;                  // the path's reachable end
    uint64_t plannedRevision_ = 0;
    std::vector<uint32_t> blocks_;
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
