/*
 * Hits tank parts hard enough to jam or break them and checks what comes off, which messages go
 * out and in which order. The fixtures build small tanks by hand around a kinematic hull, adding a
 * turret, a physical track or a static track, and probes write the messages they hear into one
 * shared list. The larger fixtures announce the main body and run a frame during setup, because
 * parts find their neighbours during assembly. A break shows its flags and messages at once, while
 * many components and nodes disappear in the next frame, so tests check before and after a frame.
 * The last test instead walks tanks made by the real builders.
 */
#include "content/effects.hpp"
#include "content/medium_tank.hpp"
#include "core/main_body_setting.hpp"
#include "core/stabilizer.hpp"
#include "core/tank_id_control.hpp"
#include "core/tank_messages.hpp"
#include "damage/damage_control.hpp"
#include "damage/wreck_obstacle.hpp"
#include "drive/create_roadwheel.hpp"
#include "drive/create_trackbelt.hpp"
#include "drive/drive_wheel.hpp"
#include "drive/track_damage_hook.hpp"
#include "platform/core/class_builder.hpp"
#include "platform/core/templates.hpp"
#include "platform/math/mathf.hpp"
#include "platform/physics/physics.hpp"
#include "tests/test_support.hpp"
#include "weapons/bullet_generator.hpp"
#include "weapons/cannon_fire.hpp"
#include "weapons/turret_finishing.hpp"
#include "weapons/turret_horizontal.hpp"
#include <algorithm>
#include <gtest/gtest.h>
#include <string>
#include <vector>

using namespace eng;
using testing_support::EngineTest;

namespace {

// Notes every tear-down message reaching its node as "node:message[:side]", in one shared order.
class Message_Probe : public ComponentOf<Message_Probe> {
public:
    // Shared by the probes on different nodes, so the order between nodes can be compared. It
    // outlives a test, which is why SetUp clears it.
    static inline std::vector<std::string> heard;

    static void describe(ClassBuilder<Message_Probe>& c) {
        using P = Message_Probe;
        // A message is noted only if its name is registered here, so an empty list speaks for
        // these eleven messages and no others.
        c.message<&P::Turret_Broken>("Turret_Broken")
            .message<&P::Reduce_Turret_Number>("Reduce_Turret_Number")
            .message<&P::Turret_Linkage>("Turret_Linkage")
            .message<&P::MainBody_Linkage>("MainBody_Linkage")
            .message<&P::Wheel_Linkage>("Wheel_Linkage")
            .message<&P::Track_Linkage>("Track_Linkage")
            .message<&P::SubJoint_Linkage>("SubJoint_Linkage")
            .message<&P::Interpolation_Linkage>("Interpolation_Linkage")
            .message<&P::Wheel_Linkage_for_StaticTrack>("Wheel_Linkage_for_StaticTrack")
            .message<&P::StaticTrack_Linkage>("StaticTrack_Linkage")
            .message<&P::Destroy_StaticTrack_Collider>("Destroy_StaticTrack_Collider");
    }
    void note(const std::string& what) { heard.push_back(node().name() + ":" + what); }
    // Adds the side at the end, so Wheel_Linkage for side 1 on the hull reads
    // "MainBody:Wheel_Linkage:1".
    void note(const std::string& what, int side) { note(what + ":" + std::to_string(side)); }
    void Turret_Broken() { note("Turret_Broken"); }
    void Reduce_Turret_Number() { note("Reduce_Turret_Number"); }
    void Turret_Linkage() { note("Turret_Linkage"); }
    void MainBody_Linkage() { note("MainBody_Linkage"); }
    void Wheel_Linkage(int s) { note("Wheel_Linkage", s); }
    void Track_Linkage(int s) { note("Track_Linkage", s); }
    void SubJoint_Linkage(int s) { note("SubJoint_Linkage", s); }
    void Interpolation_Linkage(int s) { note("Interpolation_Linkage", s); }
    void Wheel_Linkage_for_StaticTrack(int s) { note("Wheel_Linkage_for_StaticTrack", s); }
    void StaticTrack_Linkage() { note("StaticTrack_Linkage"); }
    void Destroy_StaticTrack_Collider(int s) { note("Destroy_StaticTrack_Collider", s); }
};

// Gives the first occurrence, or -1 when the entry was not heard. As -1 sorts ahead of real
// positions, a greater-than check also proves the entry is there, while a less-than check alone
// does not.
int heardIndex(const std::string& entry) {
    auto it = std::find(Message_Probe::heard.begin(), Message_Probe::heard.end(), entry);
    return it == Message_Probe::heard.end() ? -1 : static_cast<int>(it - Message_Probe::heard.begin());
}

// What the probe on one node heard, in order, without the node's name.
std::vector<std::string> heardAt(const std::string& nodeName) {
    // The colon belongs to the match, so asking for "TrackBelt_L_1" does not pick up a node called
    // "TrackBelt_L_10". Only the node's name is cut off; a side at the end remains.
    std::vector<std::string> out;
    for (const std::string& h : Message_Probe::heard)
        if (h.rfind(nodeName + ":", 0) == 0) out.push_back(h.substr(nodeName.size() + 1));
    return out;
}

// A kinematic hull with its damage part and a turned parent for running gear, in a world without
// gravity. Parts therefore stay where they are put until a test turns gravity on or breaks them.
// Wheels are not part of the setup and are added with wheel().
struct DamageTest : EngineTest {
    Node* root = nullptr;
    Node* body = nullptr;
    Node* gear = nullptr; // a running-gear parent: turned 90 degrees about z, local y > 0 is the left side
    Damage_Control_CS* bodyDamage = nullptr;

    void SetUp() override {
        EngineTest::SetUp();
        Message_Probe::heard.clear();
        engine->addSubsystem(std::make_unique<PhysicsWorld>());
        Physics::setGravity({0, 0, 0});
        root = make("Tank");
        body = make("MainBody", root);
        body->setLocalPosition({0, 1, 0});
        auto* rb = body->addComponent<RigidBody>();
        rb->setMass(1000);
        // The hull must not react to hits or to the joints fastened to it, so that a part's
        // movement can be told apart from the hull's.
        rb->setIsKinematic(true);
        body->addComponent<BoxCollider>()->setSize({3, 1, 6});
        body->addComponent<Message_Probe>(); // ahead of the damage part: it notes a message before the
                                             // cascade
        bodyDamage = body->addComponent<Damage_Control_CS>();
        bodyDamage->Type = Damage_Control_CS::kMainBody;
        gear = make("Gear", body);
        gear->setLocalPosition({0, -0.6f, 0});
        // The quarter turn maps local y to the hull's negative x and local x to its y. A wheel at
        // local y 2 thus sits 2 to the left, and a track piece at local x -1.5 hangs 1.5 below
        // this node.
        gear->setLocalEulerAngles({0, 0, 90});
    }

    // A road wheel with everything a break or a linkage takes away, on side 0 (left) or 1 (right).
    Node* wheel(const std::string& name, int side, Node* parent = nullptr) {
        Node* w = make(name, parent ? parent : gear);
        // The sign of local y has to agree with side, as it is what puts the wheel on the left or
        // the right of the hull.
        w->setLocalPosition({0, side == 0 ? 2.0f : -2.0f, 1.5f});
        w->addComponent<RigidBody>()->setMass(30);
        w->addComponent<SphereCollider>()->setRadius(0.3f);
        // The wheel rolls on its sphere, and the rim's mesh waits disabled. A break swaps them, so
        // the tests look for the mesh enabled and the sphere removed.
        auto* rim = w->addComponent<MeshCollider>();
        rim->setConvex(true);
        // Four corners and four triangles make a closed tetrahedron, enough for a convex collider.
        rim->setMesh({{-0.3f, -0.3f, -0.1f}, {0.3f, -0.3f, -0.1f}, {0, 0.3f, -0.1f}, {0, 0, 0.1f}},
                     {0, 1, 2, 0, 1, 3, 1, 2, 3, 0, 2, 3});
        rim->setEnabled(false);
        w->addComponent<HingeJoint>()->setConnectedBody(body->getComponent<RigidBody>());
        w->addComponent<Drive_Wheel_CS>();
        w->addComponent<Stabilizer_CS>();
        auto* d = w->addComponent<Damage_Control_CS>();
        d->Type = Damage_Control_CS::kRoadWheel;
        d->Direction = side;
        return w;
    }

    Damage_Control_CS* damageOf(Node* n) { return n->getComponent<Damage_Control_CS>(); }
    // Starts at the root so that the hull and the parts below it hear it. Parts added after this
    // call would miss the announcement, so it comes last in the setups that use it.
    void announceBody() { root->broadcast(tank::msg::Get_MainBody_Object, body); }
};

// ---------- turret, cannon, barrel and main body ----------

struct TurretDamage : DamageTest {
    Node* turretRoot = nullptr;
    Node* turretBase = nullptr;
    Node* turretPart = nullptr;
    Node* turretArmour = nullptr;
    Node* cannonBase = nullptr;
    Node* cannonPart = nullptr;
    Node* barrelPart = nullptr;
    Node* bodyArmour = nullptr;
    Node* wheelL = nullptr;
    Node* wheelR = nullptr;
    Turret_Horizontal_CS* traverse = nullptr;
    Cannon_Fire_CS* cannon = nullptr;
    // The fixture owns this template, as the damage part is given just a plain pointer to it. It
    // must outlive the hits that copy it.
    std::shared_ptr<Node> smokeTemplate = Node::make("Wreck_Smoke");
    Node* jamTemplate = nullptr;

    // The type is set right after the part is created and before the first frame, so assembly
    // already sees which kind of part it is.
    Damage_Control_CS* part(Node* at, int type) {
        auto* d = at->addComponent<Damage_Control_CS>();
        d->Type = type;
        return d;
    }

    void SetUp() override {
        DamageTest::SetUp();
        // Registers the effect templates, which has to happen before the smoke is loaded by name
        // on the next line.
        content::registerEffects(engine->templates());
        jamTemplate = Templates::load(content::effects::kTroubleSmoke);
        turretRoot = make("Turret", body);
        turretRoot->setLocalPosition({0, 1, 0});
        turretRoot->addComponent<Turret_Finishing_CS>();
        turretBase = make("Turret_Base", turretRoot);
        turretBase->setLocalPosition({0, 0.7f, 0});
        traverse = turretBase->addComponent<Turret_Horizontal_CS>();
        // Sits below the turret base, so it hears what is broadcast from the base downwards, which
        // the probe on the hull does not.
        make("TurretProbe", turretBase)->addComponent<Message_Probe>();
        turretPart = make("Turret_Part", turretBase);
        turretPart->addComponent<BoxCollider>()->setSize({2, 0.6f, 2.5f});
        auto* t = part(turretPart, Damage_Control_CS::kTurret);
        t->Damage_Effect_Object = smokeTemplate.get();
        t->Trouble_Effect_Object = jamTemplate;
        turretArmour = make("Turret_Armour", turretPart);
        part(turretArmour, Damage_Control_CS::kArmour);
        cannonBase = make("Cannon_Base", turretRoot);
        cannonBase->setLocalPosition({0, 0.8f, 1});
        cannon = cannonBase->addComponent<Cannon_Fire_CS>();
        cannonPart = make("Cannon_Part", cannonBase);
        part(cannonPart, Damage_Control_CS::kCannon)->Trouble_Effect_Object = jamTemplate;
        // The barrel base stands beside the cannon base, not under it, so a barrel part cannot
        // reach the cannon by simply going up through its parents.
        Node* barrelBase = make("Barrel_Base", turretRoot);
        barrelBase->setLocalPosition({0, 0.8f, 2});
        barrelPart = make("Barrel_Part", barrelBase);
        part(barrelPart, Damage_Control_CS::kBarrel);
        // Armour on the hull, outside the turret, to be compared with the turret's own armour when
        // the turret is lost.
        bodyArmour = make("Body_Armour", body);
        part(bodyArmour, Damage_Control_CS::kArmour);
        wheelL = wheel("RoadWheel_L_1", 0);
        wheelR = wheel("RoadWheel_R_1", 1);
        announceBody();
        engine->frame(); // assembly: Complete_Turret reaches the turret, cannon and barrel parts
    }
};

TEST_F(TurretDamage, PenetratedTurretComesOffAndSilencesItsGuns) {
    bodyDamage->Turret_Number = 2; // the tank survives losing this turret
    Damage_Control_CS* turret = damageOf(turretPart);
    ASSERT_EQ(turret->Parent_Transform.get(), turretBase);
    // One below the lower threshold does nothing, so the messages counted further down come from
    // the full hit alone.
    EXPECT_FALSE(turret->Breaker(turret->Sub_Durability - 1));
    const Vec3 basePosition = turretBase->position();

    EXPECT_TRUE(turret->Breaker(turret->Durability));
    // The hull is told to lower its count before the turret's own parts hear of the loss. With 2
    // turrets the count drops to 1 and the tank lives on.
    EXPECT_EQ(Message_Probe::heard,
              (std::vector<std::string>{"MainBody:Reduce_Turret_Number", "TurretProbe:Turret_Linkage"}));
    EXPECT_EQ(bodyDamage->Turret_Number, 1);
    EXPECT_TRUE(bodyDamage->Live_Flag);
    // The wreck smoke stands where the turret stood, on the hull.
    Node* smoke = body->find("Wreck_Smoke");
    ASSERT_NE(smoke, nullptr);
    EXPECT_LT(Vec3::distance(smoke->position(), basePosition), 1e-4f);
    auto* free = turretBase->getComponent<RigidBody>();
    ASSERT_NE(free, nullptr);
    EXPECT_FLOAT_EQ(free->mass(), 200);

    // The parts are removed in the coming frame, after which plain pointers to them could not be
    // used. The Refs are taken while the parts still exist and turn empty with them.
    Ref<Turret_Horizontal_CS> traverseRef = traverse;
    Ref<Cannon_Fire_CS> cannonRef = cannon;
    Ref<Damage_Control_CS> cannonPartRef = damageOf(cannonPart), barrelPartRef = damageOf(barrelPart);
    Ref<Damage_Control_CS> turretRef = turret;
    Ref<Node> armourRef = turretArmour, bodyArmourRef = bodyArmour;
    engine->frame();
    EXPECT_FALSE(traverseRef);
    EXPECT_FALSE(cannonRef);
    EXPECT_FALSE(cannonPartRef);
    EXPECT_FALSE(barrelPartRef);
    EXPECT_FALSE(turretRef);
    EXPECT_FALSE(armourRef);
    EXPECT_TRUE(bodyArmourRef); // the hull's armour is not the turret's

    // A free body of its own: it falls while the (kinematic) hull stays.
    Physics::setGravity({0, -9.81f, 0});
    // A free fall of 0.25 s covers about 0.31 m, well over the 0.1 asked for. The turret's box
    // starts at 2.4 and the hull's top is at 1.5, so nothing stops the fall in that time.
    engine->runSeconds(0.25f);
    EXPECT_LT(turretBase->position().y, basePosition.y - 0.1f);
    EXPECT_FLOAT_EQ(body->position().y, 1);
}

// The muzzle is level with the turret's centre at 2.7, above the hull's top at 1.5, so the shell
// meets the turret first. At 250 it needs about 0.12 s for the distance, well within the 0.3 s
// that are run.
TEST_F(TurretDamage, ApShellAboveDurabilityTakesTheTurretOff) {
    bodyDamage->Turret_Number = 2;
    Node* muzzle = make("Muzzle");
    muzzle->setPosition({0, turretPart->position().y, -30});
    auto* gen = muzzle->addComponent<Bullet_Generator_CS>();
    gen->Receive_Current_ID(0);
    engine->frame();
    muzzle->broadcast(tank::msg::Fire_Linkage, 1); // 5 kg at 250: 156 250 against 130 000
    engine->runSeconds(0.3f);
    EXPECT_NE(turretBase->getComponent<RigidBody>(), nullptr);
    EXPECT_EQ(heardAt("TurretProbe"), (std::vector<std::string>{"Turret_Linkage"}));
}

// The parameter picks the part that is hit: false for the cannon, true for the barrel. Both must
// lead to the same result.
struct GunPartDamage : TurretDamage, ::testing::WithParamInterface<bool> {};

TEST_P(GunPartDamage, PenetrationBreaksTheWholeTurretAndWithItTheTank) {
    // Puts the component on the root that answers the tank's destruction by setting the Finish
    // tag.
    root->addComponent<Tank_ID_Control_CS>();
    engine->frame();
    Node* gun = GetParam() ? barrelPart : cannonPart;
    Damage_Control_CS* d = damageOf(gun);
    EXPECT_EQ(d->Parent_Transform.get(), cannonBase); // a barrel looks through its barrel base
    EXPECT_EQ(d->Cannon_Fire_Script.get(), cannon);
    EXPECT_TRUE(d->Breaker(d->Durability));
    EXPECT_FALSE(damageOf(turretPart)->Live_Flag);
    EXPECT_FALSE(bodyDamage->Live_Flag); // one turret: its loss ends the tank
    EXPECT_EQ(root->tag(), "Finish");
    // The chain starts at the turret here, so Reduce_Turret_Number comes first. It takes the count
    // from 1 to 0, which breaks the hull, and the hull then sends the other four. The turret is
    // already dead when Turret_Broken arrives, so the count is not reduced twice.
    EXPECT_EQ(heardAt("MainBody"),
              (std::vector<std::string>{"Reduce_Turret_Number", "Turret_Broken", "Wheel_Linkage:0",
                                        "Wheel_Linkage:1", "MainBody_Linkage"}));
}

INSTANTIATE_TEST_SUITE_P(CannonAndBarrel, GunPartDamage, ::testing::Values(false, true));

// The chain starts at the hull here, so Turret_Broken comes ahead of Reduce_Turret_Number, the
// reverse of the order after a gun is hit. The hull is already dead when the reduction reaches it,
// which leaves the count at 1 and keeps the cascade from starting again.
TEST_F(TurretDamage, MainBodyCascadeRunsInOrderAndCountsTheTurretOnce) {
    // With this flag set, the wreck gets the obstacle component that is looked for below.
    bodyDamage->Carving_Flag = true;
    Ref<Node> bodyArmourRef = bodyArmour;
    EXPECT_TRUE(bodyDamage->Breaker(bodyDamage->Durability));
    EXPECT_EQ(heardAt("MainBody"),
              (std::vector<std::string>{"Turret_Broken", "Reduce_Turret_Number", "Wheel_Linkage:0",
                                        "Wheel_Linkage:1", "MainBody_Linkage"}));
    // The turret broken by Turret_Broken tears down before the wheels lock; its count reaches a dead body.
    EXPECT_LT(heardIndex("TurretProbe:Turret_Linkage"), heardIndex("MainBody:Wheel_Linkage:0"));
    EXPECT_GT(heardIndex("TurretProbe:Turret_Linkage"), heardIndex("MainBody:Reduce_Turret_Number"));
    EXPECT_EQ(bodyDamage->Turret_Number, 1);
    EXPECT_NE(turretBase->getComponent<RigidBody>(), nullptr);
    EXPECT_NE(body->getComponent<Wreck_Obstacle_CS>(), nullptr);
    // The wheels are locked at once by infinite angular drag, not by frozen axes. Their drive and
    // stabilizer parts are still due to go in the next frame.
    for (Node* w : {wheelL, wheelR}) {
        auto* rb = w->getComponent<RigidBody>();
        EXPECT_EQ(rb->angularDrag(), mathf::kInfinity) << w->name();
        EXPECT_EQ(rb->constraints(), kFreezeNone) << w->name();
    }
    engine->frame();
    EXPECT_FALSE(bodyArmourRef);
    EXPECT_EQ(body->getComponent<Damage_Control_CS>(), nullptr);
    for (Node* w : {wheelL, wheelR}) {
        EXPECT_EQ(w->getComponent<Drive_Wheel_CS>(), nullptr) << w->name();
        EXPECT_EQ(w->getComponent<Stabilizer_CS>(), nullptr) << w->name();
    }
}

// The threshold is inclusive: a hit of Durability - 1 is held, and a hit of exactly Durability
// goes through. It then breaks the hull, the armour's parent, whatever the hull's own durability
// is, and the armour node goes a frame later.
TEST_F(TurretDamage, ArmourPassesItsPenetrationToThePartItCovers) {
    Ref<Node> armour = bodyArmour;
    EXPECT_FALSE(damageOf(bodyArmour)->Breaker(damageOf(bodyArmour)->Durability - 1));
    EXPECT_TRUE(bodyDamage->Live_Flag);
    EXPECT_TRUE(damageOf(bodyArmour)->Breaker(damageOf(bodyArmour)->Durability));
    EXPECT_FALSE(bodyDamage->Live_Flag);
    engine->frame();
    EXPECT_FALSE(armour);
}

TEST_F(TurretDamage, TurretCountAndChildTurrets) {
    bodyDamage->Turret_Number = 2;
    turretBase->broadcast(tank::msg::Child_Turret); // this turret now stands on another one
    EXPECT_TRUE(damageOf(turretPart)->Child_Turret_Flag);
    // Calls the break directly, without a damage value. The flag set by Child_Turret keeps the
    // hull from being told, so the count stays at 2 and the hull's probe hears nothing.
    damageOf(turretPart)->Penetration();
    EXPECT_EQ(bodyDamage->Turret_Number, 2); // child turrets do not count
    EXPECT_TRUE(heardAt("MainBody").empty());

    // Sent to the hull's node alone, twice: the first takes the count from 2 to 1, and the second
    // to 0, which starts the hull's own cascade.
    body->send(tank::msg::Reduce_Turret_Number);
    EXPECT_EQ(bodyDamage->Turret_Number, 1);
    EXPECT_TRUE(bodyDamage->Live_Flag);
    body->send(tank::msg::Reduce_Turret_Number);
    EXPECT_FALSE(bodyDamage->Live_Flag);
    EXPECT_EQ(heardAt("MainBody").back(), "MainBody_Linkage");
}

TEST_F(TurretDamage, SubDurabilityJamsOnceWithASmokeThatLastsTheJam) {
    // The flag is held by pointer because it lives in the traverse for the turret and in the gun
    // for the cannon, and one loop checks both.
    struct Case {
        Node* Damage_Part;
        bool* Trouble_Flag;
        Node* Effect_Parent;
    };
    Damage_Control_CS* t = damageOf(turretPart);
    EXPECT_FALSE(t->Breaker(t->Sub_Durability - 1));
    EXPECT_FALSE(traverse->Trouble_Flag);
    for (Case c : {Case{turretPart, &traverse->Trouble_Flag, turretBase},
                   Case{cannonPart, &cannon->Trouble_Flag, cannonBase}}) {
        Damage_Control_CS* d = damageOf(c.Damage_Part);
        // Sub_Durability itself is enough to jam, and Breaker still returns false because the part
        // is not broken. The second hit, at Durability - 1, is the hardest one that leaves the
        // part alive.
        EXPECT_FALSE(d->Breaker(d->Sub_Durability)) << c.Damage_Part->name();
        // A second hit during the jam neither extends it nor makes a second smoke.
        EXPECT_FALSE(d->Breaker(d->Durability - 1)) << c.Damage_Part->name();
        EXPECT_TRUE(*c.Trouble_Flag) << c.Damage_Part->name();
        EXPECT_TRUE(d->Live_Flag) << c.Damage_Part->name();
        // Counts the copies of the smoke by name under the node that should carry them, so a
        // second one would be noticed.
        int smokes = 0;
        for (const auto& ch : c.Effect_Parent->children())
            smokes += ch->name() == jamTemplate->name();
        EXPECT_EQ(smokes, 1) << c.Damage_Part->name();
    }
    // The jam is still on after 19.5 s and over after 20.1 s, and the smoke must be gone by then
    // too.
    engine->runSeconds(19.5f);
    EXPECT_TRUE(traverse->Trouble_Flag);
    EXPECT_NE(turretBase->find(jamTemplate->name()), nullptr); // the smoke loops on while the jam lasts
    engine->runSeconds(0.6f);
    EXPECT_FALSE(traverse->Trouble_Flag);
    EXPECT_FALSE(cannon->Trouble_Flag);
    EXPECT_EQ(turretBase->find(jamTemplate->name()), nullptr);
    EXPECT_EQ(cannonBase->find(jamTemplate->name()), nullptr);
}

// A joint torn by the simulation sets off the same steps as a broken track. The cannon part hears
// four messages, but the probe below the turret base hears only the wheel step, as that one alone
// spreads through the whole turret. The hull's probe stays silent.
TEST_F(TurretDamage, CannonJointGivingWayRunsTheTrackStepInsideTheTurretOnly) {
    Physics::setGravity({0, -9.81f, 0});
    cannonPart->addComponent<Message_Probe>();
    // Fifty kilograms under gravity weigh about 490 N, far more than the break force of 1, so the
    // hinge cannot hold.
    cannonPart->addComponent<RigidBody>()->setMass(50);
    cannonPart->addComponent<HingeJoint>()->setBreakForce(1); // held by the world; its first step tears it
    for (int i = 0; i < 5 && heardAt("Cannon_Part").empty(); ++i)
        engine->frame();
    EXPECT_EQ(cannonPart->getComponent<HingeJoint>(), nullptr);
    EXPECT_EQ(heardAt("Cannon_Part"),
              (std::vector<std::string>{"Track_Linkage:0", "SubJoint_Linkage:0", "Interpolation_Linkage:0",
                                        "Wheel_Linkage:0"}));
    EXPECT_EQ(heardAt("TurretProbe"), (std::vector<std::string>{"Wheel_Linkage:0"}));
    // Nothing outside the turret hears it: the wheels drive on and the tank is whole.
    EXPECT_NE(wheelL->getComponent<Drive_Wheel_CS>(), nullptr);
    EXPECT_TRUE(heardAt("MainBody").empty());
    EXPECT_TRUE(damageOf(cannonPart)->Live_Flag);
    EXPECT_TRUE(bodyDamage->Live_Flag);
}

// ---------- road wheels ----------

TEST_F(DamageTest, ShotOffWheelFallsFreeOnItsRimAndGoesLater) {
    // The wheel leaves its parent and stays in the world as a free body, with the rim's mesh in
    // place of the sphere and an ordinary angular drag, so it can roll. It is still there after
    // 19.5 s and gone a second later.
    Node* w = wheel("RoadWheel_L_1", 0);
    engine->frame();
    Ref<Node> wheelRef = w;
    EXPECT_TRUE(damageOf(w)->Breaker(damageOf(w)->Durability));
    engine->frame();
    EXPECT_EQ(w->parent(), nullptr);
    EXPECT_EQ(w->layer(), 0);
    EXPECT_EQ(w->getComponent<HingeJoint>(), nullptr);
    EXPECT_EQ(w->getComponent<Drive_Wheel_CS>(), nullptr);
    EXPECT_EQ(w->getComponent<Stabilizer_CS>(), nullptr);
    EXPECT_EQ(w->getComponent<SphereCollider>(), nullptr);
    EXPECT_TRUE(w->getComponent<MeshCollider>()->enabled());
    EXPECT_FLOAT_EQ(w->getComponent<RigidBody>()->angularDrag(), 0.05f);
    engine->runSeconds(19.5f);
    EXPECT_TRUE(wheelRef);
    engine->runSeconds(1);
    EXPECT_FALSE(wheelRef);
}

// ---------- physical track ----------

struct TrackDamage : DamageTest {
    // Enough pieces for a closed loop on each side in which a piece has two different neighbours.
    static constexpr int kPieces = 4;
    Node* track = nullptr;
    std::vector<Node*> left, right;
    // The left one is destroyed during the tests, so both are held by Refs that can be checked
    // afterwards.
    Ref<Node> subJointL, subJointR; // removed with their side
    Node* wheelL = nullptr;
    Node* wheelR = nullptr;

    void SetUp() override {
        DamageTest::SetUp();
        track = make("Track", body); // a running-gear parent: the pieces' grandparent is the main body
        // Takes over the place and turn of the gear node, so that local y tells left from right
        // for the pieces as it does for the wheels.
        track->setLocalPosition(gear->localPosition());
        track->setLocalRotation(gear->localRotation());
        make("TrackProbe", track)->addComponent<Message_Probe>();
        for (int side = 0; side < 2; ++side) {
            auto& pieces = side == 0 ? left : right;
            for (int n = 1; n <= kPieces; ++n) {
                Node* p =
                    make(std::string("TrackBelt_") + (side == 0 ? "L_" : "R_") + std::to_string(n), track);
                // With the parent's quarter turn, the piece lies 1.5 below the track node and 1.4
                // to its side, and the pieces follow one another at steps of 0.5 along z.
                p->setLocalPosition({-1.5f, side == 0 ? 1.4f : -1.4f, n * 0.5f});
                p->addComponent<RigidBody>()->setMass(30);
                p->addComponent<BoxCollider>()->setSize({0.3f, 0.3f, 0.3f});
                p->addComponent<Stabilizer_CS>()->Track_Flag = true;
                // No side is passed in: it follows from where the piece sits, which is why the
                // position is set first.
                attachTrackDamage(*p, Damage_Control_CS::kTrackPiece);
                pieces.push_back(p);
            }
            // A second loop, because a hinge needs the body of the next piece, which must already
            // exist. The remainder closes the belt: with 4 pieces, index 3 connects back to index
            // 0.
            for (int i = 0; i < kPieces; ++i) {
                auto* h = pieces[i]->addComponent<HingeJoint>();
                // Half of the 0.5 step, so the hinge lies midway between two neighbouring pieces.
                h->setAnchor({0, 0, 0.25f});
                h->setAxis({1, 0, 0});
                h->setConnectedBody(pieces[(i + 1) % kPieces]->getComponent<RigidBody>());
            }
            Node* j = make("SubJoint", pieces[0]);
            attachTrackDamage(*j, Damage_Control_CS::kSubJoint);
            (side == 0 ? subJointL : subJointR) = j;
        }
        wheelL = wheel("RoadWheel_L_1", 0);
        wheelR = wheel("RoadWheel_R_1", 1);
        announceBody();
        engine->frame();
    }

    // The whole left side is released; the right side is untouched.
    void expectLeftSideDropped() {
        // The messages must appear once each. The other left pieces die from the same
        // Track_Linkage, and if they passed it on, the list would be longer. Call this straight
        // after the break, as it reads the left pieces' damage parts before running a frame.
        EXPECT_EQ(heardAt("TrackProbe"),
                  (std::vector<std::string>{"Track_Linkage:0", "SubJoint_Linkage:0",
                                            "Interpolation_Linkage:0", "Wheel_Linkage:0"}));
        for (Node* p : left)
            EXPECT_FALSE(damageOf(p)->Live_Flag) << p->name();
        for (Node* p : right)
            EXPECT_TRUE(damageOf(p)->Live_Flag) << p->name();
        // What belongs to the side goes in this frame: the sub-joint node, the wheel's drive and
        // the pieces' stabilizers. The pieces themselves stay for now.
        engine->frame();
        EXPECT_FALSE(subJointL);
        EXPECT_TRUE(subJointR);
        EXPECT_EQ(wheelL->getComponent<Drive_Wheel_CS>(), nullptr);
        EXPECT_NE(wheelR->getComponent<Drive_Wheel_CS>(), nullptr); // the right side still drives
        for (Node* p : left)
            EXPECT_EQ(p->getComponent<Stabilizer_CS>(), nullptr) << p->name();

        // The left pieces are destroyed before this function ends, so their plain pointers must
        // not be used after the long run. These Refs are taken while the nodes still exist.
        std::vector<Ref<Node>> leftRefs(left.begin(), left.end());
        // By now the left pieces have left the track node and lie free in the world. The right
        // ones still hang under it.
        engine->runSeconds(1.05f);
        for (Node* p : left)
            EXPECT_EQ(p->parent(), nullptr) << p->name();
        for (Node* p : right)
            EXPECT_EQ(p->parent(), track) << p->name();
        // Brings the total to a little over 21 s, by which time the dropped pieces must be
        // destroyed, while the right ones must not even be marked for removal.
        engine->runSeconds(20.2f);
        for (const Ref<Node>& p : leftRefs)
            EXPECT_FALSE(p);
        for (Node* p : right)
            EXPECT_FALSE(p->going()) << p->name();
    }
};

// Left pieces sit at local y 1.4 and get 0, right ones at -1.4 and get 1. A sub-joint has no
// offset of its own, so its side has to come from the piece that carries it.
TEST_F(TrackDamage, HookSidesThePiecesAndSubJointsByTheirPlace) {
    for (Node* p : left)
        EXPECT_EQ(damageOf(p)->Direction, 0) << p->name();
    for (Node* p : right)
        EXPECT_EQ(damageOf(p)->Direction, 1) << p->name();
    EXPECT_EQ(damageOf(subJointL.get())->Direction, 0);
    EXPECT_EQ(damageOf(subJointR.get())->Direction, 1);
}

TEST_F(TrackDamage, ShotPieceDropsItsSideAndLocksItsWheels) {
    Node* hit = left[1];
    EXPECT_TRUE(damageOf(hit)->Breaker(damageOf(hit)->Durability));
    // The piece that was hit loses its own hinge, but the hinge of the piece before it, which is
    // connected to it, remains. The loop opens in one place and the rest still hangs together.
    EXPECT_EQ(hit->getComponent<HingeJoint>(), nullptr);
    EXPECT_NE(left[0]->getComponent<HingeJoint>(), nullptr);
    expectLeftSideDropped();
}

TEST_F(TrackDamage, JointTornBySimulationDropsItsSideLikeAShot) {
    Physics::setGravity({0, -9.81f, 0});
    // The belt hangs from the world by one weak hinge; its first step tears it.
    auto* weak = left[1]->getComponent<HingeJoint>();
    // Without a connected body the hinge is fastened to the world. The four pieces of 30 kg weigh
    // about 1180 N together, against a break force of 1.
    weak->setConnectedBody(nullptr);
    weak->setBreakForce(1);
    // Stops in the frame in which the first message is heard, so the checks that follow start from
    // the same point as after a shot.
    for (int i = 0; i < 5 && heardAt("TrackProbe").empty(); ++i)
        engine->frame();
    EXPECT_EQ(left[1]->getComponent<HingeJoint>(), nullptr);
    expectLeftSideDropped();
}

// The hit counts as penetrating, so Breaker returns true, yet no message goes out and the left
// pieces stay alive. Sub-joints are lost with their side, not the other way round.
TEST_F(TrackDamage, SubJointHitPenetratesButBreaksNothing) {
    Damage_Control_CS* joint = damageOf(subJointL.get());
    EXPECT_TRUE(joint->Breaker(joint->Durability));
    engine->frame();
    EXPECT_TRUE(Message_Probe::heard.empty());
    for (Node* p : left)
        EXPECT_TRUE(damageOf(p)->Live_Flag);
}

// ---------- static track ----------

struct StaticTrackDamage : DamageTest {
    Node* track = nullptr;
    Node* pieceL = nullptr;
    Node* pieceR = nullptr;
    Node* colliderL = nullptr;
    // A second collider on the left, linked to the same piece, shows that a hit on one takes away
    // its whole side.
    Node* colliderL2 = nullptr;
    Node* colliderR = nullptr;
    Node* wheelL = nullptr;
    Node* wheelR = nullptr;

    void SetUp() override {
        DamageTest::SetUp();
        track = make("Static_Track", gear);
        pieceL = make("TrackBelt_L_1", track);
        pieceL->setLocalPosition({-1.5f, 1.4f, 0});
        pieceL->addComponent<Message_Probe>();
        pieceR = make("TrackBelt_R_1", track);
        pieceR->setLocalPosition({-1.5f, -1.4f, 0});
        pieceR->addComponent<Message_Probe>();
        // Puts the collider where its linked piece is, so it gets the same side as that piece. The
        // pieces must therefore be made and placed before this is called.
        auto collider = [&](const std::string& name, Node* linked) {
            Node* c = make(name, track);
            c->setLocalPosition(linked->localPosition());
            c->addComponent<BoxCollider>()->setIsTrigger(true);
            attachTrackDamage(*c, Damage_Control_CS::kStaticTrackCollider, linked);
            return c;
        };
        colliderL = collider("StaticTrack_Collider_L", pieceL);
        colliderL2 = collider("StaticTrack_Collider_L2", pieceL);
        colliderR = collider("StaticTrack_Collider_R", pieceR);
        wheelL = wheel("RoadWheel_L_1", 0);
        wheelR = wheel("RoadWheel_R_1", 1);
        announceBody();
        engine->frame();
    }
};

TEST_F(StaticTrackDamage, BrokenColliderLoosensItsSideOnly) {
    EXPECT_EQ(damageOf(colliderL)->Direction, 0);
    EXPECT_EQ(damageOf(colliderR)->Direction, 1);
    Ref<Node> l1 = colliderL, l2 = colliderL2, r = colliderR;
    EXPECT_TRUE(damageOf(colliderL)->Breaker(damageOf(colliderL)->Durability));
    damageOf(colliderL)->Penetration(); // a second hit before the node has gone tears nothing again
    // The wheel step and the collider removal reach both pieces with side 0, and the receivers
    // decide by that number whether they are meant. StaticTrack_Linkage goes to the linked piece
    // alone, so the right piece does not hear it.
    EXPECT_EQ(heardAt("TrackBelt_L_1"),
              (std::vector<std::string>{"Wheel_Linkage_for_StaticTrack:0", "StaticTrack_Linkage",
                                        "Destroy_StaticTrack_Collider:0"}));
    EXPECT_EQ(heardAt("TrackBelt_R_1"), (std::vector<std::string>{"Wheel_Linkage_for_StaticTrack:0",
                                                                  "Destroy_StaticTrack_Collider:0"}));
    // The lock and the switch to the rim take effect at once, whereas the colliders' nodes and the
    // wheel's drive and sphere go in the next frame.
    EXPECT_EQ(wheelL->getComponent<RigidBody>()->angularDrag(), mathf::kInfinity);
    EXPECT_TRUE(wheelL->getComponent<MeshCollider>()->enabled());
    EXPECT_FALSE(wheelR->getComponent<MeshCollider>()->enabled());
    engine->frame();
    EXPECT_FALSE(l1);
    EXPECT_FALSE(l2);
    EXPECT_TRUE(r);
    EXPECT_EQ(wheelL->getComponent<Drive_Wheel_CS>(), nullptr);
    EXPECT_EQ(wheelL->getComponent<SphereCollider>(), nullptr);
    EXPECT_NE(wheelL->getComponent<Stabilizer_CS>(), nullptr); // only the drive goes with a static track
    EXPECT_NE(wheelR->getComponent<Drive_Wheel_CS>(), nullptr);
    EXPECT_NE(wheelR->getComponent<SphereCollider>(), nullptr);
}

// ---------- the assembled tank ----------

using AssembledTank = EngineTest;

// The tanks are built but never run, so the types, sides and durabilities checked here must come
// from the builders themselves.
TEST_F(AssembledTank, BuildersMarkEveryPartWithItsTypeSideAndDurability) {
    for (content::TrackKind kind : {content::TrackKind::Belt, content::TrackKind::Static}) {
        auto tank = content::makeMediumTank(kind);
        Node* body = tank->find("MainBody");
        ASSERT_NE(body, nullptr);
        auto* bodyDamage = body->getComponent<Damage_Control_CS>();
        ASSERT_NE(bodyDamage, nullptr);
        EXPECT_EQ(bodyDamage->Type, Damage_Control_CS::kMainBody);
        EXPECT_EQ(bodyDamage->Durability, body->getComponent<MainBody_Setting_CS>()->Durability);
        int pieces = 0, wheels = 0, staticColliders = 0;
        // Visits the tank's nodes at whatever depth with a stack of its own. The order of the
        // visit does not matter, as each node is checked by itself.
        std::vector<Node*> stack{tank.get()};
        while (!stack.empty()) {
            Node* n = stack.back();
            stack.pop_back();
            for (const auto& ch : n->children())
                stack.push_back(ch.get());
            auto* d = n->getComponent<Damage_Control_CS>();
            const std::string& name = n->name();
            // Read from the name, so "TrackBelt_L_1" gives 0 and a name without "_L" gives 1. The
            // value means something only for the sided parts checked below.
            const int side = name.find("_L") != std::string::npos ? 0 : 1;
            // The name alone does not decide: a node without a damage part is passed over here,
            // and so are the belt pieces of a static track.
            if (name.rfind("TrackBelt_", 0) == 0 && d && kind == content::TrackKind::Belt) {
                ++pieces;
                EXPECT_EQ(d->Type, Damage_Control_CS::kTrackPiece) << name;
                EXPECT_EQ(d->Direction, side) << name;
                // The expected value comes from the creator component on the parent, so the test
                // follows the tank's settings and holds no number of its own.
                EXPECT_EQ(d->Durability, n->parent()->getComponent<Create_TrackBelt_CS>()->Track_Durability)
                    << name;
            } else if (name.rfind("RoadWheel_", 0) == 0) {
                ASSERT_NE(d, nullptr) << name;
                ++wheels;
                EXPECT_EQ(d->Type, Damage_Control_CS::kRoadWheel) << name;
                EXPECT_EQ(d->Direction, side) << name;
                EXPECT_EQ(d->Durability, n->parent()->getComponent<Create_RoadWheel_CS>()->Wheel_Durability)
                    << name;
            } else if (d && d->Type == Damage_Control_CS::kStaticTrackCollider) {
                ++staticColliders;
                ASSERT_TRUE(d->Linked_Transform) << name;
                EXPECT_EQ(d->Direction, side) << name;
            }
        }
        // The checks in the walk run only for nodes that match. These counts fail the test if a
        // renamed or missing part has left it with nothing to check.
        EXPECT_GT(wheels, 0);
        if (kind == content::TrackKind::Belt)
            EXPECT_GT(pieces, 0);
        else
            EXPECT_EQ(staticColliders, 2);
    }
}

} // namespace
