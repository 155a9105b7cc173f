// A fresh engine with a physics world, stepped one physics step per frame, and a component that records
// the physics notifications its node receives.
#pragma once
#include "platform/physics/physics.hpp"
#include "tests/test_support.hpp"
#include <string>
#include <vector>

namespace physics_test {

// steps() hands this to engine->frame as the frame's length, so 50 steps make one simulated
// second.
inline constexpr float kStep = 0.02f;

// Contacts, triggers and breaks share one list in the order they arrive, so a test can check the
// sequence as well as the number of notifications.
class PhysicsEventLog : public eng::ComponentOf<PhysicsEventLog> {
public:
    std::vector<std::string> lines; // "contact enter Other", "trigger exit Other", "break"
    // Pushed together with its "contact enter" line, so enters[i] belongs to the i-th such line.
    // Stay and exit records are not kept.
    std::vector<eng::Collision> enters;
    // Overwritten at each break: it holds the last force, and 0 until a joint has broken.
    float breakForce = 0;
    // Compares whole lines, so the other node's name must match exactly; each match adds 1.
    int count(const std::string& line) const {
        int n = 0;
        for (const auto& l : lines)
            n += l == line;
        return n;
    }
    void onContactEnter(const eng::Collision& c) override {
        lines.push_back("contact enter " + c.node->name());
        enters.push_back(c);
    }
    void onContactStay(const eng::Collision& c) override {
        lines.push_back("contact stay " + c.node->name());
    }
    void onContactExit(const eng::Collision& c) override {
        lines.push_back("contact exit " + c.node->name());
    }
    void onTriggerEnter(eng::Collider& o) override { lines.push_back("trigger enter " + o.node().name()); }
    void onTriggerStay(eng::Collider& o) override { lines.push_back("trigger stay " + o.node().name()); }
    void onTriggerExit(eng::Collider& o) override { lines.push_back("trigger exit " + o.node().name()); }
    void onJointBreak(float force) override {
        lines.push_back("break");
        breakForce = force;
    }
};

struct PhysicsTest : testing_support::EngineTest {
    // Owned by the engine, so valid only as long as the engine is.
    eng::PhysicsWorld* world = nullptr;

    void SetUp() override {
        EngineTest::SetUp();
        auto w = std::make_unique<eng::PhysicsWorld>();
        // Must come before the move below, which leaves w empty.
        world = w.get();
        engine->addSubsystem(std::move(w));
    }
    void steps(int n) {
        for (int i = 0; i < n; ++i)
            engine->frame(kStep);
    }
    // A box; mass 0 makes it static.
    eng::Node* box(const std::string& name, const eng::Vec3& pos, const eng::Vec3& size, float mass,
                   eng::Node* parent = nullptr) {
        eng::Node* n = make(name, parent);
        n->setPosition(pos);
        n->addComponent<eng::BoxCollider>()->setSize(size);
        // Without a RigidBody the collider stays where it is put, and body() gives null for this
        // node.
        if (mass > 0) n->addComponent<eng::RigidBody>()->setMass(mass);
        return n;
    }
    eng::Node* ground(float top = 0, int layer = 0) {
        // The slab is 1 thick, so its centre lies half a unit below its upper face: top = 2 puts
        // the centre at 1.5 and the face at 1.5 + 0.5 = 2.
        eng::Node* g = box("Ground", {0, top - 0.5f, 0}, {200, 1, 200}, 0);
        g->setLayer(layer);
        return g;
    }
    static eng::RigidBody* body(eng::Node* n) { return n->getComponent<eng::RigidBody>(); }
};

} // namespace physics_test
