/*
 * Covers node templates and scene switching. A Linker holds references to nodes and components, so
 * a copied tree shows which references were moved to the copy and which were kept. The scene tests
 * register builder functions, load the first scene at once with loadNow, and then request others
 * that take effect during a later frame.
 */
#include "platform/core/class_builder.hpp"
#include "platform/core/scenes.hpp"
#include "platform/core/templates.hpp"
#include "tests/test_support.hpp"
#include <gtest/gtest.h>

using namespace eng;
using testing_support::EngineTest;

namespace {
class Linker : public ComponentOf<Linker> {
public:
    Ref<Node> Target;
    Ref<Linker> Partner;
    std::vector<Ref<Node>> Many;
    int Value = 0;
    int created = 0;
    static void describe(ClassBuilder<Linker>& c) {
        c.field("Target", &Linker::Target)
            .field("Partner", &Linker::Partner)
            .field("Many", &Linker::Many)
            .field("Value", &Linker::Value);
    }
    void onCreate() override { ++created; }
};

// Builds a detached two-node tree with references that stay inside it (Target, Partner and Many[0]
// on the root) and others that leave it (Many[1] and the body's Target), so a copy can be checked
// for both kinds. The returned pointer owns the tree.
std::shared_ptr<Node> makeTemplate(Node* outside) {
    auto root = Node::make("Tank");
    Node* body = root->createChild("MainBody");
    auto* a = root->addComponent<Linker>();
    auto* b = body->addComponent<Linker>();
    a->Target = body;
    a->Partner = b;
    a->Many = {body, outside};
    a->Value = 5;
    b->Target = outside;
    return root;
}
} // namespace

TEST_F(EngineTest, CopiesRemapInnerReferencesAndRunCreatedSteps) {
    Node* outside = make("Outside");
    engine->templates().add("Tanks/Medium", [outside] { return makeTemplate(outside); });
    Node* tmpl = Templates::load("Tanks/Medium");
    ASSERT_NE(tmpl, nullptr);
    EXPECT_EQ(tmpl->getComponent<Linker>()->created, 0); // templates never run

    Node* copy = engine->instantiate(*tmpl, {1, 2, 3}, Quat::euler(0, 90, 0));
    auto* a = copy->getComponent<Linker>();
    auto* b = copy->find("MainBody")->getComponent<Linker>();
    EXPECT_EQ(a->created, 1);
    EXPECT_EQ(b->created, 1);
    EXPECT_EQ(a->Value, 5);
    EXPECT_EQ(a->Target.get(), copy->find("MainBody"));
    EXPECT_EQ(a->Partner.get(), b);
    EXPECT_EQ(a->Many[0].get(), copy->find("MainBody"));
    EXPECT_EQ(a->Many[1].get(), outside); // references out of the tree are kept
    EXPECT_EQ(b->Target.get(), outside);
    EXPECT_NEAR(copy->position().y, 2, 1e-5f);
    EXPECT_EQ(Templates::load("No/Such/Path"), nullptr);
}

TEST_F(EngineTest, ScenesLoadAtTheNextFrameStart) {
    int built = 0;
    engine->scenes().add("First", [&](Engine& e) {
        e.createNode("FirstNode");
        ++built;
    });
    engine->scenes().add("Second", [&](Engine& e) { e.createNode("SecondNode"); });
    ASSERT_TRUE(engine->scenes().loadNow(*engine, 0));
    Node* keep = make("Keeper");
    // A persistent node survives the scene change, which is why Keeper is still found after
    // FirstNode has gone.
    keep->setPersistent(true);

    EXPECT_TRUE(Scenes::load("Second"));
    EXPECT_NE(engine->findNode("FirstNode"), nullptr); // not before the next frame
    engine->frame();
    EXPECT_EQ(engine->findNode("FirstNode"), nullptr);
    EXPECT_NE(engine->findNode("SecondNode"), nullptr);
    EXPECT_NE(engine->findNode("Keeper"), nullptr);
    EXPECT_EQ(Scenes::activeName(), "Second");
    // Indices follow the order of the add calls and start at 0, so "Second" is 1, and index 7
    // below is out of range.
    EXPECT_EQ(Scenes::activeIndex(), 1);

    EXPECT_FALSE(Scenes::load("Nowhere"));
    EXPECT_TRUE(log->contains("Scene 'Nowhere' is not in the scene list.", LogLevel::Error));
    EXPECT_FALSE(Scenes::load(7));

    Scenes::reload();
    engine->frame();
    EXPECT_NE(engine->findNode("SecondNode"), nullptr);
    // The two nodes are SecondNode and Keeper; a leftover from before the reload would make three.
    EXPECT_EQ(engine->findAllWithTag("Untagged").size(), 2u); // the reload did not duplicate
    // The builder of "First" ran just once, in loadNow; neither the switch to "Second" nor the
    // reload of it may call it again.
    EXPECT_EQ(built, 1);
}

TEST_F(EngineTest, BackgroundLoadReportsProgressAndWaitsForActivation) {
    engine->scenes().add("A", [](Engine& e) { e.createNode("ANode"); });
    engine->scenes().add("B", [](Engine& e) { e.createNode("BNode"); });
    engine->scenes().loadNow(*engine, 0);
    auto op = Scenes::loadAsync("B");
    ASSERT_TRUE(op);
    // This has to be cleared before the first frame, or the scene could switch before the test
    // sees the waiting state.
    op->allowSceneActivation = false;
    float last = 0;
    for (int i = 0; i < 60; ++i) {
        engine->frame();
        EXPECT_GE(op->progress, last);
        last = op->progress;
    }
    // While activation is held back, progress stops at 0.9, isDone stays false and the old scene
    // remains in place.
    EXPECT_NEAR(op->progress, 0.9f, 1e-5f);
    EXPECT_FALSE(op->isDone);
    EXPECT_NE(engine->findNode("ANode"), nullptr);
    op->allowSceneActivation = true;
    // The loading part is already finished, so a single frame is enough to swap the scenes and
    // lift progress from 0.9 to 1.
    engine->frame();
    EXPECT_TRUE(op->isDone);
    EXPECT_EQ(op->progress, 1.0f);
    EXPECT_NE(engine->findNode("BNode"), nullptr);
}
