#include "enemies/enemy_pursuit.hpp"
#include "platform/core/class_builder.hpp"
#include "platform/core/engine.hpp"
#include "platform/core/node.hpp"
#include "platform/math/mathf.hpp"
#include <cmath>

#include "platform/navigation/navigation_system.hpp"

using namespace eng;

void navMash::describe(ClassBuilder<navMash>& c) {
    c.field("naveMashAgent", &navMash::naveMashAgent).field("Target", &navMash::Target);
}
ENG_COMPONENT_CLASS(navMash);

void navMash::onStart() {
    naveMashAgent = node().getComponent<NavMeshAgent>();
}

void navMash::onUpdate() {
    NavMeshAgent* agent = naveMashAgent.get();
    const Node* target = Target.get();
    if (agent && target) agent->setDestination(target->position());
}

void PursuitHeading::describe(ClassBuilder<PursuitHeading>& c) {
    c.field("Body", &PursuitHeading::Body)
        .field("turnSpeed", &PursuitHeading::turnSpeed)
        .field("minimumSpeed", &PursuitHeading::minimumSpeed);
}
ENG_COMPONENT_CLASS(PursuitHeading);

void PursuitHeading::onStart() {
    agent_ = node().getComponent<NavMeshAgent>();
    bodyYaw_ = node().eulerAngles().y;
}

void PursuitHeading::onLateUpdate() {
    Node* body = Body.get();
    if (!body) return;
    const float facing = node().eulerAngles().y;
    float want = facing;
    const NavMeshAgent* agent = agent_.get();
    const Vec3 v = agent ? agent->velocity() : Vec3::zero();
    if (std::sqrt(v.x * v.x + v.z * v.z) > minimumSpeed) {
        want = std::atan2(v.x, v.z) * mathf::kRad2Deg;
        // Driving away from the tank is reversing: the nose stays toward it.
        if (std::fabs(mathf::deltaAngle(facing, want)) > 90) want += 180;
    }
    bodyYaw_ = mathf::moveTowardsAngle(bodyYaw_, want, turnSpeed * Time::deltaTime());
    body->setLocalRotation(Quat::euler(0, mathf::deltaAngle(facing, bodyYaw_), 0));
}

namespace {
// How far from a point the mesh is looked for when a step is kept on it.
constexpr float kMeshReach = 4;
} // namespace

void car_moves::move(Node& car, Move move, float length, float speed) {
    NavMeshAgent* agent = car.getComponent<NavMeshAgent>();
    if (move == Move::Stand && !agent) return;
    const Vec3 step = car.forward() * (move == Move::BackOff ? -length : length);
    const NavigationSystem* nav = NavigationSystem::current();
    if (!agent || !agent->movesNode || !agent->isActiveAndEnabled() || !nav || !nav->mesh()) {
        if (move != Move::Stand) car.setPosition(car.position() + step);
        return;
    }
    // The agent only carries the car: the car faces the tank itself, and its next step goes along that
    // facing, not along one the agent turned at the start of the frame.
    agent->turnsNode = false;
    agent->speed = speed;
    if (move == Move::CloseIn && agent->hasPath()) {
        agent->resume(); // along the streets, after whatever navMash pursues
        return;
    }
    agent->stop();
    if (move == Move::Stand) return;
    // A straight step, to the nearest point of the mesh: the mesh keeps clear of every wall.
    Vec3 onMesh;
    if (nav->samplePosition(car.position() + step - Vec3::up() * agent->baseOffset, kMeshReach, onMesh))
        agent->warp(onMesh);
}
