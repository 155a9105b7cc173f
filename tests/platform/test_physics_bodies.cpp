// Rigid bodies: falling and resting, the drag rule, spin caps, freezing, forces, teleports, pose write-back,
// compounds of child colliders, removal while running, and a clean world after a scene unload.
#include "platform/math/mathf.hpp"
#include "tests/platform/physics_fixture.hpp"
#include <btBulletDynamicsCommon.h>
#include <cmath>
#include <functional>

using namespace eng;
using physics_test::kStep;
using physics_test::PhysicsEventLog;
using PhysicsBodies = physics_test::PhysicsTest;

TEST_F(PhysicsBodies, BoxFallsAndComesToRestOnStaticGround) {
    ground();
    Node* b = box("Crate", {0, 3, 0}, {1, 1, 1}, 1);
    steps(200);
    // A unit box rests with its centre half a side above the ground.
    EXPECT_NEAR(b->position().y, 0.5f, 0.03f);
    EXPECT_LT(body(b)->velocity().magnitude(), 0.05f);
    EXPECT_LT(Quat::angle(b->rotation(), Quat::identity()), 1.0f);
    // Sleep comes later than rest, so the body gets more steps before it is checked.
    steps(150);
    EXPECT_TRUE(body(b)->isSleeping());
    EXPECT_NEAR(b->position().y, 0.5f, 0.03f);
}

// Balls against boxes, whichever of the two is the body: resting on a face, rolling off an edge, and a ball
// started deep inside a block pushed out of it, not through it.
TEST_F(PhysicsBodies, BallsAndBoxesMeetWhereTheirSurfacesAre) {
    ground();
    const auto ball = [&](const char* name, const Vec3& at, float mass) {
        Node* n = make(name);
        n->setPosition(at);
        n->addComponent<SphereCollider>()->setRadius(0.5f);
        if (mass > 0) n->addComponent<RigidBody>()->setMass(mass);
        return n;
    };
    box("Block", {0, 0.5f, 0}, {2, 1, 2}, 0);
    Node* onTop = ball("OnTop", {0, 3, 0}, 1);
    Node* offEdge = ball("OffEdge", {11.3f, 3, 0}, 1); // its centre beyond the edge
    box("Step", {10, 0.5f, 0}, {2, 1, 2}, 0);
    Node* inside = ball("Inside", {20, 0.6f, 0}, 1);
    box("Slab", {20, 0.5f, 0}, {4, 1, 4}, 0);
    ball("Post", {30, 0.5f, 0}, 0);
    Node* crate = box("Crate", {30.15f, 3, 0}, {0.6f, 0.6f, 0.6f}, 1);
    steps(250);
    EXPECT_NEAR(onTop->position().y, 1.5f, 0.02f);
    EXPECT_NEAR(offEdge->position().y, 0.5f, 0.02f) << "rolled off the step's edge onto the ground";
    EXPECT_GT(offEdge->position().x, 11.5f);
    EXPECT_NEAR(inside->position().y, 1.5f, 0.05f) << "pushed up out of the slab it started in";
    EXPECT_NEAR(std::fabs(inside->position().x - 20), 0, 0.05f);
    EXPECT_LT(crate->position().y, 1.0f) << "the crate slid off the round post";
    EXPECT_GT(crate->position().y, 0.25f);
}

// A crate asleep on the ground wakes for whatever would move it, and only for that.
TEST_F(PhysicsBodies, ASleepingCrateWakesForContactForceMovesAndALostSupport) {
    struct Case {
        const char* what;
        std::function<void(PhysicsTest&, Node* crate, Node* ground)> act;
        bool wakes;
    };
    const Case cases[] = {
        {"nothing", [](PhysicsTest&, Node*, Node*) {}, false},
        {"same pose set again", [](PhysicsTest&, Node* c, Node*) { c->setPosition(c->position()); }, false},
        {"dropped box",
         [](PhysicsTest& t, Node*, Node*) {
             t.box("Drop", {0, 2.5f, 0}, {1, 1, 1}, 1);
         },
         true},
        {"force",
         [](PhysicsTest& t, Node* c, Node*) {
             t.body(c)->addForce({0, 0, 50}, ForceMode::Impulse);
         },
         true},
        {"teleport",
         [](PhysicsTest&, Node* c, Node*) {
             c->setPosition({3, 2, 0});
         },
         true},
        {"ground removed", [](PhysicsTest& t, Node*, Node* g) { t.engine->remove(g); }, true},
    };
    for (const Case& c : cases) {
        engine->clearScene();
        Node* g = ground();
        Node* crate = box("Crate", {0, 0.5f, 0}, {1, 1, 1}, 1);
        steps(200);
        ASSERT_TRUE(body(crate)->isSleeping()) << c.what;
        const Vec3 rest = crate->position();
        c.act(*this, crate, g);
        steps(40);
        EXPECT_EQ(!body(crate)->isSleeping() || Vec3::distance(crate->position(), rest) > 0.05f, c.wakes)
            << c.what;
    }
}

// A trigger carried by a sleeping body still sees what comes into it, and sleeps again with the body.
TEST_F(PhysicsBodies, TriggersOnASleepingBodyStillReportWhatEntersThem) {
    ground();
    Node* post = box("Post", {0, 0.5f, 0}, {1, 1, 1}, 1);
    Node* zone = box("Zone", {0, 0, 0}, {4, 4, 4}, 0, post);
    zone->getComponent<Collider>()->setIsTrigger(true);
    auto* log = zone->addComponent<PhysicsEventLog>();
    steps(200);
    ASSERT_TRUE(body(post)->isSleeping());
    log->lines.clear();
    Node* ball = box("Ball", {4, 1.5f, 0}, {0.5f, 0.5f, 0.5f}, 1);
    body(ball)->setUseGravity(false);
    steps(1);
    body(ball)->setVelocity({-4, 0, 0});
    steps(50);
    EXPECT_EQ(log->count("trigger enter Ball"), 1);
}

// A part turned on a sleeping body (a turret traversing) wakes it and pushes what it now meets; the part's
// pose set again as it was, give or take float noise, does not.
TEST_F(PhysicsBodies, APartTurnedOnASleepingBodyWakesItAndPushesWhatItMeets) {
    struct Case {
        const char* what;
        float armYaw;
        float armShift; // along the arm: float noise of a pose put back each frame
        bool wakes;
    };
    const Case cases[] = {{"arm set again as it was", 0, 0, false},
                          {"arm put back with float noise", 0, 2e-6f, false},
                          {"arm turned into the neighbour", 90, 0, true}};
    for (const Case& c : cases) {
        engine->clearScene();
        ground();
        Node* base = box("Base", {0, 0.5f, 0}, {1, 1, 1}, 10);
        Node* arm = box("Arm", {0, 0.5f, 0}, {3, 0.2f, 0.2f}, 0, base);
        Node* neighbour = box("Neighbour", {0, 0.5f, 1.4f}, {1, 1, 1}, 1);
        steps(200);
        ASSERT_TRUE(body(base)->isSleeping()) << c.what;
        ASSERT_TRUE(body(neighbour)->isSleeping()) << c.what;
        const Vec3 rest = neighbour->position();
        arm->setLocalPosition({c.armShift, 0, 0});
        arm->setLocalRotation(Quat::euler(0, c.armYaw, 0));
        steps(1);
        EXPECT_EQ(!body(base)->isSleeping(), c.wakes) << c.what;
        steps(40);
        EXPECT_EQ(Vec3::distance(neighbour->position(), rest) > 0.05f, c.wakes) << c.what;
    }
}

// Each step multiplies velocity by 1 - drag * kStep. With a step of 0.02 and drag 2, ten steps
// leave 10 * 0.96^10, about 6.65.
TEST_F(PhysicsBodies, DragAndAngularDragFollowTheStepRule) {
    Physics::setGravity({0, 0, 0});
    struct Case {
        float drag, angularDrag;
    };
    for (Case c : {Case{0, 0}, Case{0.5f, 1}, Case{2, 10}}) {
        Node* n = box("Box", {0, 0, 0}, {1, 1, 1}, 1);
        RigidBody* rb = body(n);
        rb->setDrag(c.drag);
        rb->setAngularDrag(c.angularDrag);
        // Velocities are set after this step, so exactly ten steps of drag lie between setting and
        // reading them.
        steps(1);
        rb->setVelocity({10, 0, 0});
        rb->setAngularVelocity({0, 2, 0});
        steps(10);
        EXPECT_NEAR(rb->velocity().x, 10 * std::pow(1 - c.drag * kStep, 10.0f), 1e-3f) << c.drag;
        EXPECT_NEAR(rb->angularVelocity().y, 2 * std::pow(1 - c.angularDrag * kStep, 10.0f), 1e-3f)
            << c.angularDrag;
        // Each case builds its box at the origin, so the old one must be gone at once or the two
        // would overlap.
        DestroyNow(n);
    }
}

TEST_F(PhysicsBodies, InfiniteAngularDragStopsSpinAndCapLimitsIt) {
    Physics::setGravity({0, 0, 0});
    Node* n = box("Wheel", {0, 0, 0}, {1, 1, 1}, 1);
    RigidBody* rb = body(n);
    rb->setAngularDrag(0);
    rb->setMaxAngularVelocity(3);
    steps(1);
    // A unit cube of mass 1 has an inertia of 1/6, so a single step of this torque would add about
    // 120 rad/s. The cap has to hold after every step, not just at the end.
    for (int i = 0; i < 20; ++i) {
        rb->addTorque({0, 1000, 0});
        steps(1);
        EXPECT_LE(rb->angularVelocity().magnitude(), 3.0f + 1e-4f);
    }
    EXPECT_NEAR(rb->angularVelocity().y, 3.0f, 1e-3f);
    // The usual factor 1 - drag * kStep would be minus infinity here, so infinite drag has to act
    // as a full stop, with a spin of exactly 0.
    rb->setAngularDrag(mathf::kInfinity);
    steps(1);
    Quat held = n->rotation();
    steps(10);
    EXPECT_EQ(rb->angularVelocity().magnitude(), 0.0f);
    EXPECT_LT(Quat::angle(held, n->rotation()), 1e-3f);
}

TEST_F(PhysicsBodies, FrozenAxesDoNotMove) {
    struct Case {
        int flags;
        Vec3 velocity;
        Vec3 spin;
    };
    // Gravity stays on. It is what pushes against the frozen y axis in the first case; the others
    // are pushed by a velocity or a spin.
    for (Case c : {Case{kFreezePositionY, {0, 0, 0}, {}}, Case{kFreezePositionX, {3, 0, 0}, {}},
                   Case{kFreezeRotation, {}, {0, 0, 5}}}) {
        Node* n = box("Frozen", {0, 5, 0}, {1, 1, 1}, 1);
        RigidBody* rb = body(n);
        rb->setConstraints(c.flags);
        steps(1);
        rb->setVelocity(c.velocity);
        rb->setAngularVelocity(c.spin);
        rb->addTorque({0, 0, 50}, ForceMode::Impulse);
        steps(25);
        // Flags are tested as bits, so only the axis frozen in the current case is checked; the
        // box may move in other ways.
        if (c.flags & kFreezePositionY) {
            EXPECT_NEAR(n->position().y, 5, 1e-4f);
        }
        if (c.flags & kFreezePositionX) {
            EXPECT_NEAR(n->position().x, 0, 1e-4f);
        }
        if (c.flags & kFreezeRotation) {
            EXPECT_LT(Quat::angle(n->rotation(), Quat::identity()), 1e-3f);
        }
        DestroyNow(n);
    }
}

TEST_F(PhysicsBodies, ForceModesChangeVelocityAsTheirUnitsSay) {
    Physics::setGravity({0, 0, 0});
    struct Case {
        ForceMode mode;
        float expected; // velocity after one step, mass 2, push 4
    };
    // For a push of 4 on mass 2, Force and Impulse divide by the mass, while Force and
    // Acceleration are scaled by the step. With a step of 0.02 that gives 0.04, 0.08, 2 and 4.
    for (Case c : {Case{ForceMode::Force, 4 / 2.0f * kStep}, Case{ForceMode::Acceleration, 4 * kStep},
                   Case{ForceMode::Impulse, 2}, Case{ForceMode::VelocityChange, 4}}) {
        Node* n = box("Pushed", {0, 0, 0}, {1, 1, 1}, 2);
        steps(1);
        body(n)->addForce({4, 0, 0}, c.mode);
        // The push takes effect during this step, so velocity is read only after it.
        steps(1);
        EXPECT_NEAR(body(n)->velocity().x, c.expected, 1e-4f) << static_cast<int>(c.mode);
        DestroyNow(n);
    }
}

TEST_F(PhysicsBodies, OffCentreForceAndRelativeTorqueTurnTheBody) {
    Physics::setGravity({0, 0, 0});
    Node* n = box("Hull", {0, 0, 0}, {2, 1, 4}, 10);
    n->setRotation(Quat::euler(0, 90, 0)); // local x now points along world -z
    steps(1);
    body(n)->addRelativeTorque({5, 0, 0}, ForceMode::Impulse);
    steps(1);
    Vec3 w = body(n)->angularVelocity();
    EXPECT_LT(w.z, 0);
    EXPECT_NEAR(w.x, 0, 1e-4f);
    // Clears the spin from the torque so that the next check sees the off-centre push alone.
    body(n)->setAngularVelocity({});
    body(n)->addForceAtPosition({0, 0, 10}, n->position() + Vec3(1, 0, 0), ForceMode::Impulse);
    steps(1);
    // Impulse 10 on mass 10 gives a speed of 1, wherever the push lands.
    EXPECT_NEAR(body(n)->velocity().z, 1, 1e-3f);
    EXPECT_LT(body(n)->angularVelocity().y, 0); // pushing +z at +x turns the body toward -y
}

TEST_F(PhysicsBodies, MovingTheNodeTeleportsTheBodyAndKeepsItsVelocity) {
    Physics::setGravity({0, 0, 0});
    Node* n = box("Shell", {0, 0, 0}, {1, 1, 1}, 1);
    steps(1);
    body(n)->setVelocity({1, 0, 0});
    steps(5);
    // A position written to the node between steps must win over the simulated pose, which would
    // otherwise put the node back near x = 0.1.
    n->setPosition({50, 2, 0});
    steps(1);
    // The body goes on from the new place with its old speed, so one step of travel is added to
    // 50.
    EXPECT_NEAR(n->position().x, 50 + kStep, 1e-4f);
    EXPECT_NEAR(n->position().y, 2, 1e-4f);
    EXPECT_NEAR(body(n)->velocity().x, 1, 1e-4f);
}

// A wheel body is a child of the hull body's node; each must follow its own simulation.
TEST_F(PhysicsBodies, ChildBodyOfAMovingBodyKeepsItsOwnMotion) {
    Physics::setGravity({0, 0, 0});
    Node* hull = box("Hull", {0, 0, 0}, {1, 1, 1}, 10);
    // Has a mass and so a body of its own, although its node hangs under the hull.
    Node* wheel = box("Wheel", {0, 0, 5}, {1, 1, 1}, 1, hull);
    Node* hub = make("Hub", wheel); // plain child of the wheel: rides along with it
    steps(1);
    body(hull)->setVelocity({1, 0, 0});
    body(wheel)->setVelocity({0, 1, 0});
    steps(50);
    float t = 50 * kStep;
    EXPECT_NEAR(hull->position().x, t, 1e-3f);
    // Ordinary parenting would have carried the wheel along to the hull's x; it must stay at 0.
    EXPECT_NEAR(wheel->position().x, 0, 1e-3f);
    EXPECT_NEAR(wheel->position().y, t, 1e-3f);
    EXPECT_NEAR(hub->position().y, t, 1e-3f);
    EXPECT_NEAR(body(wheel)->velocity().y, 1, 1e-4f);
}

TEST_F(PhysicsBodies, ChildCollidersFormOneCompoundOfTheBody) {
    ground();
    Node* hull = make("Hull");
    hull->setPosition({0, 3, 0});
    RigidBody* rb = hull->addComponent<RigidBody>();
    // A mass of 0 adds a collider without a body, so the box joins the nearest body above it.
    Node* left = box("Left", {-2, 3, 0}, {1, 1, 1}, 0, hull);
    Node* right = box("Right", {2, 3, 0}, {1, 1, 1}, 0, hull);
    Node* rider = box("Rider", {0, 6, 0}, {0.5f, 0.5f, 0.5f}, 1, hull); // its own body, not in the compound
    steps(150);
    // The hull has no collider of its own: it rests on its two children, level.
    EXPECT_NEAR(left->position().y, 0.5f, 0.03f);
    EXPECT_NEAR(right->position().y, 0.5f, 0.03f);
    EXPECT_NEAR(hull->position().y, 0.5f, 0.03f);
    // Two equal boxes at -2 and 2 balance in the middle.
    EXPECT_NEAR(rb->worldCenterOfMass().x, 0, 1e-3f);
    EXPECT_EQ(left->getComponent<Collider>()->attachedRigidbody(), rb);
    EXPECT_EQ(rider->getComponent<Collider>()->attachedRigidbody(), body(rider));
    RaycastHit hit;
    ASSERT_TRUE(Physics::raycast({2, 10, 0}, {0, -1, 0}, hit));
    // The hit names the child that was struck, while its rigidbody is the one that owns the
    // compound.
    EXPECT_EQ(hit.node, right);
    EXPECT_EQ(hit.rigidbody, rb);
    // Taking a child collider away rebuilds the compound and moves the centre of mass with it; with the
    // centre held in the middle, the hull tips over to the side that lost its support.
    DestroyNow(left->getComponent<BoxCollider>());
    steps(1);
    // From y = 10 a reach of 9.2 ends at 0.8, below the top of a resting box at 1 but above the
    // ground, so a hit could only be the removed collider.
    EXPECT_FALSE(Physics::raycast({-2, 10, 0}, {0, -1, 0}, hit, 9.2f));
    EXPECT_NEAR(rb->worldCenterOfMass().x, 2, 1e-3f);
    rb->setCenterOfMass({0, 0, 0});
    steps(100);
    // A value below 0.9 means a tilt of more than about 26 degrees.
    EXPECT_LT(Vec3::dot(hull->up(), Vec3::up()), 0.9f);
}

TEST_F(PhysicsBodies, ReparentedCollidersChangeBodies) {
    Physics::setGravity({0, 0, 0});
    Node* hull = box("Hull", {0, 0, 0}, {1, 1, 1}, 1);
    Node* plate = box("Plate", {0, 0, 3}, {1, 1, 1}, 0); // static until it joins the hull
    steps(1);
    EXPECT_EQ(plate->getComponent<Collider>()->attachedRigidbody(), nullptr);
    // Joining the hull keeps the plate where it is, at z = 3, and its collider then belongs to the
    // hull's body.
    plate->setParent(hull);
    body(hull)->setVelocity({1, 0, 0});
    steps(10);
    EXPECT_EQ(plate->getComponent<Collider>()->attachedRigidbody(), body(hull));
    RaycastHit hit;
    // Ten steps at speed 1 move the hull by 0.2, and the plate has to be hit at that same x.
    ASSERT_TRUE(Physics::raycast({0.2f, 5, 3}, {0, -1, 0}, hit));
    EXPECT_EQ(hit.node, plate);
    plate->setParent(nullptr); // broken off: static again, where it was left
    steps(10);
    EXPECT_EQ(plate->getComponent<Collider>()->attachedRigidbody(), nullptr);
    EXPECT_NEAR(plate->position().x, 0.2f, 1e-3f);
}

TEST_F(PhysicsBodies, ScalingANodeResizesItsShape) {
    ground();
    Node* b = box("Ball", {0, 2, 0}, {1, 1, 1}, 1);
    b->setLocalScale({2, 2, 2});
    steps(150);
    // Side 1 at scale 2 gives a side of 2, so the centre rests at 1.
    EXPECT_NEAR(b->position().y, 1.0f, 0.03f);
    Aabb bounds = b->getComponent<Collider>()->bounds();
    EXPECT_NEAR(bounds.size().x, 2, 0.01f);
}

TEST_F(PhysicsBodies, KinematicBodyFollowsItsNodeAndIgnoresGravity) {
    Node* k = box("Lift", {0, 1, 0}, {2, 0.2f, 2}, 1);
    body(k)->setIsKinematic(true);
    // The lift's top is at 1.1, so the crate starts 0.1 above it and has the next 20 steps to
    // settle.
    Node* crate = box("Crate", {0, 1.7f, 0}, {1, 1, 1}, 1);
    steps(20);
    EXPECT_NEAR(k->position().y, 1, 1e-4f);
    // Fifty small moves of 0.02 raise the lift by 1. The crate ends at 2 + 0.1 + 0.5 = 2.6.
    for (int i = 0; i < 50; ++i) {
        k->setPosition(k->position() + Vec3(0, 0.02f, 0));
        steps(1);
    }
    EXPECT_NEAR(k->position().y, 2, 1e-3f);
    EXPECT_NEAR(crate->position().y, 2.6f, 0.05f); // carried up, resting on top
}

TEST_F(PhysicsBodies, RemovingBodiesWhileTheyTouchAndAreJoinedIsSafe) {
    ground();
    Node* a = box("A", {0, 0.5f, 0}, {1, 1, 1}, 1);
    Node* b = box("B", {0, 1.6f, 0}, {1, 1, 1}, 1);
    Node* c = box("C", {3, 1.6f, 0}, {1, 1, 1}, 1);
    a->addComponent<PhysicsEventLog>();
    auto* hinge = c->addComponent<HingeJoint>();
    // The hinge sits on C and points to B, so destroying B takes away the far end of a joint that
    // lives on.
    hinge->setConnectedBody(body(b));
    steps(10);
    DestroyNow(b); // joined to C, touching A
    steps(10);
    Destroy(a); // deferred to the end of the frame
    steps(30);
    // The joint component stays on its node, but its constraint must be gone from the Bullet
    // world, as the last check shows.
    EXPECT_TRUE(c->getComponent<HingeJoint>() != nullptr);
    EXPECT_LT(c->position().y, 0.6f); // fell freely once its partner was gone
    EXPECT_EQ(world->bulletWorld()->getNumConstraints(), 0);
}

TEST_F(PhysicsBodies, SceneUnloadLeavesAnEmptyWorld) {
    ground();
    Node* a = box("A", {0, 1, 0}, {1, 1, 1}, 1);
    a->addComponent<HingeJoint>();
    Node* t = box("T", {0, 1, 0}, {3, 3, 3}, 0);
    t->getComponent<Collider>()->setIsTrigger(true);
    steps(5);
    // Makes sure there is something to remove, so the zeros below mean something.
    EXPECT_GT(world->bulletWorld()->getNumCollisionObjects(), 0);
    engine->clearScene();
    EXPECT_EQ(world->bulletWorld()->getNumCollisionObjects(), 0);
    EXPECT_EQ(world->bulletWorld()->getNumConstraints(), 0);
    steps(2);
    box("Fresh", {0, 5, 0}, {1, 1, 1}, 1);
    steps(10);
    // Only the new box is counted, so nothing from the unloaded scene has come back.
    EXPECT_EQ(world->bulletWorld()->getNumCollisionObjects(), 1);
}

TEST_F(PhysicsBodies, BodiesWithoutAWorldKeepTheirSettingsAndJoinLater) {
    // A second engine without a physics world, separate from the one in the fixture.
    eng::Engine plain{config()};
    Node* n = plain.createNode("Loose");
    auto* rb = n->addComponent<RigidBody>();
    n->addComponent<SphereCollider>();
    rb->setVelocity({1, 2, 3});
    rb->addForce({1, 0, 0});
    plain.runFrames(3);
    // Without a world neither gravity nor the added force acts, so the stored velocity is
    // unchanged to the last bit.
    EXPECT_EQ(rb->velocity(), Vec3(1, 2, 3));
    EXPECT_FALSE(rb->simulated());
    // The world is added after the body exists, so it has to pick up bodies that are already
    // there.
    plain.addSubsystem(std::make_unique<PhysicsWorld>());
    plain.runFrames(3);
    EXPECT_TRUE(rb->simulated());
    EXPECT_LT(rb->velocity().y, 2); // gravity now acts
}

TEST_F(PhysicsBodies, BadSettingsAreReportedAndIgnored) {
    Node* n = box("Crate", {0, 0, 0}, {1, 1, 1}, 1);
    RigidBody* rb = body(n);
    rb->setMass(-3);
    // NaN fails every ordered comparison, so a check such as drag < 0 would let it through; it has
    // to be tested for in its own right.
    rb->setDrag(NAN);
    rb->setSolverIterations(0);
    EXPECT_EQ(rb->mass(), 1);
    EXPECT_EQ(rb->drag(), 0);
    EXPECT_EQ(rb->solverIterations(), RigidBody::kDefaultSolverIterations);
    // Each refused value gives one warning and leaves the previous setting in place.
    EXPECT_EQ(log->count(LogLevel::Warning), 3);
}
