// The AI arena, headless: three minutes of two AI teams with no input, and AI tanks finding their way
// round walls and wrecks on the real medium tank.
#include "ai/ai_cs.hpp"
#include "content/ai_arena.hpp"
#include "content/ai_tank.hpp"
#include "content/game_setup.hpp"
#include "content/medium_tank.hpp"
#include "core/game_controller.hpp"
#include "core/tank_id_control.hpp"
#include "core/tank_names.hpp"
#include "damage/damage_control.hpp"
#include "platform/core/scenes.hpp"
#include "platform/core/templates.hpp"
#include "platform/navigation/nav_mesh_agent.hpp"
#include "platform/navigation/nav_mesh_obstacle.hpp"
#include "platform/navigation/navigation_system.hpp"
#include "platform/physics/physics.hpp"
#include "tests/test_support.hpp"
#include "weapons/cannon_fire.hpp"
#include <cmath>
#include <cstdlib>
#include <map>

using namespace eng;

namespace {

// Steps AI tanks through an engine frame by frame and judges them by where their bodies go and
// which flags they raise. The set-up replaces the engine made by the base fixture with one using a
// longer frame, then installs subsystems and content, which must be there before a scene or
// template is loaded. The battle test gathers one record per tank while it runs and checks them
// after the last second. The yard tests share this set-up, placing their walls and tanks before
// baking the navigation mesh, then follow a body or a planned path.
struct Arena : testing_support::EngineTest {
    void SetUp() override {
        EngineTest::SetUp();
        EngineConfig c = config();
        c.frameTime = 0.02f; // one physics step a frame: three minutes stay affordable
        engine = std::make_unique<Engine>(c);
        content::installSubsystems(*engine, {});
        content::registerContent(*engine);
    }
};

bool finite(const Vec3& p) {
    return std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.z);
}

// What one AI tank did over the run.
struct Watch {
    bool hostile = false;
    bool sighted = false;
    bool fired = false;
    bool destroyed = false;
    // Infinite coordinates set this too, since finite() rejects both.
    bool nan = false;
    float longestStuck = 0;  // seconds of ordered driving without getting anywhere
    std::vector<Vec3> trail; // the body's position at each whole second
    // Parallel to trail: a second in which the tank or its body is missing adds to neither.
    std::vector<bool> driving;
};

TEST_F(Arena, TwoTeamsFightForThreeMinutesWithoutInput) {
    ASSERT_TRUE(engine->scenes().load("AI_Arena"));
    engine->frame();
    ASSERT_EQ(Scenes::activeName(), "AI_Arena");
    ASSERT_NE(engine->subsystem<NavigationSystem>()->mesh(), nullptr);

    std::map<std::string, Watch> watch;
    const std::vector<std::string> names = content::aiArenaTankNames();
    // The first three names are one side and the rest the other; hostile later serves as index 0
    // or 1 into the per-side arrays.
    for (size_t i = 0; i < names.size(); ++i)
        watch[names[i]].hostile = i >= 3;
    // Setting the variable to any value, even an empty one, turns the trace on.
    const bool trace = std::getenv("ARENA_TRACE") != nullptr;

    // Rounded so that a quotient just under a whole number would not lose a frame: 1 / 0.02 gives
    // 50.
    const int perSecond = static_cast<int>(std::lround(1 / engine->config().frameTime));
    for (int second = 1; second <= 180; ++second) {
        for (int f = 0; f < perSecond; ++f) {
            engine->frame();
            // Sampled after each frame and latched, because a flag that rises and falls between
            // whole seconds would otherwise be missed.
            for (auto& [name, w] : watch) {
                Node* root = engine->findNode(name);
                if (!root) continue;
                if (auto* ai = root->getComponentInChildren<AI_CS>())
                    w.sighted = w.sighted || ai->Detect_Flag;
                // A shot is inferred from Reload_Flag being false.
                if (auto* cannon = root->getComponentInChildren<Cannon_Fire_CS>())
                    w.fired = w.fired || !cannon->Reload_Flag;
            }
        }
        for (auto& [name, w] : watch) {
            Node* root = engine->findNode(name);
            Node* body = root ? root->find(tank::kMainBody) : nullptr;
            if (!body) continue;
            w.destroyed = w.destroyed || root->compareTag(tank::kTagFinish);
            const Vec3 p = body->position();
            w.nan = w.nan || !finite(p);
            AI_CS* ai = root->getComponentInChildren<AI_CS>();
            // Reversing counts as driving too. A wreck does not, so destroyed must be updated
            // first or a dead tank could look stuck.
            const bool driving = ai && !w.destroyed && std::fabs(ai->Speed_Order) > 0.1f;
            w.trail.push_back(p);
            w.driving.push_back(driving);
            // Stuck: ordered to drive in every sample of a stretch, and less than 2 from where it began.
            float run = 0;
            // Walks back from the newest sample, which counts as 1. With every sample driving and
            // z at 0, 3, 4 and 4.5, the last three lie within 2 of 4.5 and the first ends the
            // walk, giving 3.
            for (size_t k = w.trail.size(); k-- > 0 && w.driving[k];) {
                if (Vec3::distance(w.trail[k], p) > 2) break;
                run += 1;
            }
            w.longestStuck = std::max(w.longestStuck, run);
            if (trace && ai)
                std::printf(
                    "%3d %-7s (%6.1f %6.1f) act %d det %d near %d back %d brake %d speed %5.2f turn %5.2f "
                    "next %d corners %zu\n",
                    second, name.c_str(), p.x, p.z, ai->Action_Type, ai->Detect_Flag, ai->Near_Flag,
                    ai->GoBack_Flag, ai->Brake_Flag, ai->Speed_Order, ai->Turn_Order, ai->Next_Num,
                    ai->This_Agent ? ai->This_Agent->corners().size() : 0);
        }
    }

    bool sightedBySide[2] = {}, firedBySide[2] = {};
    int destroyed = 0;
    for (const auto& [name, w] : watch) {
        sightedBySide[w.hostile] = sightedBySide[w.hostile] || w.sighted;
        firedBySide[w.hostile] = firedBySide[w.hostile] || w.fired;
        destroyed += w.destroyed;
        EXPECT_FALSE(w.nan) << name;
        // Samples are counted, so twenty in a row pass and the twenty-first fails.
        EXPECT_LE(w.longestStuck, 20) << name << " stayed stuck";
    }
    // Only the tag held at the end counts here, unlike the latched flag of the watched tanks.
    if (Node* player = engine->findNode("Player_Tank")) destroyed += player->compareTag(tank::kTagFinish);
    EXPECT_TRUE(sightedBySide[0] && sightedBySide[1]) << "both teams sight the other";
    EXPECT_TRUE(firedBySide[0] && firedBySide[1]) << "both teams fire";
    EXPECT_GE(destroyed, 1);
}

} // namespace

namespace {

// A small yard: ground, a game controller, the tank navigation settings.
struct Yard : Arena {
    void SetUp() override {
        Arena::SetUp();
        // Centred half its height below zero, so the top surface lies at y = 0, where the tanks
        // are placed.
        addBox("Ground", {0, -0.5f, 0}, {160, 1, 160});
        engine->createNode(std::string(tank::kGameController))->addComponent<Game_Controller_CS>();
        content::registerAITanks(*engine);
        content::useTankNavigation(*engine);
        nav = engine->subsystem<NavigationSystem>();
    }
    Node* addBox(const std::string& name, const Vec3& center, const Vec3& size) {
        Node* n = engine->createNode(name);
        n->setPosition(center);
        n->addComponent<BoxCollider>()->setSize(size);
        return n;
    }
    Node* aiTank(const std::string& name, const Vec3& at, float heading, int relationship) {
        Node* tmpl = engine->templates().load(content::kAIMediumStaticPath);
        Node* tank = engine->instantiate(*tmpl, at, Quat::euler(0, heading, 0));
        tank->setName(name);
        auto* card = tank->getComponent<Tank_ID_Control_CS>();
        card->Tank_ID = 0;
        card->Relationship = relationship;
        // Called after the card's fields are written, so the tag is set from current values.
        card->Set_Tag();
        return tank;
    }
    // Not owned: it points into the engine and is null until SetUp has finished.
    NavigationSystem* nav = nullptr;
};

TEST_F(Yard, ATankSentBehindAWallDrivesRoundIt) {
    addBox("Wall", {0, 2, 20}, {30, 4, 2});
    Node* tank = aiTank("Runner", {0, 0, 0}, 0, 0);
    Node* pack = engine->createNode("Runner_WayPoints");
    pack->createChild("Behind")->setPosition({0, 0, 40});
    tank->getComponentInChildren<AI_CS>()->WayPoint_Pack = pack;
    ASSERT_TRUE(nav->bake());

    Node* body = tank->find(tank::kMainBody);
    bool throughWall = false;
    float nearest = 1e9f;
    // At most 3000 frames of 0.02 s, one minute, ending early within 4 of the goal.
    for (int i = 0; i < 50 * 60 && nearest > 4; ++i) {
        engine->frame();
        const Vec3 p = body->position();
        // The wall spans x from -15 to 15 and z from 19 to 21; half a unit is added to its depth
        // on each side.
        throughWall = throughWall || (std::fabs(p.x) < 15 && std::fabs(p.z - 20) < 1.5f);
        nearest = std::min(nearest, std::hypot(p.x, p.z - 40));
    }
    EXPECT_LE(nearest, 4.5f) << "reaches the point behind the wall within a minute";
    EXPECT_FALSE(throughWall);
}

TEST_F(Yard, AWreckInTheGapSendsTheNextPathRound) {
    // The walls end at x = -4.5 and 4.5, leaving a gap 9 wide, and reach out to 34.5 on either
    // side.
    addBox("Wall_West", {-19.5f, 2, 0}, {30, 4, 2});
    addBox("Wall_East", {19.5f, 2, 0}, {30, 4, 2});
    Node* victim = aiTank("Victim", {0, 0, 0}, 90, 1);
    engine->runSeconds(1); // the tank settles in the gap
    ASSERT_TRUE(nav->bake());
    Node* walker = engine->createNode("Planner");
    walker->setPosition({0, 0, -20});
    auto* agent = walker->addComponent<NavMeshAgent>();
    ASSERT_TRUE(agent->setDestination({0, 0, 20}));
    // The straight line is 40 long, and a way round a wall's end nearly 80, so 45 allows only a
    // small detour inside the gap.
    EXPECT_LT(agent->remainingDistance(), 45) << "through the gap, round the tank standing there";

    Node* body = victim->find(tank::kMainBody);
    auto* damage = body->getComponent<Damage_Control_CS>();
    ASSERT_TRUE(damage && damage->Carving_Flag) << "the game controller hands its carving choice down";
    damage->MainBody_Break();
    engine->runFrames(3);
    ASSERT_NE(body->getComponent<NavMeshObstacle>(), nullptr);
    // Asked again without another bake, so any change of route comes from the wreck's obstacle.
    ASSERT_TRUE(agent->setDestination({0, 0, 20}));
    const std::vector<Vec3> path = agent->corners();
    // Two legs of about 39.9 to the wall's end and back, less 2 of slack: at least 77.8.
    EXPECT_GT(agent->remainingDistance(), 2 * std::hypot(34.5f, 20.0f) - 2) << "round a wall's end";
    for (size_t i = 1; i < path.size(); ++i)
        for (int k = 0; k <= 100; ++k) {
            // A leg of 40 is sampled every 0.4, finer than the gap's depth of 2, so a straight
            // crossing cannot slip between samples.
            const Vec3 p = Vec3::lerp(path[i - 1], path[i], static_cast<float>(k) / 100);
            EXPECT_FALSE(std::fabs(p.x) < 4.5f && std::fabs(p.z) < 1) << "through the gap at " << p.x;
        }
}

} // namespace
