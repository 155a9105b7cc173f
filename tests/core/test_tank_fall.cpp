// A tank that leaves the world counts as destroyed: it stops falling at the world's bound and respawns
// as its settings say.
#include "content/medium_tank.hpp"
#include "content/proving_ground.hpp"
#include "core/tank_id_control.hpp"
#include "core/tank_names.hpp"
#include "platform/input/input.hpp"
#include "platform/physics/physics.hpp"
#include "tests/test_support.hpp"
#include <gtest/gtest.h>

using namespace eng;
using testing_support::EngineTest;

namespace {

struct TankFall : EngineTest {
    PhysicsWorld* world = nullptr;
    Node* tank = nullptr;

    void SetUp() override {
        EngineTest::SetUp();
        auto w = std::make_unique<PhysicsWorld>();
        world = w.get();
        engine->addSubsystem(std::move(w));
        content::registerMediumTanks(*engine);
        content::addGround(*engine, 40);
        tank = content::spawnMediumTank(*engine, content::TrackKind::Belt, "Tank", {0, 0, 0}, 0, 1, 0);
        ASSERT_NE(tank, nullptr);
        engine->runSeconds(1); // lands on the ground
    }
    Tank_ID_Control_CS* id() const { return tank->getComponent<Tank_ID_Control_CS>(); }
    // Every simulated body of the tank, and the lowest of them.
    std::vector<RigidBody*> bodies() const {
        std::vector<RigidBody*> out;
        for (RigidBody* b : tank->getComponentsInChildren<RigidBody>())
            if (b->simulated()) out.push_back(b);
        return out;
    }
    // Pushes the tank off the edge of the 40 m ground and lets it fall.
    void driveOffTheEdge(float seconds) {
        tank->find(tank::kMainBody)->setPosition({60, 3, 0});
        engine->runSeconds(seconds);
    }
};

} // namespace

TEST_F(TankFall, FallingTankIsDestroyedAndItsWreckLeavesTheScene) {
    ASSERT_FALSE(bodies().empty());
    const float bound = world->killHeight();
    driveOffTheEdge(7); // about 4.5 s to fall 100 m
    EXPECT_EQ(tank->tag(), tank::kTagFinish);
    EXPECT_TRUE(bodies().empty()) << "nothing of the tank is simulated any more";
    for (const auto& child : tank->children())
        EXPECT_FALSE(child->activeSelf()) << child->name();
    EXPECT_GT(tank->find(tank::kMainBody)->position().y, bound - 5) << "it stopped at the bound";
    EXPECT_FALSE(log->contains("fell below the world's bound")) << "the tank took charge of its parts";
    EXPECT_EQ(log->count(LogLevel::Error), 0);

    // Return rebuilds the operated tank at its root, on the ground.
    engine->input().keyEvent(keyFromName("return"), true);
    engine->frame();
    engine->input().keyEvent(keyFromName("return"), false);
    engine->runSeconds(2);
    EXPECT_EQ(tank->tag(), tank::kTagPlayer);
    ASSERT_FALSE(bodies().empty());
    for (RigidBody* b : bodies())
        EXPECT_GT(b->position().y, -1) << b->node().name();
}

TEST_F(TankFall, AutoRespawnBringsTheFallenTankBack) {
    id()->Auto_ReSpawn_Flag = true;
    id()->ReSpawn_Time = 1;
    driveOffTheEdge(6.5f); // fell, and respawned a second later
    EXPECT_EQ(tank->tag(), tank::kTagPlayer);
    Node* body = tank->find(tank::kMainBody);
    ASSERT_NE(body, nullptr);
    EXPECT_TRUE(body->activeInHierarchy());
    EXPECT_NEAR(body->position().x, 0, 1) << "back at the root's place";
    EXPECT_GT(body->position().y, 0);
}
