// Pursuit on the navigation mesh. navMash sends the navigation agent of its node after a target node every
// frame. A numbered car whose node carries a walking agent moves through it: it closes in along the
// agent's path, holds by stopping the agent, and backs off in a straight line kept on the mesh, so it
// never drives into a building. A car without an agent moves in straight lines.
#pragma once
#include "platform/core/reflection.hpp"

#include "platform/navigation/nav_mesh_agent.hpp"

class navMash : public eng::ComponentOf<navMash> {
public:
    eng::Ref<eng::NavMeshAgent> naveMashAgent; // the agent on this node, taken on the first frame
    eng::Ref<eng::Node> Target;                // the node to pursue (scene)

    static void describe(eng::ClassBuilder<navMash>& c);
    void onStart() override;
    void onUpdate() override;
};

// Turns a pursuing car's body (a child of the node that faces the tank) toward the way its agent drives,
// so that a car rounding a corner is seen driving round it, not sliding sideways; standing or stepping
// straight, the body turns back to the node's facing.
class PursuitHeading : public eng::ComponentOf<PursuitHeading> {
public:
    eng::Ref<eng::Node> Body;  // the car's body node (scene)
    float turnSpeed = 240;     // degrees per second
    float minimumSpeed = 0.5f; // units per second below which the agent counts as standing

    static void describe(eng::ClassBuilder<PursuitHeading>& c);
    void onStart() override;
    void onLateUpdate() override;

private:
    eng::Ref<eng::NavMeshAgent> agent_;
    float bodyYaw_ = 0; // world yaw the body shows
};

namespace car_moves {
enum class Move { Stand, CloseIn, BackOff };
// Moves a car's node this frame as the distance law asks: `length` along its facing (closing in) or back
// against it, at `speed` units per second. A walking agent on the node carries it but leaves its facing
// to the car.
void move(eng::Node& car, Move move, float length, float speed);
} // namespace car_moves
