// Layer collision table, ray casts and sphere overlaps, contact and trigger notifications.
#include "tests/platform/physics_fixture.hpp"

using namespace eng;
using physics_test::PhysicsEventLog;
using PhysicsQueries = physics_test::PhysicsTest;

TEST_F(PhysicsQueries, LayerTableStopsCollisionsEvenForTouchingPairs) {
    // The second argument is the ground's layer, so the rule between 9 and 11 covers both boxes.
    // The ground's top lies at y 0, so a unit box that rests on it has its centre at 0.5.
    ground(0, 11);
    Node* a = box("A", {0, 2, 0}, {1, 1, 1}, 1);
    Node* b = box("B", {3, 2, 0}, {1, 1, 1}, 1);
    a->setLayer(9);
    b->setLayer(9);
    Physics::ignoreLayerCollision(9, 11);
    // Asked with the layers the other way round: a rule set for 9 and 11 must also answer for 11
    // and 9.
    EXPECT_TRUE(Physics::getIgnoreLayerCollision(11, 9));
    steps(50);
    EXPECT_LT(a->position().y, -1); // fell through the ground
    // B rests on the ground while the rule allows it, then drops once the rule changes, then the layer.
    DestroyNow(a);
    Physics::ignoreLayerCollision(9, 11, false);
    b->setPosition({3, 2, 0});
    body(b)->setVelocity({});
    steps(100);
    EXPECT_NEAR(b->position().y, 0.5f, 0.03f);
    // b is now at rest on the ground, so the new rule has to break an existing contact, not merely
    // stop a new one from forming.
    Physics::ignoreLayerCollision(9, 11);
    steps(20);
    EXPECT_LT(b->position().y, 0.3f);
    Physics::ignoreLayerCollision(9, 11, false);
    b->setPosition({3, 2, 0});
    body(b)->setVelocity({});
    steps(100);
    EXPECT_NEAR(b->position().y, 0.5f, 0.03f);
    // This time the node changes layer while it rests, and the rule is then made for its new
    // layer. The rule for 9 and 11 was lifted above, so only the pair 10 and 11 can let b fall.
    b->setLayer(10);
    Physics::ignoreLayerCollision(10, 11);
    steps(20);
    EXPECT_LT(b->position().y, 0.3f);
}

TEST_F(PhysicsQueries, LayerRulesApplyToEachColliderOfACompound) {
    ground(0, 0);
    Node* hull = box("Hull", {0, 3, 0}, {1, 1, 1}, 1);
    // With mass 0 and a parent that has a body, the box becomes a second collider of the hull's
    // body. If it collided too, the hull would stop at 1.5, since the skirt reaches 1.5 below the
    // hull's centre; 0.5 shows that the hull's own collider carries it.
    Node* skirt = box("Skirt", {0, 2, 0}, {1, 1, 1}, 0, hull); // hangs one unit below the hull
    skirt->setLayer(10);
    Physics::ignoreLayerCollision(10, 0);
    steps(150);
    EXPECT_NEAR(hull->position().y, 0.5f, 0.05f); // the skirt sinks into the ground, the hull rests on it
}

TEST_F(PhysicsQueries, RaysFollowTheMaskAndNeverHitLayerTwo) {
    Node* hidden = box("Hidden", {0, 0, 5}, {1, 1, 1}, 0);
    hidden->setLayer(2);
    box("Three", {0, 0, 10}, {1, 1, 1}, 0)->setLayer(3);
    box("Zero", {0, 0, 15}, {1, 1, 1}, 0);
    struct Case {
        int mask;
        const char* expected; // nullptr: no hit
        float maxDistance;
    };
    // The near faces lie at z 4.5, 9.5 and 14.5. Mask -1 has every bit set and still passes
    // Hidden, and 1 << 2 asks for layer 2 alone and finds nothing. The last case stops at 9, short
    // of the face of Three at 9.5.
    for (Case c : {Case{-1, "Three", 100}, Case{Physics::kDefaultRaycastLayers, "Three", 100},
                   Case{~(1 << 3), "Zero", 100}, Case{1 << 3, "Three", 100}, Case{1 << 2, nullptr, 100},
                   Case{-1, nullptr, 9}}) {
        RaycastHit hit;
        bool found = Physics::raycast({0, 0, 0}, {0, 0, 1}, hit, c.maxDistance, c.mask);
        ASSERT_EQ(found, c.expected != nullptr) << c.mask;
        if (!found) continue;
        EXPECT_EQ(hit.node->name(), c.expected);
        EXPECT_NEAR(hit.distance, hit.point.z, 1e-4f);
        EXPECT_NEAR(hit.normal.z, -1, 1e-4f);
        EXPECT_EQ(hit.rigidbody, nullptr);
    }
    // A ray that starts inside a collider does not report it.
    RaycastHit hit;
    ASSERT_TRUE(Physics::raycast({0, 0, 10}, {0, 0, 1}, hit));
    EXPECT_EQ(hit.node->name(), "Zero");
}

TEST_F(PhysicsQueries, RaycastAllIsSortedAndTriggersCanBeLeftOut) {
    // The farthest box is made first, so creation order would not give the expected list; the near
    // faces lie at 11.5, 3.5 and 7.5.
    box("Far", {0, 0, 12}, {1, 1, 1}, 0);
    Node* gate = box("Gate", {0, 0, 4}, {1, 1, 1}, 0);
    gate->getComponent<Collider>()->setIsTrigger(true);
    Node* mover = box("Mover", {0, 0, 8}, {1, 1, 1}, 1);
    body(mover)->setUseGravity(false);
    auto names = [](const std::vector<RaycastHit>& hits) {
        std::string s;
        for (const auto& h : hits)
            s += h.node->name() + " ";
        return s;
    };
    EXPECT_EQ(names(Physics::raycastAll({0, 0, 0}, {0, 0, 1})), "Gate Mover Far ");
    EXPECT_EQ(names(Physics::raycastAll({0, 0, 0}, {0, 0, 1}, 100, -1, QueryTriggers::Ignore)), "Mover Far ");
    // Changes the default that calls without a trigger argument follow. The later ray with Collide
    // shows that an explicit argument outranks it.
    Physics::setQueriesHitTriggers(false);
    RaycastHit hit;
    ASSERT_TRUE(Physics::raycast({0, 0, 0}, {0, 0, 1}, hit));
    EXPECT_EQ(hit.node, mover);
    EXPECT_EQ(hit.rigidbody, body(mover));
    ASSERT_TRUE(Physics::raycast({0, 0, 0}, {0, 0, 1}, hit, 100, -1, QueryTriggers::Collide));
    EXPECT_EQ(hit.node, gate);
    // A node moved between steps is found where it now stands.
    mover->setPosition({0, 0, 2});
    // No step has run since the move. The near face is half a unit before the centre at 2, hence
    // 1.5.
    ASSERT_TRUE(Physics::linecast({0, 0, 0}, {0, 0, 20}, hit));
    EXPECT_EQ(hit.node, mover);
    EXPECT_NEAR(hit.distance, 1.5f, 1e-3f);
}

TEST_F(PhysicsQueries, OverlapSphereReportsEachColliderOnceWithinTheMask) {
    Node* hull = box("Hull", {0, 0, 0}, {1, 1, 1}, 1);
    box("Plate", {0, 0.8f, 0}, {1, 0.5f, 1}, 0, hull);
    box("FarAway", {10, 0, 0}, {1, 1, 1}, 0);
    box("Other", {1.5f, 0, 0}, {1, 1, 1}, 0)->setLayer(5);
    // Hull, Plate and Other count: the near face of Other is at x 1, while FarAway begins at 9.5.
    // Hull and Plate share one body yet are listed as two colliders.
    auto found = Physics::overlapSphere({0, 0, 0}, 2);
    EXPECT_EQ(found.size(), 3u);
    found = Physics::overlapSphere({0, 0, 0}, 2, ~(1 << 5));
    ASSERT_EQ(found.size(), 2u);
    for (Collider* c : found)
        EXPECT_EQ(c->attachedRigidbody(), body(hull));
}

TEST_F(PhysicsQueries, TriggersReportEnterStayExitToBothSidesAndDoNotPush) {
    Physics::setGravity({0, 0, 0});
    Node* zone = box("Zone", {0, 0, 5}, {2, 2, 2}, 0);
    zone->getComponent<Collider>()->setIsTrigger(true);
    auto* zoneLog = zone->addComponent<PhysicsEventLog>();
    Node* car = make("Car");
    auto* carBody = car->addComponent<RigidBody>();
    Node* bumper = box("Bumper", {0, 0, 0}, {0.5f, 0.5f, 0.5f}, 0, car);
    auto* bodyLog = car->addComponent<PhysicsEventLog>();
    auto* bumperLog = bumper->addComponent<PhysicsEventLog>();
    steps(1);
    carBody->setVelocity({0, 0, 5});
    // The zone spans z 4 to 6 and the bumper reaches 0.25 to each side, so they overlap from car z
    // 3.75 to 6.25. Unchanged speed shows that the trigger applied no force.
    steps(100);
    EXPECT_NEAR(carBody->velocity().z, 5, 1e-4f);
    for (auto* l : {bodyLog, bumperLog}) {
        EXPECT_EQ(l->count("trigger enter Zone"), 1);
        EXPECT_EQ(l->count("trigger exit Zone"), 1);
        EXPECT_GT(l->count("trigger stay Zone"), 5);
        EXPECT_EQ(l->lines.front(), "trigger enter Zone");
        EXPECT_EQ(l->lines.back(), "trigger exit Zone");
    }
    // The zone hears the name of the node that holds the collider, Bumper, not that of the body's
    // node, Car.
    EXPECT_EQ(zoneLog->count("trigger enter Bumper"), 1);
    EXPECT_EQ(zoneLog->count("trigger exit Bumper"), 1);
    EXPECT_EQ(bodyLog->count("contact enter Zone"), 0);
}

TEST_F(PhysicsQueries, StaticTriggersMeetStaticCollidersNever) {
    Node* zone = box("Zone", {0, 0, 0}, {2, 2, 2}, 0);
    zone->getComponent<Collider>()->setIsTrigger(true);
    auto* zoneLog = zone->addComponent<PhysicsEventLog>();
    box("Wall", {0, 0, 0}, {1, 1, 1}, 0);
    Node* kin = box("Lift", {0, 0, 0}, {1, 1, 1}, 1);
    body(kin)->setIsKinematic(true);
    steps(5);
    EXPECT_EQ(zoneLog->count("trigger enter Wall"), 0);
    EXPECT_EQ(zoneLog->count("trigger enter Lift"), 1); // a kinematic body counts
}

TEST_F(PhysicsQueries, ContactsReachTheColliderNodeTheBodyNodeAndTheOtherSide) {
    Node* floor = ground();
    auto* floorLog = floor->addComponent<PhysicsEventLog>();
    Node* hull = make("Hull");
    hull->setPosition({0, 2, 0});
    auto* rb = hull->addComponent<RigidBody>();
    rb->setMass(3);
    // The pad holds the collider and the hull the body, so one touch has to reach both nodes as
    // well as the ground.
    Node* pad = box("Pad", {0, 2, 0}, {1, 1, 1}, 0, hull);
    auto* hullLog = hull->addComponent<PhysicsEventLog>();
    auto* padLog = pad->addComponent<PhysicsEventLog>();
    steps(60);
    ASSERT_EQ(padLog->count("contact enter Ground"), 1);
    ASSERT_EQ(hullLog->count("contact enter Ground"), 1);
    ASSERT_EQ(floorLog->count("contact enter Pad"), 1);
    const Collision& c = padLog->enters.front();
    // The field names the other side's body, and the ground has none. In the floor's own record
    // below it is the hull's body.
    EXPECT_EQ(c.rigidbody, nullptr);
    EXPECT_EQ(c.thisCollider, pad->getComponent<Collider>());
    ASSERT_GT(c.contactCount(), 0);
    EXPECT_NEAR(c.contacts[0].normal.y, 1, 1e-3f); // toward the receiver
    EXPECT_GT(c.impulse.y, 0);
    EXPECT_GT(c.relativeVelocity.y, 3); // the ground rises toward the falling pad
    const Collision& g = floorLog->enters.front();
    EXPECT_EQ(g.rigidbody, rb);
    EXPECT_NEAR(g.contacts[0].normal.y, -1, 1e-3f);
    EXPECT_GT(padLog->count("contact stay Ground"), 10);
    rb->setVelocity({0, 8, 0});
    steps(10);
    EXPECT_EQ(padLog->count("contact exit Ground"), 1);
    EXPECT_EQ(hullLog->count("contact exit Ground"), 1);
    EXPECT_EQ(floorLog->count("contact exit Pad"), 1);
}

TEST_F(PhysicsQueries, ARemovedColliderGetsNothingAndCausesNoExit) {
    Node* floor = ground();
    auto* floorLog = floor->addComponent<PhysicsEventLog>();
    Node* crate = box("Crate", {0, 0.5f, 0}, {1, 1, 1}, 1);
    steps(10);
    ASSERT_EQ(floorLog->count("contact enter Crate"), 1);
    // The crate is destroyed while still touching, so the contact ends without an exit.
    DestroyNow(crate);
    steps(5);
    EXPECT_EQ(floorLog->count("contact exit Crate"), 0);
}

// Queries bring Bullet up to date only when something has moved since the last one: every kind of move
// between two rays must still be seen, with no step in between.
TEST_F(PhysicsQueries, RaysBetweenMovesFindCollidersWhereTheyAreNow) {
    Physics::setGravity({0, 0, 0});
    Node* holder = make("Holder");
    Node* wall = box("Wall", {0, 0, 5}, {4, 4, 1}, 0, holder);
    Node* crate = box("Crate", {0, 0, 10}, {4, 4, 1}, 1);
    steps(1);
    const auto firstHit = [] {
        RaycastHit hit;
        return Physics::raycast({0, 0, 0}, {0, 0, 1}, hit, 50) ? hit.node : nullptr;
    };
    ASSERT_EQ(firstHit(), wall);
    EXPECT_EQ(firstHit(), wall) << "a second ray with nothing moved";
    wall->setPosition({10, 0, 5}); // out of the ray's way
    EXPECT_EQ(firstHit(), crate);
    // The wall's local x stays 10, so the holder at -10 puts it back at world x 0 without a call
    // on the wall itself.
    holder->setPosition({-10, 0, 0}); // the parent brings it back
    EXPECT_EQ(firstHit(), wall);
    wall->setLocalPosition({20, 0, 5});
    EXPECT_EQ(firstHit(), crate);
    wall->setLocalPosition({10, 0, 5});
    EXPECT_EQ(firstHit(), wall);
    crate->setPosition({0, 0, 2}); // a body, moved by hand in front of the wall
    EXPECT_EQ(firstHit(), crate);
    wall->setLocalPosition({10, 0, 5}); // set to where it already is: nothing to redo
    EXPECT_EQ(firstHit(), crate);
}
