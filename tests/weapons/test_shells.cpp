/*
 * Fires shells from a lone muzzle and checks their launch, their flight and what they do on
 * impact. A broadcast of Fire_Linkage reaches the generator, which spawns a root node named after
 * the shell kind; the tests find it by that name and let the engine run until it hits a wall.
 * Damage is read from Recording_Part, whose Breaker receives the energy and decides whether the
 * shell gets through. The energy formula is also tested alone, without an engine.
 */
#include "core/ai_operations.hpp"
#include "core/damage_breaker.hpp"
#include "core/enemy_car_slots.hpp"
#include "platform/core/class_builder.hpp"
#include "platform/input/input.hpp"
#include "platform/physics/physics.hpp"
#include "platform/render/mesh_renderer.hpp"
#include "tests/test_support.hpp"
#include "weapons/bullet_control.hpp"
#include "weapons/bullet_generator.hpp"
#include <gtest/gtest.h>

using namespace eng;
using testing_support::EngineTest;

namespace {
// A part that records the energy it is given and gives way above a threshold.
class Recording_Part : public ComponentOf<Recording_Part>, public Damage_Breaker {
public:
    // Lies between the two AP outcomes tested below: a square hit of about 156250 gets through, a
    // glancing one of about 90000 does not.
    float Durability = 130000;
    std::vector<float> hits;
    static void describe(ClassBuilder<Recording_Part>&) {}
    bool Breaker(float energy) override {
        // Recorded before the verdict, so hits that fail to break the part are counted too.
        hits.push_back(energy);
        return energy > Durability;
    }
};

// An AI that never sees or takes a target, leaving its Bullet_Type as the only thing the generator
// can learn from it.
class HE_AI : public ComponentOf<HE_AI>, public AI_Operations {
public:
    static void describe(ClassBuilder<HE_AI>&) {}
    bool RayCast_Check(Node*, MainBody_Setting_CS*) override { return false; }
    void Set_Target(Node*, MainBody_Setting_CS*) override {}
    void Lost_Target() override {}
};

class Wreck_Counter : public ComponentOf<Wreck_Counter> {
public:
    // Raised by the callback that the hurdle test registers for the car's slot.
    int wrecks = 0;
    static void describe(ClassBuilder<Wreck_Counter>&) {}
};
} // namespace

struct Shells : EngineTest {
    Node* muzzle = nullptr;
    Bullet_Generator_CS* gen = nullptr;
    void SetUp() override {
        EngineTest::SetUp();
        engine->addSubsystem(std::make_unique<PhysicsWorld>());
        Physics::setGravity({0, 0, 0}); // straight flights keep the numbers exact
        muzzle = make("Muzzle");
        muzzle->setPosition({0, 1, 0});
        gen = muzzle->addComponent<Bullet_Generator_CS>();
        // Matches the operated tank, without which the kind switch key is ignored.
        gen->Receive_Current_ID(0);
        engine->frame();
    }
    // Without `body` the box is fixed scenery; with it the box has a mass of 100 and can be pushed
    // by a blast.
    Node* wall(const std::string& name, Vec3 at, Vec3 size, bool body = false) {
        Node* w = make(name);
        w->setPosition(at);
        w->addComponent<BoxCollider>()->setSize(size);
        if (body) w->addComponent<RigidBody>()->setMass(100);
        return w;
    }
    std::vector<Node*> shells() {
        std::vector<Node*> out;
        // rfind from position 0 can match only at the start of the name, which makes it a prefix
        // test.
        for (auto& r : engine->roots())
            if (r->name().rfind("Bullet_", 0) == 0 && !r->going()) out.push_back(r.get());
        return out;
    }
};

TEST_F(Shells, BarrelTypeSelectsWhichSelectorsFire) {
    struct Case {
        int barrelType, selector;
        bool fires;
    };
    // Barrel type 0 answers both selectors, while type 2 answers only its own.
    for (Case c : {Case{2, 1, false}, Case{2, 2, true}, Case{0, 1, true}, Case{0, 2, true}}) {
        gen->Barrel_Type = c.barrelType;
        // Shells from earlier cases are still there, so the difference is checked and not the
        // total.
        size_t before = shells().size();
        muzzle->broadcast("Fire_Linkage", c.selector);
        EXPECT_EQ(shells().size() - before, c.fires ? 1u : 0u) << c.barrelType << "/" << c.selector;
    }
}

TEST_F(Shells, DefaultApShellLeavesAheadAtMuzzleSpeedAndExpires) {
    muzzle->broadcast("Fire_Linkage", 1);
    ASSERT_EQ(shells().size(), 1u);
    Node* shell = shells()[0];
    EXPECT_EQ(shell->name(), "Bullet_AP");
    EXPECT_NEAR(shell->position().z, 0.5f, 1e-4f);
    EXPECT_NEAR(shell->getComponent<RigidBody>()->velocity().z, 250, 1e-3f);
    EXPECT_TRUE(shell->getComponent<BoxCollider>()->isTrigger());
    // A Ref turns false once its node is destroyed, where the raw pointer would dangle.
    Ref<Node> ref = shell;
    // The two checks, at 4.9 and 5.1 seconds, bracket a lifetime of five seconds.
    engine->runSeconds(4.9f);
    EXPECT_TRUE(ref);
    engine->runSeconds(0.2f);
    EXPECT_FALSE(ref);
}

TEST_F(Shells, ShellWithoutAMeshGetsAStandInBoxToCollideWith) {
    struct Case {
        int kind;
        MeshPtr mesh;
        Vec3 meshSize;
    };
    const Vec3 colliderScale{2, 1, 1.5f};
    gen->BoxCollider_Scale = gen->BoxCollider_Scale_HE = colliderScale;
    for (const Case& c : {Case{0, nullptr, {0.12f, 0.12f, 0.45f}}, Case{1, nullptr, {0.12f, 0.12f, 0.45f}},
                          Case{0, Mesh::box({0.2f, 0.2f, 1}), {0.2f, 0.2f, 1}}}) {
        gen->Bullet_Type = c.kind;
        gen->Bullet_Mesh = gen->Bullet_Mesh_HE = c.mesh;
        muzzle->broadcast("Fire_Linkage", 1);
        Node* shell = shells().back();
        ASSERT_NE(shell->getComponent<MeshRenderer>()->mesh(), nullptr);
        const Vec3 size = Vec3::scale(c.meshSize, colliderScale);
        auto* box = shell->getComponent<BoxCollider>();
        EXPECT_LT(Vec3::distance(box->size(), size), 1e-5f) << c.kind;
        // The box grows forwards only, its rear staying level with the mesh's. A mesh length of
        // 0.45 scaled by 1.5 gives 0.675, so the centre moves ahead by 0.1125 and the rear face
        // stays at -0.225.
        EXPECT_NEAR(box->center().z, (size.z - c.meshSize.z) * 0.5f, 1e-5f);
        EXPECT_NE(shell->getComponent<Bullet_Control_CS>(), nullptr);
        DestroyNow(shell);
    }
}

TEST_F(Shells, KindSwitchOnlyOnTheOperatedTankAndFromTheAi) {
    gen->Receive_Current_ID(5); // another tank is operated
    engine->input().keyEvent(keyFromName("v"), true);
    engine->frame();
    EXPECT_EQ(gen->Bullet_Type, 0);
    // The key must come up for a frame, so that the next press counts as a new one.
    engine->input().keyEvent(keyFromName("v"), false);
    engine->frame();
    gen->Receive_Current_ID(0);
    engine->input().keyEvent(keyFromName("v"), true);
    engine->frame();
    EXPECT_EQ(gen->Bullet_Type, 1);

    auto* ai = make("AI")->addComponent<HE_AI>();
    ai->Bullet_Type = 1;
    // Set back to AP, so the 1 that follows can only have come from the AI.
    gen->Bullet_Type = 0;
    gen->Get_AI(ai);
    EXPECT_EQ(gen->Bullet_Type, 1);
    muzzle->broadcast("Fire_Linkage", 1);
    EXPECT_EQ(shells().at(0)->name(), "Bullet_HE");
}

TEST(ShellEnergy, SquareHitsCarryFullEnergyGlancingOnesLittle) {
    // Half of 5 x 250 squared is 156250, carried in full at 180 degrees, which is head-on. The
    // share falls with the root of (angle - 90) / 90: at 120 degrees it is 0.577, about 90200, and
    // at 91 degrees about 0.105, or 16500.
    EXPECT_FLOAT_EQ(Bullet_Control_CS::AP_Energy(5, 250, 180), 156250);
    EXPECT_NEAR(Bullet_Control_CS::AP_Energy(5, 250, 120), 156250 * std::sqrt(30.0f / 90.0f), 1);
    EXPECT_LT(Bullet_Control_CS::AP_Energy(5, 250, 120), 100000);
    EXPECT_NEAR(Bullet_Control_CS::AP_Energy(5, 250, 91), 0, 20000);
}

TEST_F(Shells, ApShellHitsAThinWallAtFullSpeedAndPenetrates) {
    // In 0.02 seconds the shell covers 5 units, a hundred times this plate's thickness, so
    // comparing positions step by step would miss it.
    Node* plate = wall("Plate", {0, 1, 30}, {4, 4, 0.05f});
    auto* part = plate->addComponent<Recording_Part>();
    muzzle->broadcast("Fire_Linkage", 1);
    Ref<Node> shell = shells()[0];
    engine->runSeconds(0.3f);
    ASSERT_EQ(part->hits.size(), 1u);
    EXPECT_NEAR(part->hits[0], 156250, 2000); // drag took a little of the speed
    EXPECT_FALSE(shell);                      // penetration removes the shell
}

TEST_F(Shells, GlancingApHitDoesNotPenetrateAndTheShellLingers) {
    Node* plate = wall("Plate", {0, 1, 30}, {4, 4, 0.2f});
    // Turned by 60 degrees, the plate is met at 180 - 60 = 120 degrees, the glancing case of the
    // energy formula.
    plate->setRotation(Quat::euler(0, 60, 0)); // 60 degrees off square
    auto* part = plate->addComponent<Recording_Part>();
    muzzle->broadcast("Fire_Linkage", 1);
    Ref<Node> shell = shells()[0];
    engine->runSeconds(0.3f);
    ASSERT_EQ(part->hits.size(), 1u);
    EXPECT_LT(part->hits[0], 100000);
    EXPECT_TRUE(shell);
    // The node stays in the scene, but the shell is spent.
    EXPECT_FALSE(shell->getComponent<Bullet_Control_CS>()->Live_Flag);
}

TEST_F(Shells, HeBlastSkipsScreenedPartsAndHitsDirectTargetsTwice) {
    gen->Bullet_Type = 1;
    gen->Bullet_Force_HE = 100;
    Node* target = wall("Target", {0, 1, 20}, {2, 2, 2}, true);
    auto* direct = target->addComponent<Recording_Part>();
    Node* open = wall("Open", {5, 1, 18}, {1, 1, 1}, true);
    auto* openPart = open->addComponent<Recording_Part>();
    // Smaller than the target and straight behind it, so the target screens it completely from a
    // blast at the front face.
    Node* hidden = wall("Hidden", {0, 1, 25}, {1, 1, 1}, true); // behind the target
    auto* hiddenPart = hidden->addComponent<Recording_Part>();
    muzzle->broadcast("Fire_Linkage", 1);
    engine->runSeconds(1.0f);
    ASSERT_EQ(direct->hits.size(), 2u);
    // The first hit is the contact itself at full energy; the second comes from the blast, which
    // weakens with distance, hence the looser bound.
    EXPECT_FLOAT_EQ(direct->hits[0], 60000);
    EXPECT_GT(direct->hits[1], 60000 * 0.8f);
    EXPECT_EQ(openPart->hits.size(), 1u);
    EXPECT_TRUE(hiddenPart->hits.empty());
    EXPECT_GT(open->getComponent<RigidBody>()->velocity().magnitude(), 0.0f);
    EXPECT_TRUE(shells().empty()); // removed radius x 0.01 s after the blast
}

TEST_F(Shells, ApShellThroughAHurdleTriggerWrecksItsCarAndFliesOn) {
    auto* car = make("Car7")->addComponent<Wreck_Counter>();
    // The cast holds because slot 7 is given this very Wreck_Counter, which is what the callback
    // gets back.
    enemy_slots::set(7, car, [](Component& c) { ++static_cast<Wreck_Counter&>(c).wrecks; });
    Node* hurdle = wall("Hurdle", {0, 1, 10}, {3, 3, 3});
    hurdle->getComponent<BoxCollider>()->setIsTrigger(true);
    hurdle->setTag("Hurdle7");
    hurdle->setLayer(2); // hurdles sit on the ignore-rays layer: shells meet them only as triggers
    hurdle->addComponent<RigidBody>()->setIsKinematic(true);
    muzzle->broadcast("Fire_Linkage", 1);
    Ref<Node> shell = shells()[0];
    engine->runSeconds(0.2f);
    EXPECT_EQ(car->wrecks, 1);
    ASSERT_TRUE(shell);
    EXPECT_TRUE(shell->getComponent<Bullet_Control_CS>()->Live_Flag);
    // The hurdle ends at 11.5, so a shell beyond 20 has passed through without being stopped.
    EXPECT_GT(shell->position().z, 20);
    // Slots end at 21. A higher number, or one written with a leading zero, gives 0, meaning no
    // slot.
    EXPECT_EQ(enemy_slots::slotOfHurdleTag("Hurdle21"), 21);
    EXPECT_EQ(enemy_slots::slotOfHurdleTag("Hurdle22"), 0);
    EXPECT_EQ(enemy_slots::slotOfHurdleTag("Hurdle07"), 0);
}
