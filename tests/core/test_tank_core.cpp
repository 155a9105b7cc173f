/*
 * Registers bare tanks with a game controller and checks the IDs they get, the messages they send
 * their parts, the keys and timers that switch or rebuild them, and the targets handed to an AI.
 * The fixture creates one controller and a template for the bare tank, and a test then adds tanks
 * as root nodes. Registration happens in a frame, so tests that read an ID from a tank run one
 * first, while two tests call Receive_ID directly. Helper components go onto a tank's MainBody
 * before that first frame, so they are in place when registration sends its messages.
 */
#include "content/test_scenes.hpp"
#include "core/ai_operations.hpp"
#include "core/game_controller.hpp"
#include "core/tank_id_control.hpp"
#include "core/tank_messages.hpp"
#include "platform/core/class_builder.hpp"
#include "platform/core/scenes.hpp"
#include "platform/core/templates.hpp"
#include "platform/input/input.hpp"
#include "tests/test_support.hpp"
#include <gtest/gtest.h>

using namespace eng;
using testing_support::EngineTest;

namespace {
// Records the settings messages a tank's components receive.
class Settings_Recorder : public ComponentOf<Settings_Recorder> {
public:
    // Kept as text in order of arrival, so one comparison checks the values, the sequence and the
    // absence of extra messages.
    std::vector<std::string> heard;
    static void describe(ClassBuilder<Settings_Recorder>& c) {
        c.message<&Settings_Recorder::Set_Input_Type>("Set_Input_Type")
            .message<&Settings_Recorder::Set_Turn_Type>("Set_Turn_Type")
            .message<&Settings_Recorder::Set_Tank_ID>("Set_Tank_ID")
            .message<&Settings_Recorder::Receive_Current_ID>("Receive_Current_ID");
    }
    void Set_Input_Type(int v) { heard.push_back("input " + std::to_string(v)); }
    void Set_Turn_Type(int v) { heard.push_back("turn " + std::to_string(v)); }
    void Set_Tank_ID(int v) { heard.push_back("id " + std::to_string(v)); }
    void Receive_Current_ID(int v) { heard.push_back("current " + std::to_string(v)); }
};

// A stand-in AI that sees whatever it is told to see.
class Fake_AI : public ComponentOf<Fake_AI>, public AI_Operations {
public:
    // A Ref rather than a plain pointer, because a Ref reads as empty once its node has been
    // destroyed.
    Ref<Node> target;
    int lost = 0;
    bool sees = true;
    static void describe(ClassBuilder<Fake_AI>&) {}
    // Ignores both arguments, so with sees left true the choice of target rests on distance, tag
    // and fire state alone.
    bool RayCast_Check(Node*, MainBody_Setting_CS*) override { return sees; }
    void Set_Target(Node* body, MainBody_Setting_CS*) override { target = body; }
    void Lost_Target() override { ++lost; }
};

// Unregisters a tank template when its node goes, as a template that lived in the torn-down tank would.
class Template_Holder : public ComponentOf<Template_Holder> {
public:
    std::string path;
    static void describe(ClassBuilder<Template_Holder>&) {}
    // Runs while the old tank is being torn down. Storing a null template under the same path
    // makes the next load of that path fail, although an earlier load in the same respawn
    // succeeded.
    void onRemove() override { node().engine()->templates().add(path, std::shared_ptr<Node>()); }
};

// Holds the key for one frame and releases it in the next, so pressing the same key again counts
// as a new press. Each call therefore moves the game on by two frames.
void pressKey(Engine& e, const char* name) {
    e.input().keyEvent(keyFromName(name), true);
    e.frame();
    e.input().keyEvent(keyFromName(name), false);
    e.frame();
}
} // namespace

struct TankCore : EngineTest {
    Game_Controller_CS* gc = nullptr;
    void SetUp() override {
        EngineTest::SetUp();
        // The node starts out as "Controller", so the name and tag that the first test reads come
        // from the component.
        gc = engine->createNode("Controller")->addComponent<Game_Controller_CS>();
        // This is the path held in a bare tank's Prefab_Path, so respawning finds its template
        // here.
        engine->templates().add("Tanks/Bare_Tank", [] { return content::makeBareTank("Bare_Tank", 1, 0); });
    }
    // Relationship 0 files the tank as friendly and 1 as hostile. The position is set before the
    // node joins the engine, so the first frame already sees it there. Tanks added before the same
    // frame register in the order they were added.
    Node* addTank(const std::string& name, int id, int relationship, Vec3 at = {}) {
        auto t = content::makeBareTank(name, id, relationship);
        t->setPosition(at);
        return engine->addRoot(t);
    }
    Tank_ID_Control_CS* idOf(Node* tank) { return tank->getComponent<Tank_ID_Control_CS>(); }
};

// No frame is run, so these values must be in place as soon as the component is created.
// Operable_Tanks is indexed by ID itself, so 21 entries reach up to ID 20 and leave index 0
// without an operable tank.
TEST_F(TankCore, ControllerNamesItselfAndSetsTheClock) {
    EXPECT_EQ(gc->node().name(), "Game_Controller");
    EXPECT_EQ(gc->node().tag(), "GameController");
    EXPECT_EQ(gc->Operable_Tanks.size(), 21u);
    EXPECT_EQ(gc->Not_Operable_Tanks.size(), 20u);
    EXPECT_FLOAT_EQ(Time::fixedDeltaTime(), 0.02f);
}

// A takes 1. B also asks for 1, finds it occupied and moves to 2, the lowest free one. C gets the
// 3 it asked for, and D keeps 0, which files it among the tanks that cannot be operated.
TEST_F(TankCore, IdCollisionsTakeTheLowestFreeId) {
    Node* a = addTank("A", 1, 0);
    Node* b = addTank("B", 1, 1);
    Node* c = addTank("C", 3, 1);
    Node* d = addTank("D", 0, 1);
    engine->frame();
    EXPECT_EQ(idOf(a)->Tank_ID, 1);
    EXPECT_EQ(idOf(b)->Tank_ID, 2);
    EXPECT_EQ(idOf(c)->Tank_ID, 3);
    EXPECT_EQ(idOf(d)->Tank_ID, 0);
    EXPECT_EQ(gc->Operable_Tanks[2].get(), b);
    EXPECT_EQ(gc->Not_Operable_Tanks[0].get(), d);
    // The body lists are filled by relationship in order of arrival, not by ID: B with ID 2 is
    // hostile entry 0 and C with ID 3 is hostile entry 1.
    EXPECT_EQ(gc->Friendly_Body_Transforms[0].get(), a->find("MainBody"));
    EXPECT_EQ(gc->Hostile_Body_Transforms[0].get(), b->find("MainBody"));
    EXPECT_EQ(gc->Hostile_Body_Scripts[1].get(), c->find("MainBody")->getComponent<MainBody_Setting_CS>());
    EXPECT_EQ(a->tag(), "Player");
    EXPECT_EQ(b->tag(), "Untagged");
}

// Receive_ID is called directly with the wanted ID, so the 0 given to addTank plays no part. With
// 1 taken, 99 falls back to 2 and is reported; with 1 and 2 taken, -4 falls back to 3.
TEST_F(TankCore, IdsOutsideTheRegistryAreTreatedAsOccupied) {
    gc->node().engine();
    EXPECT_EQ(gc->Receive_ID(1, addTank("A", 0, 0)), 1);
    EXPECT_EQ(gc->Receive_ID(99, addTank("B", 0, 0)), 2);
    EXPECT_TRUE(log->contains("cannot give the ID 99", LogLevel::Warning));
    EXPECT_EQ(gc->Receive_ID(-4, addTank("C", 0, 0)), 3);
}

TEST_F(TankCore, FullRegistryReturnsZeroAndFilesNothing) {
    // The limits can only be changed after addComponent, when the registry already has its default
    // size. They must be set before onCreate is called again, which leaves room for a single tank.
    auto* small = engine->createNode("Other")->addComponent<Game_Controller_CS>();
    small->Max_Friendly_Num = 1;
    small->Max_Hostile_Num = 0;
    small->onCreate(); // reallocate with the smaller capacity
    EXPECT_EQ(small->Receive_ID(1, addTank("A", 0, 0)), 1);
    Node* b = addTank("B", 0, 0);
    // Zero is the refusal here: B wanted ID 1, no slot was left, and the friendly list still holds
    // A's body.
    EXPECT_EQ(small->Receive_ID(1, b), 0);
    EXPECT_EQ(small->Friendly_Body_Transforms[0].get()->root()->name(), "A");
}

// The tank is a root without any child. It still registers under the ID it asked for, and the
// missing body shows up as two warnings.
TEST_F(TankCore, MissingMainBodyIsReportedAndTheIdKept) {
    auto lone = Node::make("Lonely");
    lone->addComponent<Tank_ID_Control_CS>()->Tank_ID = 4;
    engine->addRoot(lone);
    engine->frame();
    EXPECT_EQ(lone->getComponent<Tank_ID_Control_CS>()->Tank_ID, 4);
    EXPECT_TRUE(log->contains("'Game_Controller' cannot find the MainBody of 'Lonely'. (Varnhold)",
                              LogLevel::Warning));
    EXPECT_TRUE(log->contains("Make sure the name of MainBody.", LogLevel::Warning));
}

// Of the schemes tried, 0 and 5 get a turn type, while 2 and 10 skip it and keep the rest of the
// order. The current ID comes last, after a part knows its input scheme and its own ID.
TEST_F(TankCore, SettingsArriveInOrderAndTurnTypeOnlyForItsSchemes) {
    struct Case {
        int inputType;
        std::vector<std::string> expected;
    };
    const Case cases[] = {
        {0, {"input 0", "turn 1", "id 1", "current 1"}},
        {5, {"input 5", "turn 1", "id 1", "current 1"}},
        {2, {"input 2", "id 1", "current 1"}},
        {10, {"input 10", "id 1", "current 1"}},
    };
    for (const Case& c : cases) {
        auto t = content::makeBareTank("T", 1, 0);
        auto* id = t->getComponent<Tank_ID_Control_CS>();
        id->Input_Type = c.inputType;
        id->Turn_Type = 1;
        auto* rec = t->find("MainBody")->addComponent<Settings_Recorder>();
        Node* live = engine->addRoot(t);
        engine->frame();
        EXPECT_EQ(rec->heard, c.expected) << "input type " << c.inputType;
        // Removing the tank frees ID 1. If it stayed registered, the next case would get ID 2 and
        // its expected "id 1" would fail.
        engine->removeNow(live);
    }
}

// A switch reaches the tank that loses control as well: A's Current_ID becomes 10 while its own ID
// stays 1, so its Flag drops, and B's Flag rises because 10 is its own ID.
TEST_F(TankCore, NumberKeysSwitchTheOperatedTank) {
    Node* a = addTank("A", 1, 0);
    Node* b = addTank("B", 10, 0);
    engine->frame();
    EXPECT_TRUE(idOf(a)->Flag);
    EXPECT_FALSE(idOf(b)->Flag);
    pressKey(*engine, "0"); // 0 selects ID 10
    EXPECT_EQ(idOf(a)->Current_ID, 10);
    EXPECT_FALSE(idOf(a)->Flag);
    EXPECT_TRUE(idOf(b)->Flag);
    pressKey(*engine, "5"); // empty slot: nothing changes
    EXPECT_EQ(idOf(b)->Current_ID, 10);
    pressKey(*engine, "[1]"); // the keypad counts too
    EXPECT_TRUE(idOf(a)->Flag);
}

// F stands at the origin with a radius of 30, and the hostile tanks are 20, 25 and 30 away. Near
// wins first at 20; once its tag says Finish it is passed over and Far at 25 is taken.
TEST_F(TankCore, AssignTargetPicksTheNearestVisibleAndRespectsFireFlag) {
    Node* f = addTank("F", 1, 0);
    auto* ai = f->find("MainBody")->addComponent<Fake_AI>();
    ai->Visibility_Radius = 30;
    Node* near = addTank("Near", 2, 1, {0, 0, 20});
    Node* far = addTank("Far", 3, 1, {0, 0, 25});
    Node* out = addTank("Out", 4, 1, {0, 0, 30}); // exactly at the radius: not taken
    engine->frame();
    gc->Assign_Target();
    EXPECT_EQ(ai->target.get(), near->find("MainBody"));

    near->setTag("Finish");
    gc->Assign_Target();
    EXPECT_EQ(ai->target.get(), far->find("MainBody"));

    // Near becomes a valid target again and is closer than Far, so Far remaining the target shows
    // that Fire_Flag holds back the new choice.
    ai->Fire_Flag = true; // a clear shot keeps its target
    near->setTag("Untagged");
    gc->Assign_Target();
    EXPECT_EQ(ai->target.get(), far->find("MainBody"));
    (void)out;
}

// The count grows by a frame's time until it passes the frequency, and is then set to 0 without
// that frame's time being added. The next frame brings it to 1/60 again.
TEST_F(TankCore, AssignmentFrameAddsNoTime) {
    gc->Assign_Frequency = 0.05f;
    float before = -1;
    // Stops at the first frame in which the count falls, leaving in before the last value ahead of
    // the reset. Starting at -1 lets the first pass run, and the limit of 100 ends the loop if no
    // reset comes.
    for (int i = 0; i < 100 && gc->Assign_Count >= before; ++i) {
        before = gc->Assign_Count;
        engine->frame();
    }
    EXPECT_GT(before, 0.05f); // compared before it is advanced
    EXPECT_EQ(gc->Assign_Count, 0.0f);
    engine->frame();
    EXPECT_NEAR(gc->Assign_Count, 1.0f / 60.0f, 1e-6f);
}

// B must be operated before Return affects it, hence the key 2 first. The root node survives the
// rebuild and only its contents are replaced, so b stays usable while the old body and its AI are
// followed through Refs.
TEST_F(TankCore, ReturnRebuildsAtTheRootKeepingIdAndOperation) {
    Node* a = addTank("A", 1, 0);
    Node* b = addTank("B", 1, 0, {5, 0, 5}); // registered as ID 2
    Ref<Fake_AI> oldAi = b->find("MainBody")->addComponent<Fake_AI>();
    engine->frame();
    pressKey(*engine, "2");
    Node* oldBody = b->find("MainBody");
    oldBody->setPosition({50, 0, 50}); // the body travelled; the root stayed
    Ref<Node> oldRef = oldBody;
    pressKey(*engine, "return");
    EXPECT_FALSE(oldRef);
    Node* newBody = b->find("MainBody");
    ASSERT_NE(newBody, nullptr);
    EXPECT_NEAR(newBody->position().x, 5, 1e-4f);
    // One child means the new body hangs directly under the old root and the old body is gone.
    EXPECT_EQ(b->childCount(), 1);
    EXPECT_EQ(idOf(b)->Tank_ID, 2);
    EXPECT_TRUE(idOf(b)->Flag);
    EXPECT_EQ(gc->Friendly_Body_Transforms[1].get(), newBody);
    EXPECT_FALSE(oldAi);                               // the old AI went with the old body
    EXPECT_EQ(engine->findNode("Bare_Tank"), nullptr); // the copy's empty top node is gone
    EXPECT_EQ(idOf(a)->Tank_ID, 1);
}

// Reloading needs a registered scene. Loading it clears out what the fixture created, so the
// controller is made again. The scene's builder adds nothing, which is why B cannot be found after
// backspace.
TEST_F(TankCore, KeysDoNothingOnATankThatIsNotOperated) {
    engine->scenes().add("Only", [](Engine&) {});
    engine->scenes().loadNow(*engine, 0);
    gc = engine->createNode("Controller")->addComponent<Game_Controller_CS>();
    Node* a = addTank("A", 1, 0);
    Node* b = addTank("B", 2, 0);
    engine->frame();
    Ref<Node> bBody = b->find("MainBody");
    (void)a;
    pressKey(*engine, "return"); // only A is operated: B keeps its body
    EXPECT_TRUE(bBody);
    pressKey(*engine, "2");
    pressKey(*engine, "backspace"); // reload
    EXPECT_EQ(engine->findNode("B"), nullptr);
}

// The broadcast marks the tank as destroyed at once. With a respawn time of 2, the old body is
// still there after 1.5 s and has been replaced after 2.1 s.
TEST_F(TankCore, DeathTagsFinishAndAutoRespawnsAfterItsTime) {
    Node* a = addTank("A", 1, 0);
    auto* id = idOf(a);
    id->Auto_ReSpawn_Flag = true;
    id->ReSpawn_Time = 2;
    engine->frame();
    Ref<Node> body = a->find("MainBody");
    a->broadcast(tank::msg::MainBody_Linkage);
    EXPECT_EQ(a->tag(), "Finish");
    engine->runSeconds(1.5f);
    EXPECT_TRUE(body);
    engine->runSeconds(0.6f);
    EXPECT_FALSE(body);
    EXPECT_EQ(a->tag(), "Player");
    EXPECT_NE(a->find("MainBody"), nullptr);
}

// The template is looked up before anything is torn down, so a path that leads nowhere costs the
// tank nothing: it keeps its body and the flag is cleared.
TEST_F(TankCore, MissingTemplateClearsTheRespawnFlag) {
    Node* a = addTank("A", 1, 0);
    idOf(a)->Prefab_Path = "Tanks/Nowhere";
    engine->frame();
    idOf(a)->ReSpawn();
    EXPECT_FALSE(idOf(a)->ReSpawn_Flag);
    EXPECT_NE(a->find("MainBody"), nullptr);
}

// Here the first lookup succeeds, so the old body is already gone when the second one fails. The
// root stays behind without children and still tagged Finish, and the last frame runs with the
// tank in that state.
TEST_F(TankCore, TemplateLostWithTheOldTankIsReportedAndTheRespawnSkipped) {
    Node* a = addTank("A", 1, 0);
    a->find("MainBody")->addComponent<Template_Holder>()->path = idOf(a)->Prefab_Path;
    engine->frame();
    a->broadcast(tank::msg::MainBody_Linkage);
    idOf(a)->ReSpawn(); // the first load still finds the template; tearing down loses it
    EXPECT_TRUE(
        log->contains("'Tank_ID_Control_CS(Script)' could not load 'Tanks/Bare_Tank' again to rebuild "
                      "the tank. (Varnhold)",
                      LogLevel::Error));
    EXPECT_EQ(a->childCount(), 0);
    EXPECT_EQ(a->tag(), "Finish");
    EXPECT_FALSE(idOf(a)->ReSpawn_Flag);
    engine->frame();
}

TEST_F(TankCore, LinkageMessagesToMissingPartsReachNoOne) {
    Node* a = addTank("A", 1, 0);
    engine->frame();
    // Drops what assembly logged, so the counts below cover the broadcasts alone.
    log->clear();
    for (const MessageId& m : {tank::msg::Turret_Linkage, tank::msg::Complete_Turret, tank::msg::Get_AI,
                               tank::msg::Get_Static_Track, tank::msg::Wheel_Linkage})
        a->broadcast(m, 1);
    EXPECT_EQ(log->count(LogLevel::Warning) + log->count(LogLevel::Error), 0);
}
