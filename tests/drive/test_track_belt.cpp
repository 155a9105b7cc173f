// The physical track belt: its builder, the completion on the first frame of play, and the joint covers.
#include "core/main_body_setting.hpp"
#include "core/tank_messages.hpp"
#include "core/tank_names.hpp"
#include "drive/create_trackbelt.hpp"
#include "drive/track_interpolation.hpp"
#include "platform/physics/physics.hpp"
#include "tests/test_support.hpp"
#include <cmath>

using namespace eng;

namespace {

// Runs the belt under real physics with the tank's own layer rules. Tests hang a belt on a body,
// let frames pass and compare neighbouring pieces by number.
struct TrackBelt : testing_support::EngineTest {
    void SetUp() override {
        EngineTest::SetUp();
        engine->addSubsystem(std::make_unique<PhysicsWorld>());
        for (const tank::LayerRule& r : tank::kitLayerRules())
            Physics::ignoreLayerCollision(r.a, r.b, !r.collide);
    }

    // A belt parent under a held main body, built with the given settings.
    template <class F> Create_TrackBelt_CS* belt(Node* body, F configure) {
        Node* track = make("Track", body);
        auto* b = track->addComponent<Create_TrackBelt_CS>();
        // The settings go in before Create, which builds the pieces from them.
        configure(*b);
        b->Create();
        return b;
    }
    Node* heldBody(const Vec3& at) {
        Node* body = make("MainBody");
        body->setPosition(at);
        // Kinematic, so the body holds its place and gives the belt a fixed frame to hang on.
        body->addComponent<RigidBody>()->setIsKinematic(true);
        return body;
    }

    // Collects the pieces in number order and stops at the first missing number, so it suits
    // complete belts only.
    static std::vector<Node*> side(Node* track, const char* s) {
        std::vector<Node*> out;
        for (int n = 1; Node* p = track->find(Create_TrackBelt_CS::pieceName(s, n)); ++n)
            out.push_back(p);
        return out;
    }
    static bool finite(const Vec3& v) {
        return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
    }
};

} // namespace

TEST_F(TrackBelt, BuilderMakesAClosedHingedLoopPerSideInNumberOrder) {
    struct Case {
        bool rearFlag;
        int angle, angleRear, straight;
        int perSide; // 2 straights + the pieces of both ends
    };
    // Angles are in hundredths of a degree. An end turns the belt by 180 degrees and needs one
    // piece fewer than it has steps: 180 / 36 - 1 = 4 and 180 / 45 - 1 = 3. The rear angle counts
    // only when the flag is set, as the first two rows show.
    const Case cases[] = {{false, 3600, 4500, 17, 34 + 4 + 4},
                          {true, 3600, 4500, 17, 34 + 4 + 3},
                          {false, 4500, 4500, 5, 10 + 3 + 3}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.angle + c.rearFlag);
        Node* body = heldBody({0, 5, 0});
        auto* b = belt(body, [&](Create_TrackBelt_CS& t) {
            t.Rear_Flag = c.rearFlag;
            t.SelectedAngle = c.angle;
            t.Angle_Rear = c.angleRear;
            t.Number_Straight = c.straight;
        });
        Node* track = &b->node();
        EXPECT_NEAR(track->localEulerAngles().z, 90, 1e-3f);
        EXPECT_EQ(track->childCount(), 2 * c.perSide);
        for (const char* s : {"L", "R"}) {
            auto pieces = side(track, s);
            ASSERT_EQ(static_cast<int>(pieces.size()), c.perSide) << s;
            Vec3 centroid;
            for (Node* p : pieces)
                centroid = centroid + p->localPosition() / static_cast<float>(pieces.size());
            for (size_t i = 0; i < pieces.size(); ++i) {
                Node* p = pieces[i];
                // The modulo makes the last piece's neighbour the first, so the closing hinge is
                // checked like the others.
                Node* next = pieces[(i + 1) % pieces.size()];
                EXPECT_EQ(p->localPosition().y > 0, std::string(s) == "L");
                auto* h = p->getComponent<HingeJoint>();
                ASSERT_NE(h, nullptr);
                EXPECT_EQ(h->connectedBody(), next->getComponent<RigidBody>()) << p->name();
                EXPECT_EQ(h->axis(), Vec3(1, 0, 0));
                EXPECT_NEAR(h->anchor().z, b->Spacing * 0.5f, 1e-6f);
                // Each piece's front end meets the next piece's rear end: the loop is in order and closed.
                Vec3 joint = p->transformPoint({0, 0, b->Spacing * 0.5f});
                EXPECT_LT(Vec3::distance(joint, next->transformPoint({0, 0, -b->Spacing * 0.5f})), 2e-3f)
                    << p->name();
                // The piece's outer face (+y) looks away from the middle of the loop.
                Vec3 out = Quat::inverse(track->rotation()) * p->up();
                Vec3 fromMiddle = p->localPosition() - centroid;
                // Works in the track's own axes and leaves out y, which runs across the tank; a
                // positive product means the outer face points away from the centre.
                EXPECT_GT(out.x * fromMiddle.x + out.z * fromMiddle.z, 0) << p->name();
                EXPECT_NEAR(p->getComponent<RigidBody>()->mass(), b->Track_Mass, 1e-6f);
            }
        }
    }
}

TEST_F(TrackBelt, BeltOnItsWheelsStaysInOrderAndCoversFollowTheirPieces) {
    Node* body = heldBody({0, 3, 0});
    body->addComponent<MainBody_Setting_CS>()->Visible_Flag = true;
    auto* b = belt(body, [](Create_TrackBelt_CS& t) {
        t.Number_Straight = 6;
        t.Use_Interpolation = true;
        // Puts both points that a cover lies between at the ends of the pieces, which is where the
        // hinge is.
        t.Joint_Offset = t.Spacing * 0.5f;
    });
    Node* track = &b->node();
    // The builder leaves after its first frame of play: keep what the checks need.
    const float s = b->Spacing, jointOffset = b->Joint_Offset, distance = b->Distance;
    // Two held wheels inside the ends of the loop carry it.
    const float rf = s / (2 * std::tan(18 * mathf::kDeg2Rad));
    // Gives 2.5 s and -2.5 s, the centres of the outermost of the six straight pieces, where the
    // round ends begin.
    for (float z : {3 * s - s * 0.5f, -3 * s + s * 0.5f})
        for (float y : {distance * 0.5f, -distance * 0.5f}) {
            Node* w = make("Wheel", track);
            w->setLocalPosition({0, y, z});
            w->addComponent<SphereCollider>()->setRadius(rf - 0.1f);
        }
    engine->runSeconds(2);

    for (const char* sd : {"L", "R"}) {
        auto pieces = side(track, sd);
        // Two straights of 6 and two ends of 4.
        ASSERT_EQ(pieces.size(), 20u);
        for (size_t i = 0; i < pieces.size(); ++i) {
            Node* p = pieces[i];
            Node* next = pieces[(i + 1) % pieces.size()];
            ASSERT_TRUE(finite(p->position())) << p->name();
            // The hinge point as seen from this piece; physics may pull it apart from the
            // neighbour's by less than 0.05.
            Vec3 joint = p->transformPoint({0, 0, s * 0.5f});
            EXPECT_LT(Vec3::distance(joint, next->transformPoint({0, 0, -s * 0.5f})), 0.05f) << p->name();
            EXPECT_NEAR(Vec3::distance(p->position(), next->position()), s, 0.1f) << p->name();
            // The belt hangs round its wheels rather than falling through them.
            EXPECT_GT(p->position().y, 3 - 1.5f) << p->name();

            Node* cover = p->find("Interpolation");
            ASSERT_NE(cover, nullptr);
            Vec3 a = p->position() + p->forward() * jointOffset;
            Vec3 c = next->position() - next->forward() * jointOffset;
            // The cover lies halfway between this piece's front point and the next piece's rear
            // point and is turned halfway between the two, so it bridges the joint as the belt
            // bends.
            EXPECT_LT(Vec3::distance(cover->position(), (a + c) * 0.5f), 1e-3f) << p->name();
            EXPECT_LT(Quat::angle(cover->rotation(), Quat::slerp(p->rotation(), next->rotation(), 0.5f)),
                      0.1f);
        }
    }

    // The left track breaks: its covers park on their base pieces; the right ones keep following.
    track->broadcast(tank::msg::Interpolation_Linkage, 0);
    // The broadcast value 0 stands for the left side; the state of the covers is checked after one
    // more frame.
    engine->frame();
    for (Node* p : side(track, "L")) {
        Node* cover = p->find("Interpolation");
        EXPECT_EQ(cover->getComponent<Track_Interpolation_CS>(), nullptr);
        // Half a spacing ahead and without rotation: the cover now sits rigidly on the front end
        // of its own piece and no longer depends on the next.
        EXPECT_LT(Vec3::distance(cover->localPosition(), {0, 0, s * 0.5f}), 1e-5f);
        EXPECT_LT(Quat::angle(cover->localRotation(), Quat::identity()), 1e-3f);
    }
    for (Node* p : side(track, "R"))
        EXPECT_NE(p->find("Interpolation")->getComponent<Track_Interpolation_CS>(), nullptr);
}

TEST_F(TrackBelt, FirstFrameCompletesAStoredBeltAndKeepsWhatIsThere) {
    for (bool infinite : {false, true}) {
        SCOPED_TRACE(infinite);
        Node* body = heldBody({0, 5, 0});
        auto* b = belt(body, [&](Create_TrackBelt_CS& t) {
            t.Number_Straight = 4;
            t.Prefab_Flag = true; // stored without bodies and hinges
            t.Infinite_Durability = infinite;
        });
        Node* track = &b->node();
        ASSERT_EQ(track->find("TrackBelt_L_1")->getComponent<RigidBody>(), nullptr);
        // One piece already carries its own body and a loose hinge; one piece of the right belt is lost.
        Node* kept = track->find("TrackBelt_L_3");
        // Mass 5, break force 123 and no connected body all differ from what the builder gives, so
        // any overwriting would show.
        kept->addComponent<RigidBody>()->setMass(5);
        kept->addComponent<HingeJoint>()->setBreakForce(123);
        // Destroyed at once, so the piece is already gone when the first frame completes the belt.
        DestroyNow(track->find("TrackBelt_R_4"));
        // Otherwise the missing-piece message of the first round could satisfy the check in the
        // second.
        log->clear();

        engine->frame();
        EXPECT_EQ(track->getComponent<Create_TrackBelt_CS>(), nullptr); // gone after its first frame
        EXPECT_NEAR(kept->getComponent<RigidBody>()->mass(), 5, 1e-6f);
        EXPECT_EQ(kept->getComponents<HingeJoint>().size(), 1u);
        EXPECT_EQ(kept->getComponent<HingeJoint>()->connectedBody(), nullptr);
        EXPECT_EQ(kept->getComponent<HingeJoint>()->breakForce(), 123);

        for (const char* sd : {"L", "R"}) {
            std::vector<Node*> pieces;
            // Looks up every number rather than stopping at a gap, because piece 4 is missing on
            // the right. The belt has 2 * 4 + 4 + 4 = 16 pieces a side, so 20 covers them all.
            for (int n = 1; n <= 20; ++n)
                if (Node* p = track->find(Create_TrackBelt_CS::pieceName(sd, n))) pieces.push_back(p);
            for (size_t i = 0; i < pieces.size(); ++i) {
                Node* p = pieces[i];
                if (p == kept) continue;
                ASSERT_NE(p->getComponent<RigidBody>(), nullptr);
                EXPECT_NEAR(p->getComponent<RigidBody>()->mass(), 30, 1e-6f);
                auto* h = p->getComponent<HingeJoint>();
                ASSERT_NE(h, nullptr);
                // The list holds only the pieces that exist, so the expected neighbour of right
                // piece 3 is piece 5.
                EXPECT_EQ(h->connectedBody(), pieces[(i + 1) % pieces.size()]->getComponent<RigidBody>())
                    << p->name();
                // Infinite durability gives hinges that no force can break; otherwise they give
                // way at 5000.
                EXPECT_EQ(h->breakForce(), infinite ? mathf::kInfinity : 5000.0f);
            }
        }
        // The gap is bridged to the next piece, and said so.
        EXPECT_EQ(track->find("TrackBelt_R_3")->getComponent<HingeJoint>()->connectedBody(),
                  track->find("TrackBelt_R_5")->getComponent<RigidBody>());
        EXPECT_TRUE(log->contains("'TrackBelt_R_4' is missing"));
        // Takes the belt away with its body, so the second round starts without the first one's
        // pieces in the physics world.
        DestroyNow(body);
    }
}

TEST_F(TrackBelt, StaticDisplayPinsTheMainBodyAndKeepsTheBuilder) {
    Node* body = make("MainBody");
    // Left dynamic, unlike in the other tests, because here the constraints themselves are
    // expected to hold the body.
    auto* rb = body->addComponent<RigidBody>();
    auto* b = belt(body, [](Create_TrackBelt_CS& t) {
        t.Number_Straight = 2;
        t.Static_Flag = true;
    });
    b->node().setLocalEulerAngles({0, 0, 30}); // knocked off its quarter turn
    // More than one frame, since an ordinary builder is gone after its first; a static one has to
    // be still there after three.
    engine->runFrames(3);
    EXPECT_NE(b->node().getComponent<Create_TrackBelt_CS>(), nullptr);
    EXPECT_EQ(rb->constraints(), kFreezePositionZ | kFreezeRotation);
    EXPECT_EQ(rb->drag(), 15);
    // The builder has turned the track back from 30 to the 90 degrees that the layout of the
    // pieces relies on.
    EXPECT_NEAR(b->node().localEulerAngles().z, 90, 1e-3f);
}
