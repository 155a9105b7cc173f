/*
 * Checks how named messages travel through a node tree: send reaches the components of one node,
 * while broadcast walks down the tree below it. The fixture builds root with children a and b,
 * plus a1 under a, and gives each node a Listener. SetUp points gHeard at the fixture's own
 * vector, so Ping leaves the visiting order behind as node names, and the setters keep their
 * argument for the tests to read back.
 */
#include "platform/core/class_builder.hpp"
#include "tests/test_support.hpp"
#include <gtest/gtest.h>

using namespace eng;
using testing_support::EngineTest;

namespace {
// Ping dereferences this without a check, so SetUp has to assign it before a message is sent.
std::vector<std::string>* gHeard = nullptr;

class Listener : public ComponentOf<Listener> {
public:
    int lastInt = -1;
    float lastFloat = -1;
    bool lastBool = false;
    Node* lastNode = nullptr;
    Component* lastComponent = nullptr;
    static void describe(ClassBuilder<Listener>& c) {
        c.message<&Listener::Ping>("Ping")
            .message<&Listener::Set_Int>("Set_Int")
            .message<&Listener::Set_Float>("Set_Float")
            .message<&Listener::Set_Bool>("Set_Bool")
            .message<&Listener::Set_Node>("Set_Node")
            .message<&Listener::Set_Component>("Set_Component");
    }
    void Ping() { gHeard->push_back(node().name()); }
    void Set_Int(int v) { lastInt = v; }
    void Set_Float(float v) { lastFloat = v; }
    void Set_Bool(bool v) { lastBool = v; }
    void Set_Node(Node* n) { lastNode = n; }
    void Set_Component(Listener* c) { lastComponent = c; }
};
} // namespace

struct Messages : EngineTest {
    std::vector<std::string> heard;
    Node *root{}, *a{}, *a1{}, *b{};
    void SetUp() override {
        EngineTest::SetUp();
        gHeard = &heard;
        root = make("root");
        a = make("a", root);
        a1 = make("a1", a);
        b = make("b", root);
        for (Node* n : {root, a, a1, b})
            n->addComponent<Listener>();
    }
};

TEST_F(Messages, BroadcastGoesDepthFirstInChildOrderAndSendStaysOnTheNode) {
    root->broadcast("Ping");
    EXPECT_EQ(heard, (std::vector<std::string>{"root", "a", "a1", "b"}));
    heard.clear();
    a->send("Ping");
    EXPECT_EQ(heard, (std::vector<std::string>{"a"}));
}

TEST_F(Messages, DisabledComponentsHearInactiveNodesDoNot) {
    a->getComponent<Listener>()->setEnabled(false);
    // The two cases differ in level: a's Listener is disabled on an active node and still hears,
    // b's Listener is enabled on an inactive node and stays silent.
    b->setActive(false);
    root->broadcast("Ping");
    EXPECT_EQ(heard, (std::vector<std::string>{"root", "a", "a1"}));
}

TEST_F(Messages, ArgumentsOfEveryKindAndMissingReceivers) {
    auto* l = root->getComponent<Listener>();
    root->send("Set_Int", 7);
    root->send("Set_Float", 2.5f);
    root->send("Set_Bool", true);
    root->send("Set_Node", b);
    // The argument travels as a Component pointer although the handler takes a Listener pointer,
    // so delivery has to match the object's real type.
    root->send("Set_Component", static_cast<Component*>(b->getComponent<Listener>()));
    EXPECT_EQ(l->lastInt, 7);
    EXPECT_EQ(l->lastFloat, 2.5f);
    EXPECT_TRUE(l->lastBool);
    EXPECT_EQ(l->lastNode, b);
    EXPECT_EQ(l->lastComponent, b->getComponent<Listener>());
    root->broadcast("Nobody_Listens", 3);
    EXPECT_EQ(log->count(LogLevel::Warning) + log->count(LogLevel::Error), 0);
    root->send("Set_Node", 3.0f); // wrong kind: reported, not crashed
    EXPECT_TRUE(log->contains("Set_Node", LogLevel::Warning));
}

TEST_F(Messages, ReceiverRemovingItselfMidBroadcastIsSafe) {
    class Quitter : public ComponentOf<Quitter> {
    public:
        static void describe(ClassBuilder<Quitter>& c) { c.message<&Quitter::Ping>("Ping"); }
        void Ping() { DestroyNow(this); }
    };
    a->addComponent<Quitter>();
    a->addComponent<Listener>();
    root->broadcast("Ping");
    EXPECT_EQ(a->getComponent<Quitter>(), nullptr);
    // Node a holds the fixture's Listener, the Quitter and then a second Listener, so two entries
    // prove that the component after the removed one was not skipped.
    EXPECT_EQ(std::count(heard.begin(), heard.end(), "a"), 2);
}
