// The world's bound: bodies that fall below it leave the scene instead of falling for ever.
#include "platform/core/class_builder.hpp"
#include "platform/core/scenes.hpp"
#include "platform/physics/world_bound.hpp"
#include "tests/platform/physics_fixture.hpp"
#include <gtest/gtest.h>

using namespace eng;
using namespace physics_test;

namespace {

// Takes charge of the bodies of its tree; by default it only notes them.
class Fall_Catcher : public ComponentOf<Fall_Catcher>, public FallOutOfWorldHandler {
public:
    std::vector<std::string> caught;
    bool lift = false; // puts the body back on top instead
    static void describe(ClassBuilder<Fall_Catcher>&) {}
    void onFellOutOfWorld(RigidBody& body) override {
        caught.push_back(body.node().name());
        if (lift) {
            body.setPosition({0, 5, 0});
            body.setVelocity(Vec3::zero());
        }
    }
};

struct WorldBound : PhysicsTest {
    // Steps until the node is gone or inactive, at most `seconds` of physics.
    bool fallsOut(const Ref<Node>& n, float seconds) {
        for (int i = 0; i < static_cast<int>(seconds / kStep) && n && n->activeSelf(); ++i)
            steps(1);
        return !n || !n->activeSelf();
    }
};

} // namespace

TEST_F(WorldBound, AutomaticBoundLiesBelowTheLowestStaticCollider) {
    EXPECT_EQ(world->killHeight(), PhysicsWorld::kDefaultKillHeight) << "nothing to stand on";
    ground();
    EXPECT_FLOAT_EQ(world->killHeight(), -1 - PhysicsWorld::kKillMargin);
    Node* pit = box("Pit", {50, -30, 0}, {10, 2, 10}, 0);
    EXPECT_FLOAT_EQ(world->killHeight(), -31 - PhysicsWorld::kKillMargin);
    box("Falling", {0, -500, 0}, {1, 1, 1}, 1);
    engine->remove(pit);
    steps(1);
    EXPECT_FLOAT_EQ(world->killHeight(), -1 - PhysicsWorld::kKillMargin) << "bodies do not count";
}

TEST_F(WorldBound, ABodyBelowTheBoundIsRemovedAndTheRestStays) {
    ground();
    Ref<Node> resting = box("Resting", {0, 0.5f, 0}, {1, 1, 1}, 1);
    Ref<Node> offEdge = box("Off_Edge", {150, 5, 0}, {1, 1, 1}, 1); // beside the 200 m ground
    EXPECT_TRUE(fallsOut(offEdge, 8));
    EXPECT_TRUE(log->contains("Rigid body on 'Off_Edge' fell below the world's bound", LogLevel::Warning));
    engine->frame(kStep);
    EXPECT_FALSE(offEdge) << "removed at the end of the frame";
    ASSERT_TRUE(resting);
    EXPECT_NEAR(resting->position().y, 0.5f, 0.05f);
    EXPECT_EQ(log->count(LogLevel::Warning), 1);
}

TEST_F(WorldBound, ASceneSetsItsOwnBoundUntilItUnloads) {
    engine->scenes().add("Void", [](Engine&) {});
    ground();
    world->setKillHeight(-5);
    Ref<Node> a = box("A", {150, 0, 0}, {1, 1, 1}, 1);
    EXPECT_TRUE(fallsOut(a, 1.5f)) << "-5 is reached in about a second";
    world->setKillHeight(std::nanf(""));
    EXPECT_EQ(world->killHeight(), -5) << "a bound that is not a number is refused";

    engine->scenes().loadNow(*engine, 0);
    EXPECT_EQ(world->killHeight(), PhysicsWorld::kDefaultKillHeight);
}

TEST_F(WorldBound, TheNearestHandlerUpTheTreeDecides) {
    world->setKillHeight(-2);
    Node* holder = make("Holder");
    auto* catcher = holder->addComponent<Fall_Catcher>();
    catcher->lift = true;
    Ref<Node> child = box("Child", {0, 0, 0}, {1, 1, 1}, 1, holder);
    steps(60);
    ASSERT_TRUE(child);
    EXPECT_TRUE(child->activeSelf()) << "the handler lifted it back up";
    EXPECT_GE(catcher->caught.size(), 1u);
    EXPECT_EQ(catcher->caught[0], "Child");

    catcher->lift = false; // a handler that leaves the body below the bound: it goes all the same
    EXPECT_TRUE(fallsOut(child, 2));
    EXPECT_TRUE(log->contains("Rigid body on 'Child' fell below", LogLevel::Warning));
}
