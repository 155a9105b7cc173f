// The tank AI: the steering law's numbers, searching and losing a target, the stuck escape and the contact
// sensor. The tank here is a bare frame: a root, a "MainBody" with a box, the AI node with its eye and
// navigation agent, and the contact sensor ahead; the enemy is a tall box 30 ahead.
#include "ai/ai_cs.hpp"
#include "ai/ai_hand_cs.hpp"
#include "core/main_body_setting.hpp"
#include "core/tank_names.hpp"
#include "platform/core/class_builder.hpp"
#include "platform/navigation/nav_mesh_agent.hpp"
#include "platform/navigation/navigation_system.hpp"
#include "platform/physics/physics.hpp"
#include "platform/ui/screen_text.hpp"
#include "tests/test_support.hpp"
#include <cmath>

using namespace eng;

namespace {

// Records the lock-on messages reaching the AI node's parent.
class Lock_Probe : public ComponentOf<Lock_Probe> {
public:
    Node* locked = nullptr;
    int resets = 0;
    static void describe(ClassBuilder<Lock_Probe>& c) {
        c.message<&Lock_Probe::Set_Lock_On>("Set_Lock_On")
            .message<&Lock_Probe::Reset_Lock_On>("Reset_Lock_On");
    }
    void Set_Lock_On(Node* n) { locked = n; }
    void Reset_Lock_On() {
        locked = nullptr;
        ++resets;
    }
};

// googletest builds a new fixture for each test, so no target, timer or wall carries over. Forward
// is +z: the tank stands at the origin and the enemy's box spans z 27 to 33.
struct TankAI : testing_support::EngineTest {
    Node* root = nullptr;
    Node* body = nullptr;
    AI_CS* ai = nullptr;
    AI_Hand_CS* hand = nullptr;
    Lock_Probe* probe = nullptr;
    ScreenText* text = nullptr;
    Node* enemy = nullptr;
    MainBody_Setting_CS* enemySettings = nullptr;

    // No frame runs in here, so a test can still set fields such as WayPoint_Pack before the first
    // frame, and calls engine->frame() itself once it needs the AI started.
    void SetUp() override {
        EngineTest::SetUp();
        engine->addSubsystem(std::make_unique<PhysicsWorld>());
        engine->addSubsystem(std::make_unique<NavigationSystem>());
        staticBox("Ground", {0, -0.5f, 0}, {200, 1, 200});

        root = make("AI_Tank");
        body = make("MainBody", root);
        body->addComponent<BoxCollider>()->setSize({3, 2, 6});
        body->setPosition({0, 1, 0});
        probe = body->addComponent<Lock_Probe>();
        Node* brain = make("AI", body);
        brain->setLocalPosition({0, -1, 0}); // on the ground, where the way points are
        brain->addComponent<NavMeshAgent>();
        make(std::string(tank::kAIEye), brain)->setLocalPosition({0, 3, 0});
        ai = brain->addComponent<AI_CS>();
        Node* sensor = make("AI_Hand", body);
        // With the body's centre at z 0 the sensor's box spans z 3.5 to 5.5, half a unit clear of
        // the body's front at 3. The sensor tests place their obstacles to overlap that span.
        sensor->setLocalPosition({0, 0, 4.5f});
        sensor->addComponent<BoxCollider>()->setSize({3, 2, 2});
        hand = sensor->addComponent<AI_Hand_CS>();
        text = make("State_Text")->addComponent<ScreenText>();
        text->color = Color::white();
        ai->Message_GUIText = text;

        Node* enemyRoot = make("Enemy");
        enemy = make("MainBody", enemyRoot);
        enemy->setPosition({0, 1, 30});
        enemy->addComponent<BoxCollider>()->setSize({3, 4, 6});
        enemySettings = enemy->addComponent<MainBody_Setting_CS>();
    }

    Node* staticBox(const std::string& name, const Vec3& center, const Vec3& size) {
        Node* n = make(name);
        n->setPosition(center);
        n->addComponent<BoxCollider>()->setSize(size);
        return n;
    }
    // Frames until `pred` holds, at most `seconds` of game time; false when it never did.
    template <class P> bool runUntil(P pred, float seconds) {
        // Counts 60 frames to the second, so 25 seconds allow 1500. The predicate runs before each
        // frame and once more after the last, so a condition that already holds costs no frame and
        // one met by the final frame still counts.
        for (int i = 0; i < static_cast<int>(seconds * 60); ++i) {
            if (pred()) return true;
            engine->frame();
        }
        return pred();
    }
};

// ---------- the steering law ----------

struct SteerCase {
    const char* name;
    float angle;    // of the steering point, degrees, positive to the right
    float distance; // to the steering point
    bool near;
    float targetDistance;
    bool goBack;
    float turn;
    float speed;
};

// googletest finds this by argument-dependent lookup and prints the case's name in a failure
// instead of the struct's raw bytes.
void PrintTo(const SteerCase& c, std::ostream* os) {
    *os << c.name;
}

class SteeringLaw : public TankAI, public ::testing::WithParamInterface<SteerCase> {};

TEST_P(SteeringLaw, GivesTheOrdersOfItsTable) {
    const SteerCase& c = GetParam();
    ai->Near_Flag = c.near;
    ai->Target_Distance = c.targetDistance;
    ai->GoBack_Flag = c.goBack;
    const float a = c.angle * mathf::kDeg2Rad;
    // Turns angle and distance into a point relative to the tank, with x to the right and z ahead:
    // -30 degrees at 100 gives about (-50, 0, 86.6).
    ai->Steer({std::sin(a) * c.distance, 0, std::cos(a) * c.distance}, c.distance);
    EXPECT_NEAR(ai->Turn_Order, c.turn, 1e-4f);
    EXPECT_NEAR(ai->Speed_Order, c.speed, 1e-4f);
}

// The turns fit angle / 120 between two limits: -30 gives -0.25 and 20 gives 1/6, while 90 is held
// at 0.5 instead of 0.75 and 6 is raised from 0.05 to 0.1. At 1.5 degrees there is no turn. Near
// the target the speeds fit a straight line from 0 at 50 to 1 at 60, so 55 gives 0.5 and 52 gives
// 0.2. Backing out multiplies by -0.25, which makes 0.55 into -0.1375.
INSTANTIATE_TEST_SUITE_P(
    Defaults, SteeringLaw,
    ::testing::Values(SteerCase{"near_at_40_stops", 0, 40, true, 40, false, 0, 0},
                      SteerCase{"near_at_55_half_speed", 0, 55, true, 55, false, 0, 0.5f},
                      SteerCase{"near_at_60_full_speed", 0, 60, true, 60, false, 0, 1},
                      SteerCase{"near_beyond_60_full_speed", 0, 90, true, 90, false, 0, 1},
                      SteerCase{"left_30_far", -30, 100, false, 0, false, -0.25f, 0.25f},
                      SteerCase{"straight_within_dead_band", 1.5f, 20, false, 0, false, 0, 0.55f},
                      SteerCase{"right_6_close", 6, 15, false, 0, false, 0.1f, 9.0f / 16},
                      SteerCase{"pivot_beyond_the_pivot_angle", 90, 100, false, 0, false, 0.5f, 0},
                      SteerCase{"near_and_turning_slows_for_the_approach", 20, 100, true, 52, false, 1.0f / 6,
                                0.2f},
                      SteerCase{"backing_out_straight_behind", 180, 20, false, 0, true, 0, -0.25f * 0.55f}));

// ---------- searching and losing ----------

TEST_F(TankAI, ASightedTargetIsAttackedAndLockedOn) {
    engine->frame();
    EXPECT_EQ(text->text, "AI_Tank = Search");
    ai->Set_Target(enemy, enemySettings);
    EXPECT_FLOAT_EQ(ai->AI_Upper_Offset, 1.5f);
    const int resets = probe->resets; // a new target starts from patrol
    engine->frame();
    EXPECT_EQ(ai->Action_Type, 1);
    EXPECT_TRUE(ai->Detect_Flag);
    EXPECT_EQ(probe->locked, enemy);
    EXPECT_EQ(text->text, "AI_Tank = Attack");
    EXPECT_EQ(text->color, Color(1, 0, 0, 1));
    EXPECT_NEAR(ai->Target_Distance, 30, 0.1f);

    ai->Set_Target(enemy, enemySettings); // the same target: nothing changes
    EXPECT_EQ(ai->Action_Type, 1);
    EXPECT_EQ(probe->resets, resets);
}

TEST_F(TankAI, ATargetOutOfSightIsCountedDownAndGivenUp) {
    engine->frame();
    ai->Set_Target(enemy, enemySettings);
    engine->frame();
    ASSERT_EQ(ai->Action_Type, 1);
    // The wall reaches up to y 5, while the eye and the top of the enemy's box are both at 3, so
    // no straight line between them clears it.
    staticBox("Wall", {0, 2, 15}, {20, 6, 1});
    const int resets = probe->resets;

    std::vector<std::string> shown;
    // Keeps a text only when it differs from the one before, so a number shown for many frames is
    // listed once. It stores before it tests for patrol, so the final Search text gets in as well.
    auto record = [&] {
        if (shown.empty() || shown.back() != text->text) shown.push_back(text->text);
        return ai->Action_Type == 0;
    };
    const double t0 = Time::time();
    ASSERT_TRUE(runUntil(record, 25));
    const double lost = Time::time() - t0;
    std::vector<std::string> expected;
    for (int n = 19; n >= 1; --n)
        expected.push_back("AI_Tank = Lost : " + std::to_string(n));
    expected.push_back("AI_Tank = Search");
    // The first entry is the text that was showing before the wall had any effect, so it is
    // skipped; the countdown from 19 and then Search must follow.
    EXPECT_EQ(std::vector<std::string>(shown.begin() + 1, shown.end()), expected);
    EXPECT_NEAR(lost, 20, 0.5) << "the 20th blind search, about 20 s";
    EXPECT_EQ(text->color, Color::white());
    EXPECT_EQ(probe->resets, resets + 1);
    EXPECT_EQ(ai->Target_Transform.get(), enemy) << "kept: searching goes on";
    EXPECT_FALSE(ai->Detect_Flag);
}

TEST_F(TankAI, AnotherTargetSendsTheAIBackToPatrolUntilItIsSeen) {
    engine->frame();
    ai->Set_Target(enemy, enemySettings);
    engine->frame();
    ASSERT_EQ(ai->Action_Type, 1);
    Node* other = make("MainBody", make("Other"));
    other->setPosition({20, 1, 0});
    other->addComponent<BoxCollider>()->setSize({3, 4, 6});
    ai->Search_Count = 0.5f;
    const int resets = probe->resets;
    // Switching target drops the attack within the call, since the checks below run before another
    // frame. Null settings are accepted: the new target is still sighted and locked on.
    ai->Set_Target(other, nullptr);
    EXPECT_EQ(ai->Action_Type, 0);
    EXPECT_EQ(probe->resets, resets + 1);
    EXPECT_EQ(text->text, "AI_Tank = Search");
    ASSERT_TRUE(runUntil([&] { return ai->Action_Type == 1; }, 2));
    EXPECT_EQ(probe->locked, other);
}

TEST_F(TankAI, RayCastCheckSeesOnlyTheTargetsOwnTank) {
    engine->frame();
    EXPECT_TRUE(ai->RayCast_Check(enemy, enemySettings));
    staticBox("Wall", {0, 2, 15}, {20, 6, 1});
    EXPECT_FALSE(ai->RayCast_Check(enemy, enemySettings));
    ai->Visibility_Radius = 20;
    EXPECT_FALSE(ai->RayCast_Check(enemy, enemySettings));
}

// ---------- way points ----------

TEST_F(TankAI, ANegatedCircuitRunsBackwardAndWraps) {
    Node* pack = make("WayPoints");
    for (int i = 0; i < 4; ++i)
        make("P" + std::to_string(i), pack)->setPosition({static_cast<float>(i) * 10, 0, 50});
    ai->WayPoint_Pack = pack;
    engine->frame();
    EXPECT_EQ(ai->WayPoints.size(), 4u);
    EXPECT_EQ(ai->Next_Num, 0);
    ai->Next_Num = 3;
    ai->Step = -1;
    std::vector<int> order;
    for (int i = 0; i < 5; ++i) {
        // From 3 with Step -1 the index goes 2, 1, 0, then round to 3 and on to 2. The calls are
        // made directly, so the order does not depend on driving.
        ai->Update_Next_WayPoint();
        order.push_back(ai->Next_Num);
    }
    EXPECT_EQ(order, (std::vector<int>{2, 1, 0, 3, 2}));
}

TEST_F(TankAI, WithoutAPackTheTankHoldsItsStartAndFacesItsHeading) {
    engine->frame();
    ASSERT_EQ(ai->WayPoints.size(), 1u);
    EXPECT_NEAR(ai->WayPoints[0].z, 0, 1e-4f);
    EXPECT_NEAR(ai->Toward_Pos.z, 100, 1e-3f);
    engine->frame();
    EXPECT_TRUE(ai->Toward_Flag);
    EXPECT_EQ(ai->Speed_Order, 0) << "only turns on the spot";
}

TEST_F(TankAI, AnUnreachablePointIsFacedFromWhereTheWayEnds) {
    // A pen tight round the tank: its way point to the right lies outside, out of reach.
    staticBox("Pen_N", {0, 1.5f, 2.3f}, {6, 3, 1});
    staticBox("Pen_S", {0, 1.5f, -2.3f}, {6, 3, 1});
    staticBox("Pen_E", {2.3f, 1.5f, 0}, {1, 3, 6});
    staticBox("Pen_W", {-2.3f, 1.5f, 0}, {1, 3, 6});
    // The tank's own box reaches 3 ahead and behind, past the pen's inner faces at 1.8, so it is
    // switched off to keep it from overlapping the walls.
    body->getComponent<BoxCollider>()->setEnabled(false);
    Node* pack = make("WayPoints");
    make("P", pack)->setPosition({20, 0, 0});
    ai->WayPoint_Pack = pack;
    engine->runFrames(3);
    EXPECT_EQ(ai->This_Agent->pathStatus(), NavPathStatus::Partial);
    EXPECT_EQ(ai->Speed_Order, 0) << "waits instead of creeping on";
    EXPECT_GT(ai->Turn_Order, 0) << "turns to face the point on its right";
}

// ---------- the stuck escape ----------

TEST_F(TankAI, AnAttackerBacksOutToItsBreadcrumbAndThenChasesAgain) {
    engine->frame();
    ai->Set_Target(enemy, enemySettings);
    engine->frame();
    ASSERT_EQ(ai->Action_Type, 1);
    ai->Stored_Pos = {-10, 0, -10};
    ai->Start_Escape();
    EXPECT_TRUE(ai->GoBack_Flag);
    EXPECT_NEAR(ai->This_Agent->requestedDestination().x, -10, 1e-4f);
    engine->frame();
    EXPECT_LT(ai->Speed_Order, 0) << "reverses at a quarter of the speed";
    // With the frame above this makes about 5.8 s of backing out, and 0.3 s more must pass its
    // end, so the escape has to last roughly 6 s.
    engine->runSeconds(5.8f);
    EXPECT_TRUE(ai->GoBack_Flag);
    engine->runSeconds(0.3f);
    EXPECT_FALSE(ai->GoBack_Flag);
    engine->frame();
    EXPECT_NEAR(ai->This_Agent->requestedDestination().z, 30, 1e-3f) << "re-planned to the target at once";
}

TEST_F(TankAI, AnAttackerWithALineOfFireDoesNotBackOut) {
    engine->frame();
    ai->Set_Target(enemy, enemySettings);
    engine->frame();
    ai->Fire_Flag = true;
    ai->Start_Escape();
    EXPECT_FALSE(ai->GoBack_Flag);
}

TEST_F(TankAI, APatrollerTurnsItsCircuitRoundOrBacksOutFirst) {
    Node* pack = make("WayPoints");
    for (int i = 0; i < 4; ++i)
        make("P" + std::to_string(i), pack)->setPosition({static_cast<float>(i) * 10, 0, -50});
    ai->WayPoint_Pack = pack;
    engine->frame();
    int turned = 0, backedOut = 0;
    for (int i = 0; i < 24; ++i) {
        const int step = ai->Step, next = ai->Next_Num;
        // The neighbour on the other side of the current point, taken from the old step. The + 4
        // is needed because % keeps the sign in C++: next 0 and step 1 give -1, which becomes 3.
        const int expected = ((next - step) % 4 + 4) % 4;
        ai->Start_Escape();
        if (ai->GoBack_Flag) {
            ++backedOut;
            EXPECT_EQ(ai->Step, step) << "turned only after backing out";
            ASSERT_TRUE(runUntil([&] { return !ai->GoBack_Flag; }, 6.5f));
        } else {
            ++turned;
        }
        EXPECT_EQ(ai->Step, -step);
        EXPECT_EQ(ai->Next_Num, expected);
    }
    // Over 24 tries, two chances in three mean about 16 turns and 8 retreats. The checks ask just
    // for more turns than retreats and at least one retreat, which leaves room for chance.
    EXPECT_GT(turned, backedOut) << "two chances in three";
    EXPECT_GT(backedOut, 0);
}

// ---------- the contact sensor ----------

TEST_F(TankAI, TheSensorIsATriggerOnTheIgnoreRaysLayer) {
    // SetUp sets neither the layer, the trigger nor the link to the AI, so the sensor has to
    // arrange all three by the end of its first frame.
    engine->frame();
    EXPECT_EQ(hand->node().layer(), 2);
    EXPECT_TRUE(hand->getComponent<BoxCollider>()->isTrigger());
    EXPECT_EQ(hand->AI_Script.get(), ai);
}

TEST_F(TankAI, AWallWithoutABodyNeverBrakes) {
    // The wall spans z 4.5 to 5.5, within the sensor's box, but has no RigidBody. Five seconds is
    // longer than the stuck time, so a late brake would show as well.
    staticBox("Wall", {0, 1, 5}, {10, 2, 1});
    engine->runSeconds(5);
    EXPECT_FALSE(ai->Brake_Flag);
    EXPECT_FALSE(hand->Work_Flag);
}

TEST_F(TankAI, ABodyInFrontBrakesAndStartsTheEscapeEveryStuckCount) {
    Node* other = staticBox("Other_Tank", {0, 1, 5}, {3, 2, 2});
    other->addComponent<RigidBody>()->setIsKinematic(true);
    engine->runSeconds(0.2f);
    EXPECT_TRUE(ai->Brake_Flag);
    EXPECT_TRUE(hand->Touch_Flag);
    EXPECT_EQ(ai->Speed_Order, 0);
    // The running total is 2.9 s here, 3.2 after the next step, then 6.0 and 6.3, so the timer has
    // to restart about every 3 s.
    engine->runSeconds(2.7f);
    EXPECT_GT(hand->Count, 2.5f);
    engine->runSeconds(0.3f);
    EXPECT_LT(hand->Count, 0.3f) << "the escape started and the timer began again";
    engine->runSeconds(2.8f);
    EXPECT_GT(hand->Count, 2.5f);
    engine->runSeconds(0.3f);
    EXPECT_LT(hand->Count, 0.3f) << "and again after another Stuck_Count";

    engine->runSeconds(1.5f);
    // Count is the contact time so far. The brake is checked 0.2 s before that much time has
    // passed again and 0.2 s after it.
    const float held = hand->Count;
    engine->removeNow(other); // gone without leaving: no exit comes
    engine->runSeconds(held - 0.2f);
    EXPECT_TRUE(ai->Brake_Flag) << "the brake outlasts the contact by about as long as it lasted";
    engine->runSeconds(0.4f);
    EXPECT_FALSE(ai->Brake_Flag);
    EXPECT_FALSE(hand->Work_Flag);
}

TEST_F(TankAI, WithCarvingAWreckDoesNotBrake) {
    Node* wreck = staticBox("Wreck", {0, 1, 5}, {3, 2, 2});
    wreck->addComponent<RigidBody>()->setIsKinematic(true);
    // The tag and Carving_Flag together make the sensor overlook the wreck; the second half clears
    // the flag alone, and the same wreck brakes.
    wreck->setTag(std::string(tank::kTagFinish));
    hand->Carving_Flag = true;
    engine->runSeconds(1);
    EXPECT_FALSE(ai->Brake_Flag);
    hand->Carving_Flag = false;
    engine->runSeconds(0.2f);
    EXPECT_TRUE(ai->Brake_Flag);
}

TEST_F(TankAI, DeathShowsDeadAndRemovesTheBrain) {
    engine->frame();
    // Sent from the root down, the message changes the text within the call; the removal of the AI
    // node is checked one frame later.
    root->broadcast(MessageId("MainBody_Linkage"));
    EXPECT_EQ(text->text, "AI_Tank = Dead.");
    EXPECT_EQ(text->color, Color::black());
    engine->frame();
    EXPECT_EQ(body->find("AI"), nullptr);
}

} // namespace
