// Cars that pursue on the navigation mesh: along the streets round a building, holding at fighting
// distance, and backing off without driving into a wall.
#include "enemies/enemy_cars.hpp"
#include "enemies/enemy_pursuit.hpp"
#include "platform/math/mathf.hpp"
#include "platform/navigation/navigation_system.hpp"
#include "platform/physics/physics.hpp"
#include "tests/test_support.hpp"
#include <algorithm>
#include <cmath>
#include <gtest/gtest.h>

using namespace eng;
using testing_support::EngineTest;

namespace {
constexpr float kDt = 1.0f / 60;

// A 60 x 60 ground and a building 20 wide and 6 deep standing between the car and the tank.
struct Pursuit : EngineTest {
    Node* tank = nullptr;
    void SetUp() override {
        EngineTest::SetUp();
        engine->addSubsystem(std::make_unique<PhysicsWorld>());
        engine->addSubsystem(std::make_unique<NavigationSystem>());
        block("Ground", {0, -0.5f, 0}, {60, 1, 60});
        block("Building", {0, 4, 0}, {20, 8, 6});
        tank = make("Tank");
        tank->setPosition({0, 0, 18});
    }
    void block(const std::string& name, const Vec3& centre, const Vec3& size) {
        Node* n = make(name);
        n->setPosition(centre);
        n->addComponent<BoxCollider>()->setSize(size);
    }
    EnamyAI1* car(const Vec3& at, bool pursues) {
        Node* n = make("PoliceCar");
        n->setPosition(at);
        n->addComponent<RigidBody>()->setIsKinematic(true);
        n->addComponent<BoxCollider>()->setSize({2, 1.5f, 4});
        n->addComponent<NavMeshAgent>()->movesNode = true;
        if (pursues) n->addComponent<navMash>()->Target = tank;
        Node* body = n->createChild("Body");
        n->addComponent<PursuitHeading>()->Body = body;
        auto* ai = n->addComponent<EnamyAI1>();
        ai->Player = tank;
        ai->moveSpeed = 6;
        return ai;
    }
    // Inside the building's footprint, widened by the half width of a car.
    static bool inBuilding(const Vec3& p) { return std::fabs(p.x) < 10 + 0.5f && std::fabs(p.z) < 3 + 0.5f; }
    float distance(const EnamyAI1* ai) const {
        return Vec3::distance(ai->node().position(), tank->position());
    }
};
} // namespace

TEST_F(Pursuit, CarDrivesRoundTheBuildingHoldsAndBacksOffOnTheMesh) {
    EnamyAI1* ai = car({0, 0, -18}, true);
    auto* agent = ai->node().getComponent<NavMeshAgent>();
    Node* body = ai->node().find("Body");
    bool entered = false;
    float widestTurn = 0; // of the body from the node's facing, while it drives round the building
    for (int i = 0; i < 60 * 20 && distance(ai) > 14; ++i) {
        engine->frame(kDt);
        entered |= inBuilding(ai->node().position());
        const Vec3 v = agent->velocity();
        if (v.magnitude() > 1) {
            const float driven = std::atan2(v.x, v.z) * mathf::kRad2Deg;
            EXPECT_LT(std::fabs(mathf::deltaAngle(body->eulerAngles().y, driven)), 60)
                << "the body drives nose first";
        }
        widestTurn = std::max(widestTurn, std::fabs(mathf::deltaAngle(0, body->localEulerAngles().y)));
    }
    EXPECT_FALSE(entered);
    EXPECT_GT(widestTurn, 30) << "the way round is not toward the tank, and the body showed it";
    EXPECT_NEAR(ai->node().position().y, 0, 0.01f) << "on the ground, not a mesh cell above it";
    ASSERT_LE(distance(ai), 14.2f) << "it never came round";
    EXPECT_NEAR(Vec3::distance(agent->requestedDestination(), tank->position()), 0, 1e-4f);

    // Within 8 to 14 it stands, facing the tank.
    engine->runSeconds(1);
    const Vec3 held = ai->node().position();
    engine->runSeconds(1);
    EXPECT_LT(Vec3::distance(ai->node().position(), held), 0.05f);
    EXPECT_GT(distance(ai), 8);
    EXPECT_LE(distance(ai), 14.2f);
    const Vec3 toTank = (tank->position() - ai->node().position()).normalized();
    EXPECT_GT(Vec3::dot(ai->node().forward(), toTank), 0.99f);
    EXPECT_GT(Vec3::dot(body->forward(), toTank), 0.99f) << "standing, the body faces the tank too";

    // The tank drives up to 5 units: the car backs away from it, and not into the wall behind.
    tank->setPosition(ai->node().position() + toTank * 5);
    const float before = distance(ai);
    for (int i = 0; i < 60; ++i) {
        engine->frame(kDt);
        entered |= inBuilding(ai->node().position());
    }
    EXPECT_GT(distance(ai), before + 2);
    EXPECT_FALSE(entered);
}

// The back-off step goes straight back from where the car faced the tank, even on a frame that starts
// with its agent driving another way (round the building) and is long, as a loaded machine gives.
TEST_F(Pursuit, BackingOffGoesStraightBackFromTheFacingNotTheWayTheAgentDrove) {
    EnamyAI1* ai = car({0, 0, -18}, true);
    auto* agent = ai->node().getComponent<NavMeshAgent>();
    Node& n = ai->node();
    float offBearing = 0;
    for (int i = 0; i < 60 * 20 && offBearing < 30; ++i) {
        engine->frame(kDt);
        const Vec3 v = agent->velocity();
        if (v.magnitude() > 3)
            offBearing = Vec3::angle(Vec3(v.x, 0, v.z), Vec3(n.forward().x, 0, n.forward().z));
    }
    ASSERT_GE(offBearing, 30) << "the car never drove round the building";

    const Vec3 facing = n.forward();
    const Vec3 from = n.position();
    tank->setPosition(from + facing * 5);
    constexpr float kSlowFrame = 0.1f;
    engine->frame(kSlowFrame);
    // The frame starts with the agent carrying the car on along its path, as last frame's close-in asked;
    // what is left is the back-off step.
    const Vec3 step = n.position() - from - agent->velocity() * kSlowFrame;
    EXPECT_LT(Vec3::distance(step, -facing * 6 * kSlowFrame), 0.02f)
        << "the back-off went along a facing turned since the car faced the tank";
    EXPECT_GT(Vec3::dot(n.forward(), (tank->position() - n.position()).normalized()), 0.999f);
}

TEST_F(Pursuit, CarWithAnAgentButNoPursuitStepsStraightAndStopsAtTheWall) {
    EnamyAI1* ai = car({0, 0, -18}, false);
    bool entered = false;
    for (int i = 0; i < 60 * 6; ++i) {
        engine->frame(kDt);
        entered |= inBuilding(ai->node().position());
    }
    EXPECT_FALSE(entered);
    EXPECT_LT(ai->node().position().z, -3); // still on its side of the building
    EXPECT_GT(ai->node().position().z, -6); // but up against it
}
