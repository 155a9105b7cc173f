#include <gtest/gtest.h>
#include <cmath>
#include <cstdio>
#include "content/medium_tank.hpp"
#include "content/proving_ground.hpp"
#include "core/tank_names.hpp"
#include "drive/create_trackbelt.hpp"
#include "core/stabilizer.hpp"
#include "drive/drive_control.hpp"
#include "platform/input/input.hpp"
#include "platform/physics/physics.hpp"
#include "tests/test_support.hpp"

using namespace eng;
using testing_support::EngineTest;

class Contact_Probe : public ComponentOf<Contact_Probe> {
public:
    static void describe(ClassBuilder<Contact_Probe>&) {}
    float impulse = 0, slip = 0; int n = 0; std::string others;
    void onContactStay(const Collision& c) override {
        impulse += c.impulse.magnitude(); slip += c.relativeVelocity.magnitude(); ++n;
        if (others.size() < 60) others += c.node->name().substr(0, 6) + ",";
    }
};

struct PgProbe : EngineTest {
    Node* tank = nullptr;
    Node* body = nullptr;
    RigidBody* rb = nullptr;
    void SetUp() override {
        EngineTest::SetUp();
        engine->addSubsystem(std::make_unique<PhysicsWorld>());
        content::registerMediumTanks(*engine);
        content::addGround(*engine);
    }
    void spawn(content::TrackKind kind) {
        tank = content::spawnMediumTank(*engine, kind, "T", {0, 0, 0}, 0, 1, 0);
        body = tank->find("MainBody");
        for (auto* d : tank->getComponentsInChildren<RigidBody>())
            if (d->node().name().rfind("RoadWheel_L", 0) == 0 || d->node().name().rfind("Sprocket", 0) == 0 || d->node().name().rfind("Idler", 0) == 0 || d->node().name().rfind("Support", 0) == 0)
                d->node().addComponent<Contact_Probe>();
        if (getenv("NOSTAB")) for (auto* st : tank->getComponentsInChildren<Stabilizer_CS>()) if (st->node().name().rfind("TrackBelt", 0) == 0) DestroyNow(st);
        if (getenv("INF")) for (auto* h : tank->getComponentsInChildren<HingeJoint>()) h->setBreakForce(mathf::kInfinity);
        rb = body->getComponent<RigidBody>();
    }
    void key(const char* k, bool down) { engine->input().keyEvent(keyFromName(k), down); }
    void report(const char* what) {
        Vec3 p = body->position(), v = rb->velocity(), e = body->eulerAngles();
        float maxF = 0; int n = 0;
        for (auto* h : tank->getComponentsInChildren<HingeJoint>())
            if (h->node().name().rfind("TrackBelt", 0) == 0) { maxF = std::max(maxF, h->currentForce().magnitude()); ++n; }
        float maxGap = 0;
        Node* track = body->find("TrackBelt");
        for (int i = 1; track && i <= 48; ++i) {
            Node* a = track->find("TrackBelt_L_" + std::to_string(i));
            Node* b = track->find("TrackBelt_L_" + std::to_string(i % 48 + 1));
            if (a && b) maxGap = std::max(maxGap, Vec3::distance(a->position(), b->position()));
        }
        {
            float wsum = 0; int wn = 0; float bottomV = 0; int bn = 0; int worst = 0;
            for (auto* d : tank->getComponentsInChildren<RigidBody>()) {
                const std::string& nm = d->node().name();
                if (nm.rfind("RoadWheel", 0) == 0) { wsum += d->angularVelocity().magnitude() * 0.3f; ++wn; }
                if (nm.rfind("TrackBelt", 0) == 0 && d->node().position().y < 0.2f) { bottomV += d->velocity().magnitude(); ++bn; }
            }
            float worstGap = 0;
            for (int i = 1; track && i <= 48; ++i) {
                Node* a = track->find("TrackBelt_L_" + std::to_string(i));
                Node* b = track->find("TrackBelt_L_" + std::to_string(i % 48 + 1));
                if (a && b && Vec3::distance(a->position(), b->position()) > worstGap) { worstGap = Vec3::distance(a->position(), b->position()); worst = i; }
            }
            Node* wp = track ? track->find("TrackBelt_L_" + std::to_string(worst)) : nullptr;
            std::printf("   wheelSurf=%.2f bottomPieceV=%.2f (n=%d) worstJoint=%d at local(%.2f %.2f)\n", wn ? wsum / wn : 0, bn ? bottomV / bn : 0, bn, worst,
                wp ? wp->localPosition().x : 0, wp ? wp->localPosition().z : 0);
        }
        for (auto* p : tank->getComponentsInChildren<Contact_Probe>()) {
            if (getenv("CP")) std::printf("      %-16s imp/step=%7.1f slip=%5.2f n=%d %s\n", p->node().name().c_str(), p->n ? p->impulse / p->n : 0, p->n ? p->slip / p->n : 0, p->n, p->others.c_str());
            p->impulse = p->slip = 0; p->n = 0; p->others.clear();
        }
        if (getenv("HF")) for (auto* h : tank->getComponentsInChildren<HingeJoint>())
            if (h->node().name().rfind("TrackBelt", 0) != 0 && h->node().name().find("_R") == std::string::npos)
                std::printf("      hinge %-16s F=(%7.0f %7.0f %7.0f) angle=%6.1f\n", h->node().name().c_str(), h->currentForce().x, h->currentForce().y, h->currentForce().z, h->angle());
        std::printf("   beltF=%7.0f n=%d gap=%.3f\n", maxF, n, maxGap);
        std::printf("%-10s t=%5.2f pos=(%6.2f %6.2f %6.2f) vel=(%6.2f %6.2f %6.2f) euler=(%6.1f %6.1f %6.1f) joints=%zu\n",
                    what, Time::time(), p.x, p.y, p.z, v.x, v.y, v.z, e.x, e.y, e.z,
                    tank->getComponentsInChildren<HingeJoint>().size());
    }
};

TEST_F(PgProbe, Drive) {
    spawn(getenv("STATIC") ? content::TrackKind::Static : content::TrackKind::Belt);
    for (int i = 0; i < 10; ++i) { engine->runSeconds(0.2f); report("settle"); }
    key("w", true);
    for (int i = 0; i < 20; ++i) { engine->runSeconds(0.5f); report("forward"); }
    key("w", false);
    for (int i = 0; i < 6; ++i) { engine->runSeconds(0.5f); report("stop"); }
    key("d", true);
    for (int i = 0; i < 10; ++i) { engine->runSeconds(0.5f); report("pivot"); }
    key("d", false);
}
