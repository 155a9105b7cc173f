/*
 * Exercises the node tree and the component life cycle: world and local poses, lookups, hook
 * order, activation, delayed removal and the time scale. Most of the life cycle tests attach a
 * Probe, which counts its updates and can write its hooks into a Journal. The tests then step the
 * engine by frames or seconds and compare the counters or the journal with what should have run.
 */
#include "platform/core/class_builder.hpp"
#include "tests/test_support.hpp"
#include <gtest/gtest.h>

using namespace eng;
using testing_support::EngineTest;

namespace {
// Records every hook call into a shared journal.
struct Journal {
    std::vector<std::string> lines;
};

class Probe : public ComponentOf<Probe> {
public:
    std::string label = "p";
    std::shared_ptr<Journal> journal; // shared: the engine outlives the test body
    int updates = 0;
    int fixedUpdates = 0;
    static void describe(ClassBuilder<Probe>& c) { c.field("label", &Probe::label); }
    // Without a journal this does nothing, so tests that need just the counters can leave it
    // unset.
    void note(const char* what) {
        if (journal) journal->lines.push_back(label + ":" + what);
    }
    void onCreate() override { note("create"); }
    void onEnable() override { note("enable"); }
    void onStart() override { note("start"); }
    void onFixedUpdate() override {
        ++fixedUpdates;
        // Only the first step is noted, which keeps the expected journal short while the counter
        // goes on rising.
        if (fixedUpdates == 1) note("fixed");
    }
    void onUpdate() override {
        ++updates;
        if (updates == 1) note("update");
    }
    void onLateUpdate() override {
        // This relies on onUpdate running earlier in the frame: it has already raised the count to
        // 1 when the first late update reads it.
        if (updates == 1) note("late");
    }
    void onDisable() override { note("disable"); }
    void onRemove() override { note("remove"); }
};

class Idle : public ComponentOf<Idle> {
public:
    static void describe(ClassBuilder<Idle>&) {}
};
} // namespace

TEST_F(EngineTest, WorldTransformFollowsParents) {
    Node* a = make("A");
    Node* b = make("B", a);
    a->setPosition({1, 0, 0});
    a->setRotation(Quat::euler(0, 90, 0));
    b->setLocalPosition({0, 0, 2});
    // The yaw of 90 degrees turns a's +Z into world +X, so the local offset (0, 0, 2) becomes (2,
    // 0, 0), and adding a's position gives x = 3, z = 0.
    EXPECT_NEAR(b->position().x, 3, 1e-5f);
    EXPECT_NEAR(b->position().z, 0, 1e-5f);
    EXPECT_NEAR(b->forward().x, 1, 1e-5f);

    // Keeping the world pose while changing parents.
    Node* c = make("C");
    c->setPosition({5, 5, 5});
    b->setParent(c, true);
    EXPECT_NEAR(b->position().x, 3, 1e-5f);
    // World y stays 0 under a parent at y = 5 without rotation, so the local value must become 0 -
    // 5 = -5.
    EXPECT_NEAR(b->localPosition().y, -5, 1e-5f);
    EXPECT_EQ(c->find("B"), b);
    EXPECT_EQ(a->childCount(), 0);
}

TEST_F(EngineTest, NonFiniteTransformsAreRefusedWithAWarning) {
    Node* a = make("A");
    a->setPosition({1, 2, 3});
    a->setPosition({NAN, 0, 0});
    EXPECT_EQ(a->position(), (Vec3{1, 2, 3}));
    EXPECT_TRUE(log->contains("non-finite", LogLevel::Warning));
}

TEST_F(EngineTest, LookupsByPathNameAndTag) {
    Node* root = make("Tank");
    Node* body = make("MainBody", root);
    Node* turret = make("Turret_Base", body);
    turret->setTag("Finish");
    EXPECT_EQ(root->find("MainBody/Turret_Base"), turret);
    EXPECT_EQ(root->find("MainBody/Nope"), nullptr);
    EXPECT_EQ(engine->findNode("Turret_Base"), turret);
    EXPECT_EQ(engine->findNode("Tank/MainBody/Turret_Base"), turret);
    EXPECT_EQ(engine->findNode("/Tank/MainBody"), body);
    EXPECT_EQ(engine->findWithTag("Finish"), turret);
    body->setActive(false);
    EXPECT_EQ(engine->findNode("Turret_Base"), nullptr); // scene-wide lookups see active nodes only
    EXPECT_EQ(root->find("MainBody/Turret_Base"), turret);
    EXPECT_EQ(engine->findWithTag("Finish"), nullptr);
}

TEST_F(EngineTest, LifecycleOrderAndFrameOrder) {
    auto jp = std::make_shared<Journal>();
    Journal& j = *jp;
    auto tree = Node::make("T");
    auto* p = tree->addComponent<Probe>();
    p->journal = jp;
    EXPECT_TRUE(j.lines.empty()); // detached: nothing is created yet
    engine->addRoot(tree);
    EXPECT_EQ(j.lines, (std::vector<std::string>{"p:create", "p:enable"}));
    // A frame of 0.02 s is long enough for one fixed step, so the "fixed" entry falls in this
    // frame, between start and update.
    engine->frame(0.02f);
    EXPECT_EQ(j.lines,
              (std::vector<std::string>{"p:create", "p:enable", "p:start", "p:fixed", "p:update", "p:late"}));
    // The local shared_ptr keeps the node alive through the removal, so tree can still be queried
    // and compared afterwards.
    engine->remove(tree.get());
    EXPECT_TRUE(tree->going());
    EXPECT_EQ(engine->findNode("T"), tree.get()); // answers lookups until the frame ends
    engine->frame();
    EXPECT_EQ(j.lines.back(), "p:remove");
    EXPECT_EQ(engine->findNode("T"), nullptr);
}

TEST_F(EngineTest, DisabledAndInactiveComponentsAreNotStepped) {
    Node* n = make("N");
    auto* p = n->addComponent<Probe>();
    p->setEnabled(false);
    engine->runFrames(3);
    EXPECT_EQ(p->updates, 0);
    p->setEnabled(true);
    engine->frame();
    EXPECT_EQ(p->updates, 1);
    n->setActive(false);
    engine->frame();
    EXPECT_EQ(p->updates, 1);
    n->setActive(true);
    engine->frame();
    EXPECT_EQ(p->updates, 2);
}

TEST_F(EngineTest, ComponentsOnInactiveNodesAreCreatedWhenActivated) {
    auto jp = std::make_shared<Journal>();
    Journal& j = *jp;
    Node* n = make("N");
    n->setActive(false);
    auto* p = n->addComponent<Probe>();
    // The journal can be attached after addComponent because the inactive node holds onCreate back
    // until it is activated.
    p->journal = jp;
    engine->frame();
    EXPECT_TRUE(j.lines.empty());
    n->setActive(true);
    EXPECT_EQ(j.lines, (std::vector<std::string>{"p:create", "p:enable"}));
}

TEST_F(EngineTest, RefsReadEmptyAfterRemoval) {
    Node* n = make("N");
    auto* p = n->addComponent<Probe>();
    Ref<Node> rn = n;
    Ref<Probe> rp = p;
    engine->removeNow(p);
    EXPECT_FALSE(rp);
    EXPECT_EQ(n->getComponent<Probe>(), nullptr);
    EXPECT_TRUE(rn);
    // The delay is 1 s: after 0.5 s the node must still be there, and the next 0.6 s brings the
    // total to 1.1 s, past the deadline.
    engine->remove(n, 1.0f);
    engine->runSeconds(0.5f);
    EXPECT_TRUE(rn);
    engine->runSeconds(0.6f);
    EXPECT_FALSE(rn);
}

TEST_F(EngineTest, ComponentLookupsOnChildrenAndParents) {
    Node* root = make("R");
    Node* mid = make("M", root);
    Node* leaf = make("L", mid);
    auto* a = mid->addComponent<Probe>();
    auto* b = leaf->addComponent<Probe>();
    EXPECT_EQ(root->getComponentInChildren<Probe>(), a);
    EXPECT_EQ(root->getComponentsInChildren<Probe>().size(), 2u);
    // The upward search begins at the node itself, so leaf finds its own Probe b before the one on
    // its parent.
    EXPECT_EQ(leaf->getComponentInParent<Probe>(), b);
    EXPECT_EQ(leaf->getComponentInParent<Idle>(), nullptr);
    mid->setActive(false);
    // Both Probes sit at or below mid, so switching mid off hides them from the default search;
    // passing true includes inactive nodes.
    EXPECT_EQ(root->getComponentInChildren<Probe>(), nullptr);
    EXPECT_EQ(root->getComponentInChildren<Probe>(true), a);
}

TEST_F(EngineTest, TimeScaleZeroFreezesFixedStepsButNotFrames) {
    Node* n = make("N");
    auto* p = n->addComponent<Probe>();
    engine->runSeconds(1.0f);
    EXPECT_NEAR(p->fixedUpdates, 50, 1); // 0.02 s steps
    Time::setTimeScale(0);
    int before = p->fixedUpdates;
    int frames = p->updates;
    engine->runSeconds(1.0f);
    EXPECT_EQ(p->fixedUpdates, before);
    // One second of running is 60 frames here, and each still calls onUpdate although the game
    // clock stands still.
    EXPECT_EQ(p->updates, frames + 60);
}
