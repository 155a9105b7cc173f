// The navigation layer: baking a scene's static colliders, paths around walls, carving and the re-plans it
// causes, walking agents, and the failures that must stay log lines.
#include "platform/navigation/nav_mesh_agent.hpp"
#include "platform/navigation/nav_mesh_obstacle.hpp"
#include "platform/navigation/navigation_system.hpp"
#include "platform/physics/physics.hpp"
#include "platform/render/mesh_renderer.hpp"
#include "tests/test_support.hpp"
#include <cmath>

using namespace eng;

namespace {

// A flat 40 x 40 ground with its top at y = 0.
struct Navigation : testing_support::EngineTest {
    // Borrowed: the engine owns the system once SetUp has handed it over.
    NavigationSystem* nav = nullptr;

    void SetUp() override {
        EngineTest::SetUp();
        engine->addSubsystem(std::make_unique<PhysicsWorld>());
        auto system = std::make_unique<NavigationSystem>();
        // Taken before the move below, which leaves the unique_ptr empty.
        nav = system.get();
        engine->addSubsystem(std::move(system));
        // Set before a test bakes. The radius keeps paths half a unit off obstacles, so a wall 1
        // thick at z = 0 blocks about z = -1 to 1.
        nav->settings().agentRadius = 0.5f;
        nav->settings().cellSize = 0.25f;
        box("Ground", {0, -0.5f, 0}, {40, 1, 40});
    }

    // Makes a collider without a rigid body, which counts as static and is baked; a test that
    // wants a moving box adds the body itself.
    Node* box(const std::string& name, const Vec3& center, const Vec3& size) {
        Node* n = make(name);
        n->setPosition(center);
        n->addComponent<BoxCollider>()->setSize(size);
        return n;
    }
    // A wall 3 high across z = `z` from x0 to x1.
    Node* wall(const std::string& name, float x0, float x1, float z = 0) {
        // For x0 = -10 and x1 = 10 the centre is x = 0 and the width 20; at z = 0 the thickness of
        // 1 spans z = -0.5 to 0.5.
        return box(name, {(x0 + x1) * 0.5f, 1.5f, z}, {x1 - x0, 3, 1});
    }
    NavMeshAgent* agent(const Vec3& at, bool walks = false) {
        Node* n = make("Agent");
        n->setPosition(at);
        auto* a = n->addComponent<NavMeshAgent>();
        // Off by default, so that planning tests can read a path from a node that stays where it
        // was put.
        a->movesNode = walks;
        return a;
    }
};

// Sums the legs between neighbouring corners; a path of no or one point has length 0.
float length(const std::vector<Vec3>& path) {
    float d = 0;
    for (size_t i = 1; i < path.size(); ++i)
        d += Vec3::distance(path[i - 1], path[i]);
    return d;
}

// Whether the path, seen from above, passes through the rectangle [x0, x1] x [z0, z1].
bool crosses(const std::vector<Vec3>& path, float x0, float x1, float z0, float z1) {
    for (size_t i = 1; i < path.size(); ++i)
        for (int k = 0; k <= 200; ++k) {
            // Samples 201 points a leg, both ends included, so a leg of 16 is tested every 0.08
            // units. The comparisons are strict: touching the rectangle's border is not crossing
            // it.
            const Vec3 p = Vec3::lerp(path[i - 1], path[i], static_cast<float>(k) / 200);
            if (p.x > x0 && p.x < x1 && p.z > z0 && p.z < z1) return true;
        }
    return false;
}

TEST_F(Navigation, BakesTheStaticCollidersAndLeavesBodiesAndTriggersOut) {
    wall("Wall", -10, 10);
    Node* crate = box("Crate", {5, 0.5f, 5}, {2, 1, 2});
    crate->addComponent<RigidBody>();
    box("Sensor", {-5, 0.5f, 5}, {2, 1, 2})->getComponent<BoxCollider>()->setIsTrigger(true);

    const NavTriangles geometry = NavigationSystem::gatherSceneGeometry(*engine, nav->settings());
    EXPECT_EQ(geometry.indices.size(), 2u * 12 * 3); // the ground and the wall: twelve triangles a box
    ASSERT_TRUE(nav->bake());
    EXPECT_GT(nav->mesh()->polyCount(), 0);
    EXPECT_GT(nav->mesh()->tileCount(), 1); // tiled, so that it can carve

    Vec3 onTop;
    EXPECT_TRUE(nav->samplePosition({0, 0, -5}, 0.5f, onTop));
    EXPECT_NEAR(onTop.y, 0, 0.3f);
    // Halfway up the wall, the ground and the wall's top are both 1.5 away, beyond the reach of
    // 0.5.
    EXPECT_FALSE(nav->samplePosition({0, 1.5f, 0}, 0.5f, onTop)) << "inside the wall";
    EXPECT_TRUE(nav->samplePosition({5, 0, 5}, 0.3f, onTop)) << "the crate moves: it is not baked";
}

TEST_F(Navigation, PathLeadsAroundAWall) {
    wall("Wall", -10, 10);
    ASSERT_TRUE(nav->bake());
    NavMeshAgent* a = agent({0, 0, -8});
    ASSERT_TRUE(a->setDestination({0, 0, 8}));
    EXPECT_TRUE(a->hasPath());
    EXPECT_EQ(a->pathStatus(), NavPathStatus::Complete);
    const std::vector<Vec3> path = a->corners();
    ASSERT_GE(path.size(), 4u); // start, round one end of the wall, goal
    EXPECT_NEAR(path.front().x, 0, 0.1f);
    EXPECT_NEAR(path.front().z, -8, 0.1f);
    EXPECT_NEAR(path.back().z, 8, 0.1f);
    EXPECT_FALSE(crosses(path, -10.1f, 10.1f, -0.6f, 0.6f)) << "the corners keep off the wall";
    // Each half of the detour, from (0, -8) to the wall's end at (10, 0), is about 12.8, so the
    // whole is near 25.6; the straight line would be only 16.
    EXPECT_GT(a->remainingDistance(), 2 * std::hypot(10.0f, 8.0f) - 1);
    EXPECT_NEAR(a->remainingDistance(), length(path), 1e-3f);
}

TEST_F(Navigation, CornersFollowANodeThatMovesOnItsOwn) {
    ASSERT_TRUE(nav->bake());
    NavMeshAgent* a = agent({0, 0, -8});
    ASSERT_TRUE(a->setDestination({0, 0, 8}));
    // The node is moved from outside with no new destination and no frame in between; the corners
    // must still start at its present position.
    a->node().setPosition({0, 0, 0});
    const std::vector<Vec3>& c = a->corners();
    ASSERT_EQ(c.size(), 2u);
    EXPECT_NEAR(c[0].z, 0, 0.05f);
    EXPECT_NEAR(a->remainingDistance(), 8, 0.1f);
}

TEST_F(Navigation, CarvingAGapMakesTheNextPathGoRound) {
    wall("Wall_L", -14, -2);
    wall("Wall_R", 2, 14);
    ASSERT_TRUE(nav->bake());
    NavMeshAgent* a = agent({0, 0, -8});
    ASSERT_TRUE(a->setDestination({0, 0, 8}));
    // The gap is 4 wide, and about 3 remains after the agent radius on both sides, so the direct
    // 16 units are open.
    EXPECT_LT(a->remainingDistance(), 16.5f) << "straight through the gap";

    Node* block = make("Block");
    block->setPosition({0, 1, 0});
    auto* obstacle = block->addComponent<NavMeshObstacle>();
    // Exactly fills the gap, x = -2 to 2, at the walls' own thickness.
    obstacle->size = {4, 2, 1};
    // One frame is enough for the carve and the new plan; the test neither bakes nor sets the
    // destination again.
    engine->frame();
    Vec3 c, h;
    float yaw = 0;
    ASSERT_TRUE(obstacle->carvedBox(c, h, yaw));
    const std::vector<Vec3> path = a->corners();
    EXPECT_EQ(a->pathStatus(), NavPathStatus::Complete);
    // Going round x = 14 or -14 takes about 2 * 16.1 = 32.2 units, twice the straight way.
    EXPECT_GT(a->remainingDistance(), 2 * std::hypot(14.0f, 8.0f) - 1) << "round an end of the walls";
    EXPECT_FALSE(crosses(path, -2, 2, -0.5f, 0.5f));

    // Lifting the carve opens the gap again.
    engine->removeNow(block);
    engine->frame();
    EXPECT_LT(a->remainingDistance(), 16.5f);
}

TEST_F(Navigation, ACarvedBoxTurnsWithItsNode) {
    ASSERT_TRUE(nav->bake());
    Node* plank = make("Plank");
    plank->setPosition({0, 0.5f, 0});
    plank->setEulerAngles({0, 45, 0}); // its length (local z) now runs toward +x +z
    plank->addComponent<NavMeshObstacle>()->size = {1, 1, 16};
    // The plank reaches 8 units each way from its centre. Both probes lie about 5.7 from it, one
    // on its line and one square to it, so a carve that ignored the yaw would miss the first.
    engine->frame();
    Vec3 p;
    EXPECT_FALSE(nav->samplePosition({4, 0, 4}, 0.2f, p)) << "along the plank";
    EXPECT_TRUE(nav->samplePosition({4, 0, -4}, 0.2f, p)) << "across it";
}

TEST_F(Navigation, AWalkingAgentMovesItsNodeAroundTheWall) {
    wall("Wall", -10, 10);
    ASSERT_TRUE(nav->bake());
    NavMeshAgent* a = agent({0, 0, -8}, true);
    a->speed = 5;
    ASSERT_TRUE(a->setDestination({0, 0, 8}));
    bool throughWall = false;
    // 720 frames, 12 seconds at 60 a second; the route of about 26 units takes a little over 5 at
    // speed 5, which leaves room for speeding up and turning.
    for (int i = 0; i < 60 * 12; ++i) {
        engine->frame();
        const Vec3 p = a->node().position();
        // Gathered over the whole walk, because the final position alone would not show a shortcut
        // through the wall.
        throughWall = throughWall || (std::fabs(p.x) < 10 && std::fabs(p.z) < 0.5f);
    }
    EXPECT_FALSE(throughWall);
    EXPECT_LT(Vec3::distance(a->node().position(), {0, 0, 8}), 1.0f);
}

TEST_F(Navigation, AStoppedWalkerHoldsItsPathAndWalksOnWhenResumed) {
    ASSERT_TRUE(nav->bake());
    NavMeshAgent* a = agent({0, 0, -8}, true);
    ASSERT_TRUE(a->setDestination({0, 0, 8}));
    a->stop();
    engine->runSeconds(1);
    EXPECT_NEAR(a->node().position().z, -8, 0.05f);
    // Stopping only pauses: the path stays, so resume needs no new destination.
    EXPECT_TRUE(a->hasPath());
    a->resume();
    engine->runSeconds(1);
    EXPECT_GT(a->node().position().z, -7.5f);
}

// A pursuer sets its destination and resumes every frame, as a chasing car does: the small moves keep
// the plan, a jump is planned anew at once, and the walker still reaches what it follows.
TEST_F(Navigation, AWalkerThatIsSentEveryFrameFollowsAMovingGoal) {
    wall("Wall", -10, 10);
    ASSERT_TRUE(nav->bake());
    NavMeshAgent* a = agent({0, 0, -8}, true);
    a->speed = 6;
    Vec3 goal{-6, 0, 8};
    // In 600 frames the goal drifts from x = -6 to about 0, while the walker has the wall to get
    // round.
    for (int i = 0; i < 60 * 10; ++i) {
        goal.x = std::min(goal.x + 0.01f, 6.0f); // 0.6 units a second
        ASSERT_TRUE(a->setDestination(goal));
        a->resume();
        // The planned destination may trail the goal, since small moves keep the old plan, but
        // only by about half a unit.
        EXPECT_LT(Vec3::distance(a->destination(), goal), 0.55f) << "frame " << i;
        engine->frame();
    }
    EXPECT_LT(Vec3::distance(a->node().position(), goal), 1.0f);
    // A jump of the goal is planned at once, round the wall.
    ASSERT_TRUE(a->setDestination({0, 0, -8}));
    // Checked before another frame runs, so the new plan must come from the call itself.
    EXPECT_LT(Vec3::distance(a->destination(), {0, 0, -8}), 0.05f);
    EXPECT_GT(a->remainingDistance(), 2 * std::hypot(10.0f, 8.0f) - 2);
}

// A wreck carved beside a walker rebuilds the tile it stands on: its next destinations still plan.
TEST_F(Navigation, AWalkerPlansOnAfterACarveRebuildsItsTile) {
    ASSERT_TRUE(nav->bake());
    NavMeshAgent* a = agent({0, 0, -8}, true);
    ASSERT_TRUE(a->setDestination({0, 0, 8}));
    engine->runSeconds(0.5f);
    Node* wreck = make("Wreck");
    // Level with the walker and 3 to its side: the box covers x = 2 to 4, so even with the agent
    // radius the walker's own spot at x = 0 stays walkable.
    wreck->setPosition({3, 0.5f, a->node().position().z});
    wreck->addComponent<NavMeshObstacle>()->size = {2, 1, 2};
    engine->frame();
    for (int i = 0; i < 10; ++i) {
        // The goals step from x = -8 to 5.5, so each call asks for a different route.
        EXPECT_TRUE(a->setDestination({-8.0f + 1.5f * static_cast<float>(i), 0, 8})) << i;
        EXPECT_TRUE(a->hasPath()) << i;
        engine->frame();
    }
    // A plan that failed or fell back would log a warning, so nothing above Debug may appear in
    // the whole test.
    for (const auto& line : log->lines())
        EXPECT_EQ(line.level, LogLevel::Debug) << line.text;
}

TEST_F(Navigation, TheSceneBakesItselfWhenItHasAgents) {
    // The agent must be there before the frame; no bake is called here, so the mesh can only come
    // from the system itself.
    agent({0, 0, -8});
    engine->frame();
    ASSERT_NE(nav->mesh(), nullptr);
}

// One row of the failure table. `planned` is what setDestination should return, and `logged` is a
// piece of the warning expected; a row may have both a plan and a warning.
struct FailureCase {
    const char* name;
    bool bake;
    Vec3 from;
    Vec3 to;
    bool planned;
    const char* logged;
};

// GoogleTest finds this by argument-dependent lookup and prints the name instead of the raw bytes.
void PrintTo(const FailureCase& f, std::ostream* os) {
    *os << f.name;
}

class NavigationFailures : public Navigation, public ::testing::WithParamInterface<FailureCase> {};

TEST_P(NavigationFailures, AreLogLinesNotCrashes) {
    const FailureCase& f = GetParam();
    // A closed pen at +x: its inside is walkable but cut off from the rest.
    box("Pen_N", {12, 1.5f, 6}, {9, 3, 1});
    // The four walls overlap at the corners and enclose x = 8.5 to 15.5, z = -5.5 to 5.5.
    box("Pen_S", {12, 1.5f, -6}, {9, 3, 1});
    box("Pen_E", {16, 1.5f, 0}, {1, 3, 13});
    box("Pen_W", {8, 1.5f, 0}, {1, 3, 13});
    // Otherwise the agent's presence could bring about a bake and spoil the case that needs no
    // mesh.
    nav->bakeOnSceneLoad = false;
    if (f.bake) {
        ASSERT_TRUE(nav->bake());
    }
    // Drops whatever setup and baking logged, so that the warning found below comes from the
    // agent.
    log->clear();
    NavMeshAgent* a = agent(f.from);
    EXPECT_EQ(a->setDestination(f.to), f.planned);
    EXPECT_TRUE(log->contains(f.logged, LogLevel::Warning)) << f.name;
    // The calls from here on have no expected values: they only have to survive an agent whose
    // plan failed or was cut short.
    engine->runFrames(3);
    (void)a->corners();
    (void)a->remainingDistance();
}

const float kNaN = std::nanf("");

// The ground ends at z = 20: an agent at 60 gets no plan, while one at 22 is near enough to start
// from the closest mesh point. The goal at x = 12 lies inside the pen, so that plan exists but
// falls short.
INSTANTIATE_TEST_SUITE_P(
    Cases, NavigationFailures,
    ::testing::Values(
        FailureCase{"no mesh", false, {0, 0, 0}, {5, 0, 5}, false, "no navigation mesh"},
        FailureCase{"agent off the mesh", true, {0, 0, 60}, {5, 0, 5}, false, "off the navigation mesh"},
        FailureCase{
            "agent beside the mesh", true, {0, 0, 22}, {0, 0, -5}, true, "plans from the nearest point"},
        FailureCase{"unreachable destination", true, {-8, 0, 0}, {12, 0, 0}, true, "cannot be reached"},
        FailureCase{"destination not a number", true, {0, 0, 0}, {kNaN, 0, 0}, false, "is not a number"}),
    [](const auto& info) {
        // Test names may hold only letters, digits and underscores, so "no mesh" becomes
        // "no_mesh".
        std::string n = info.param.name;
        for (char& c : n)
            if (c == ' ') c = '_';
        return n;
    });

TEST_F(Navigation, AnUnreachableDestinationEndsAtTheNearestReachablePoint) {
    box("Pen_N", {12, 1.5f, 6}, {9, 3, 1});
    box("Pen_S", {12, 1.5f, -6}, {9, 3, 1});
    box("Pen_E", {16, 1.5f, 0}, {1, 3, 13});
    box("Pen_W", {8, 1.5f, 0}, {1, 3, 13});
    ASSERT_TRUE(nav->bake());
    NavMeshAgent* a = agent({-8, 0, 0});
    ASSERT_TRUE(a->setDestination({10, 0, 0})); // 2.5 inside the pen's west wall
    EXPECT_EQ(a->pathStatus(), NavPathStatus::Partial);
    // After a partial plan this is the point the path really ends at, not the one asked for. The
    // wall's outer face is at x = 7.5, so the end should lie near x = 7, about 3 from the goal.
    const Vec3 end = a->destination();
    EXPECT_LT(end.x, 7.5f) << "outside the pen";
    EXPECT_LT(Vec3::distance(end, {10, 0, 0}), 5.5f) << "by its west wall";
    EXPECT_NEAR(a->corners().back().x, end.x, 1e-3f);
}

} // namespace

namespace {

TEST_F(Navigation, TheOverlayDrawsTheMeshAndEveryPath) {
    wall("Wall", -10, 10);
    ASSERT_TRUE(nav->bake());
    NavMeshAgent* a = agent({0, 0, -8});
    ASSERT_TRUE(a->setDestination({0, 0, 8}));
    nav->setDebugView(true);
    // The overlay's nodes are looked up only after a frame has run with the view on.
    engine->frame();
    Node* surface = engine->findNode("Navigation_Debug/NavMesh_Surface");
    Node* paths = engine->findNode("Navigation_Debug/NavMesh_Paths");
    ASSERT_TRUE(surface && paths);
    EXPECT_GT(surface->getComponent<MeshRenderer>()->mesh()->indices.size(), 3u * 20);
    // Each leg is drawn as two triangles, 6 indices: a path of 4 corners has 3 legs and 18
    // indices.
    EXPECT_EQ(paths->getComponent<MeshRenderer>()->mesh()->indices.size(), 6u * (a->corners().size() - 1));
    nav->setDebugView(false);
    // No frame runs in between: switching the view off must remove the nodes at once.
    EXPECT_EQ(engine->findNode("Navigation_Debug"), nullptr);
}

} // namespace
