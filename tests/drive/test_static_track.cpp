// The static track: belt speed from the reference wheels, sliding, anchored and dynamic pieces, the
// break-up into hinged pieces, and the set-up that turns a physical belt into a static one.
#include "core/main_body_setting.hpp"
#include "core/stabilizer.hpp"
#include "core/tank_messages.hpp"
#include "core/tank_names.hpp"
#include "drive/create_trackbelt.hpp"
#include "drive/dont_rotate_tracks.hpp"
#include "drive/static_track.hpp"
#include "drive/static_track_setting.hpp"
#include "platform/core/class_builder.hpp"
#include "platform/physics/physics.hpp"
#include "platform/render/mesh_renderer.hpp"
#include "tests/test_support.hpp"
#include <cmath>
#include <map>

using namespace eng;

namespace {

// Keeps what Get_Static_Track hands out.
class Track_Listener : public ComponentOf<Track_Listener> {
public:
    Ref<Static_Track_CS> track;
    static void describe(ClassBuilder<Track_Listener>& c) {
        // Ties the message name to Take, so that the track's announcement reaches this component.
        c.message<&Track_Listener::Take>("Get_Static_Track");
    }
    void Take(Static_Track_CS* t) { track = t; }
};

// A small tank: "MainBody" holding a wheel parent and a static track of 8 pieces per side. Each belt is a
// flat loop: pieces 1-4 along the top toward the front, 5-8 back along the bottom. Left piece 6 rests on
// "RoadWheel_L_2" and piece 7 keeps midway between its neighbours; every other piece slides.
struct StaticTrack : testing_support::EngineTest {
    // Also the wrap length for the neighbour links, and the count each piece is expected to
    // report.
    static constexpr int kPerSide = 8;
    Node* body = nullptr;
    Node* wheels = nullptr;
    Node* track = nullptr;
    Node* refL = nullptr;
    Node* refR = nullptr;
    Node* anchorWheel = nullptr;
    MainBody_Setting_CS* settings = nullptr;
    Static_Track_CS* parent = nullptr;
    std::vector<Node*> left, right;

    void SetUp() override {
        EngineTest::SetUp();
        Node* root = make("Tank");
        body = make("MainBody", root);
        settings = body->addComponent<MainBody_Setting_CS>();
        // Belts stand still while the tank is unseen, so without this the rate and anchor tests
        // would see no movement.
        settings->Visible_Flag = true;
        wheels = make("Wheels", body);
        // The same roll is given to the track below. It turns local x to point up and local y to
        // point left, so the belt's top run is at x = 0.5 and suspension travel is a change in x.
        wheels->setLocalEulerAngles({0, 0, 90});
        refL = wheel("RoadWheel_L_1", {0, 1, 0});
        refR = wheel("RoadWheel_R_1", {0, -1, 0});
        // Piece 6 lies at x = -0.5, z = 0.15. The wheel centre is 0.4 above it, which is exactly
        // the wheel's radius, so the wheel just touches the piece.
        anchorWheel = wheel("RoadWheel_L_2", {-0.1f, 1, 0.15f});

        track = make("Track", body);
        track->setLocalEulerAngles({0, 0, 90});
        for (int side = 0; side < 2; ++side) {
            auto& pieces = side == 0 ? left : right;
            const char* s = side == 0 ? "L" : "R";
            for (int n = 1; n <= kPerSide; ++n) {
                Node* p = make(Create_TrackBelt_CS::pieceName(s, n), track);
                bool top = n <= 4;
                // The top run goes from z = -0.45 (piece 1) to 0.45 (piece 4). The bottom run
                // starts under piece 4 and comes back, so piece 8 ends up under piece 1 and the
                // loop closes.
                float z = top ? -0.45f + 0.3f * (n - 1) : 0.45f - 0.3f * (n - 5);
                p->setLocalPosition({top ? 0.5f : -0.5f, side == 0 ? 1.0f : -1.0f, z});
                // Bottom pieces are turned half round about y, which the track later reports as an
                // Invert_Value of 180.
                p->setLocalEulerAngles({0, top ? 0.0f : 180.0f, 270});
                auto* box = p->addComponent<BoxCollider>();
                box->setSize({0.65f, 0.08f, 0.3f});
                // Off while the track is whole; breaking the belt is expected to switch it on.
                box->setEnabled(false);
                pieces.push_back(p);
            }
            // A second pass, because the links need every piece of the side to exist. The modulo
            // closes the loop: piece 1 has piece 8 as its rear, and piece 8 has piece 1 as its
            // front. Adding kPerSide - 1 steps back by one without going negative.
            for (int i = 0; i < kPerSide; ++i) {
                auto* t = pieces[i]->addComponent<Static_Track_CS>();
                t->Front_Transform = pieces[(i + 1) % kPerSide];
                t->Rear_Transform = pieces[(i + kPerSide - 1) % kPerSide];
            }
        }
        // The vectors count from zero, so index 5 is piece 6 and index 6 is piece 7.
        piece(left[5])->Type = Static_Track_CS::kAnchor;
        piece(left[5])->Anchor_Name = "RoadWheel_L_2";
        piece(left[5])->Anchor_Parent_Name = "Wheels";
        piece(left[6])->Type = Static_Track_CS::kDynamic;

        // The parent uses the same component class as the pieces and differs only by its Type. It
        // holds the rates for both belts and the names by which the reference wheels are looked
        // up.
        parent = track->addComponent<Static_Track_CS>();
        parent->Type = Static_Track_CS::kParent;
        // Equals the spacing of the pieces, so a rate going from 0 to 1 moves the belt by one
        // piece.
        parent->Length = 0.3f;
        parent->Reference_Name_L = "RoadWheel_L_1";
        parent->Reference_Parent_Name_L = "Wheels";
        parent->Reference_Name_R = "RoadWheel_R_1";
        parent->Reference_Parent_Name_R = "Wheels";
    }

    Node* wheel(const char* name, const Vec3& at) {
        Node* w = make(name, wheels);
        w->setLocalPosition(at);
        // The wheel has no collider here, so the mesh is what gives the parent its radius of 0.4.
        w->addComponent<MeshRenderer>(Mesh::wheel(0.4f, 0.2f), Material::make(Color(1, 1, 1)));
        return w;
    }
    static Static_Track_CS* piece(Node* n) { return n->getComponent<Static_Track_CS>(); }
    // Changes only the angle about the axle. A negative amount rolls the belt forward, as a
    // falling wheel angle raises the rate.
    static void turn(Node* wheel, float deg) {
        Vec3 e = wheel->localEulerAngles();
        wheel->setLocalEulerAngles({e.x, e.y + deg, e.z});
    }
};

} // namespace

TEST_F(StaticTrack, ParentMeasuresItsReferenceWheelsAndIntroducesItself) {
    // Added before the first frame, because the parent announces itself during that frame.
    auto* listener = body->addComponent<Track_Listener>();
    engine->frame();
    EXPECT_TRUE(parent->Parent_Flag);
    EXPECT_EQ(parent->Reference_L.get(), refL);
    EXPECT_EQ(parent->Reference_R.get(), refR);
    EXPECT_NEAR(parent->Reference_Radius_L, 0.4f, 1e-4f);
    // The circumference 0.4 x 6.28 = 2.512 holds about 8.37 pieces of 0.3, and 360 / 8.37 is about
    // 43. The constant 6.28 is kept instead of two pi so that the figures agree closely.
    EXPECT_NEAR(parent->Rate_Ang_L, 360 / (0.4f * 6.28f / 0.3f), 1e-3f); // about 43 degrees per piece
    EXPECT_EQ(listener->track.get(), parent);
    EXPECT_EQ(piece(left[0])->Number_of_Pieces, kPerSide);
    EXPECT_TRUE(piece(left[0])->Direction);
    EXPECT_FALSE(piece(right[0])->Direction);
    EXPECT_EQ(piece(left[4])->Invert_Value, 180);
    EXPECT_EQ(piece(left[0])->Invert_Value, 0);
    EXPECT_EQ(piece(left[5])->Anchor_Transform.get(), anchorWheel);
}

TEST_F(StaticTrack, MissingReferenceWheelIsReportedAndThatBeltStandsStill) {
    // Only the right name is spoiled, so the left belt shows that one missing wheel does not stop
    // the other side.
    parent->Reference_Name_R = "RoadWheel_R_9";
    engine->frame();
    EXPECT_TRUE(log->contains("'Right Reference Wheel' for Static_Track is not found. (Varnhold)",
                              LogLevel::Warning));
    EXPECT_FALSE(log->contains("'Left Reference Wheel'"));
    // The right wheel is turned as well, to show that the belt without a reference takes no notice
    // of it.
    turn(refR, 20);
    turn(refL, -10);
    engine->frame();
    EXPECT_EQ(parent->Rate_R, 0);
    EXPECT_GT(parent->Rate_L, 0);
}

TEST_F(StaticTrack, BeltRateFollowsTheReferenceWheelAndWraps) {
    // The first frame finds the reference wheels and notes their angles; turns are measured from
    // there.
    engine->frame();
    const float step = parent->Rate_Ang_L;
    struct Case {
        float start, change, expected; // change: fraction of one piece the wheel turns
    };
    // Turning the wheel back (its angle falling) advances the rate.
    for (Case c : {Case{0.9f, 0.2f, 0.1f}, Case{0.1f, -0.2f, 0.9f}, Case{0.3f, 0.25f, 0.55f}}) {
        SCOPED_TRACE(c.start);
        // Rates are set by hand for each case. The wheel's angle is left to add up, since only its
        // change since the last frame counts.
        parent->Rate_L = c.start;
        parent->Rate_R = 0;
        // Worked through: 0.9 + 0.2 = 1.1 wraps to 0.1, and 0.1 - 0.2 = -0.1 wraps to 0.9. The
        // third case stays inside the range and needs no wrap.
        turn(refL, -c.change * step);
        engine->frame();
        EXPECT_NEAR(parent->Rate_L, c.expected, 1e-3f);
        EXPECT_NEAR(parent->Diff_Ang_L, c.change * step, 1e-3f);
        EXPECT_EQ(parent->Rate_R, 0);
        // Every sliding piece is that far on its way to its rear neighbour's base pose.
        for (int i : {0, 2, 3}) {
            // These are pieces 1, 3 and 4 on the top run. Each moves toward the rear neighbour, so
            // at rate 1 it would lie where that neighbour started, and wrapping to 0 causes no
            // visible jump.
            auto* t = piece(left[i]);
            Vec3 want = Vec3::slerp(t->Invisible_Pos, t->Rear_Script->Invisible_Pos, c.expected);
            EXPECT_LT(Vec3::distance(left[i]->localPosition(), want), 1e-4f) << i;
            Quat wantRot = Quat::slerp(t->Invisible_Ang, t->Rear_Script->Invisible_Ang, c.expected);
            EXPECT_LT(Quat::angle(left[i]->localRotation(), wantRot), 0.01f);
        }
        for (Node* p : right)
            EXPECT_LT(Vec3::distance(p->localPosition(), piece(p)->Invisible_Pos), 1e-5f);
    }
    // A full piece's turn brings the belt back to where it was.
    parent->Rate_L = 0.4f;
    // 0.4 + 1 wraps back to 0.4. The pieces are alike, so a belt moved by one whole piece looks
    // the same as before.
    turn(refL, -step);
    engine->frame();
    EXPECT_NEAR(parent->Rate_L, 0.4f, 1e-3f);
}

TEST_F(StaticTrack, NothingMovesWhileTheTankIsUnseen) {
    engine->frame();
    // Hidden only after a first frame, so the track has started and the missing movement is due to
    // the flag alone.
    settings->Visible_Flag = false;
    Vec3 before = left[0]->localPosition();
    turn(refL, -20);
    // The suspension moves too, so the anchored piece is tested along with the sliding ones; its x
    // has to stay at -0.5.
    anchorWheel->setLocalPosition(anchorWheel->localPosition() + Vec3(0.1f, 0, 0));
    engine->runFrames(2);
    EXPECT_EQ(parent->Rate_L, 0);
    EXPECT_EQ(left[0]->localPosition(), before);
    EXPECT_NEAR(left[5]->localPosition().x, -0.5f, 1e-6f);
}

TEST_F(StaticTrack, AnchorPieceRidesItsWheelAndItsDynamicNeighbourKeepsMidway) {
    engine->frame();
    anchorWheel->setLocalPosition(anchorWheel->localPosition() + Vec3(0.1f, 0, 0)); // suspension travel
    // Two frames let the dynamic piece pick up the anchor's new pose whichever of the two is
    // updated first.
    engine->runFrames(2);
    auto* anchor = piece(left[5]);
    auto* dynamic = piece(left[6]);
    // The wheel rose by 0.1, so the piece's base goes from -0.5 to -0.4. Its z is not affected, as
    // the next checks show.
    EXPECT_NEAR(anchor->Invisible_Pos.x, -0.4f, 1e-5f);
    EXPECT_NEAR(left[5]->localPosition().x, -0.4f, 1e-5f); // rate 0: at its base pose
    EXPECT_NEAR(anchor->Invisible_Pos.z, 0.15f, 1e-6f);
    // Halfway between piece 6 at (-0.4, 0.15) and piece 8 at (-0.5, -0.45): x = -0.45 and z =
    // -0.15.
    EXPECT_NEAR(dynamic->Invisible_Pos.x, (-0.4f - 0.5f) * 0.5f, 1e-5f);
    EXPECT_NEAR(dynamic->Invisible_Pos.z, -0.15f, 1e-5f);
    // Tilted along the line from its rear to its front neighbour (reversed on the bottom run).
    Vec3 f = dynamic->Invisible_Pos, r = piece(left[4])->Invisible_Pos;
    // From piece 5 at x = -0.5 to piece 7 at -0.45 the rise is 0.05 over a z step of -0.6. The
    // arctangent is about -4.8 degrees, and the half turn of the bottom run makes that about
    // 175.2.
    float tilt = std::atan((f.x - r.x) / (f.z - r.z)) * mathf::kRad2Deg + 180;
    // Compared through deltaAngle, so the same direction written as a different number of degrees
    // still passes.
    EXPECT_NEAR(mathf::deltaAngle(anchor->Invisible_Ang.eulerAngles().y, tilt), 0, 0.01f);
    EXPECT_NEAR(anchor->Invisible_Ang.eulerAngles().z, 270, 0.01f);
    // The right belt has no anchor and is untouched.
    for (Node* p : right)
        EXPECT_NEAR(std::fabs(p->localPosition().x), 0.5f, 1e-6f);
}

TEST_F(StaticTrack, DisableAndDestroyTakesOnlyThatSidesPiecesNeverTheParent) {
    engine->frame();
    // Refs turn false once their node is destroyed, so they can be tested after the removal, when
    // the plain pointers in left may no longer be used.
    std::vector<Ref<Node>> leftRefs(left.begin(), left.end());
    // True selects the left side. The message reaches the right pieces and the parent as well, and
    // they have to ignore it.
    track->broadcast(tank::msg::Disable_and_Destroy, true);
    for (Node* p : left)
        EXPECT_FALSE(piece(p)->enabled());
    for (Node* p : right)
        EXPECT_TRUE(piece(p)->enabled());
    EXPECT_TRUE(parent->enabled());

    // The clock runs on through the checks: 0.9 and 1.1 seconds bracket the detaching at 1, then
    // 20.6 and 21.6 bracket the removal at 21.
    engine->runSeconds(0.9f);
    for (Node* p : left)
        EXPECT_EQ(p->parent(), track);
    engine->runSeconds(0.2f); // one second on: the pieces leave the track
    for (Node* p : left)
        EXPECT_EQ(p->parent(), nullptr);
    for (Node* p : right)
        EXPECT_EQ(p->parent(), track);
    engine->runSeconds(19.5f);
    for (auto& r : leftRefs)
        EXPECT_TRUE(r);
    engine->runSeconds(1); // and are removed 20 seconds after that
    for (auto& r : leftRefs)
        EXPECT_FALSE(r);
    for (Node* p : right)
        EXPECT_TRUE(piece(p)->enabled());
    EXPECT_FALSE(parent->going());
    // Only the eight right pieces are left under the track.
    EXPECT_EQ(track->childCount(), kPerSide);
}

TEST_F(StaticTrack, BreakingASideTurnsItIntoAnOpenHingedChain) {
    engine->addSubsystem(std::make_unique<PhysicsWorld>());
    engine->frame();
    // Both rates start away from zero so that the reset can be seen. The right one is cleared too,
    // although only the left belt breaks.
    parent->Rate_L = 0.4f;
    parent->Rate_R = 0.3f;
    for (Node* p : left)
        piece(p)->Mass = 12;
    // One hit piece breaks up its whole side within this call: the checks below run before another
    // frame does.
    left[2]->send(tank::msg::StaticTrack_Linkage);

    EXPECT_EQ(parent->Rate_L, 0);
    EXPECT_EQ(parent->Rate_R, 0);
    for (int i = 0; i < kPerSide; ++i) {
        Node* p = left[i];
        ASSERT_NE(p->getComponent<RigidBody>(), nullptr) << i;
        EXPECT_EQ(p->getComponent<RigidBody>()->mass(), 12);
        EXPECT_TRUE(p->getComponent<BoxCollider>()->enabled());
        EXPECT_FALSE(piece(p)->enabled()); // no longer placed by code
        auto hinges = p->getComponents<HingeJoint>();
        if (i == 2) {
            EXPECT_TRUE(hinges.empty()); // the break lies just ahead of the hit piece
            continue;
        }
        ASSERT_EQ(hinges.size(), 1u) << i;
        // Each hinge joins a piece to the one in front, with the modulo linking piece 8 to piece
        // 1. Only the hit piece lacks one, so eight pieces carry seven hinges and form an open
        // chain.
        EXPECT_EQ(hinges[0]->connectedBody(), left[(i + 1) % kPerSide]->getComponent<RigidBody>()) << i;
        // Half the piece length of 0.3, which puts the hinge on the front edge where two pieces
        // meet.
        EXPECT_NEAR(hinges[0]->anchor().z, 0.15f, 1e-6f);
        EXPECT_EQ(hinges[0]->axis(), Vec3(1, 0, 0));
    }
    for (Node* p : right) {
        EXPECT_EQ(p->getComponent<RigidBody>(), nullptr);
        EXPECT_TRUE(piece(p)->enabled());
    }

    // A second hit on the broken side adds nothing.
    left[5]->send(tank::msg::StaticTrack_Linkage);
    int hinges = 0;
    for (Node* p : left)
        hinges += static_cast<int>(p->getComponents<HingeJoint>().size());
    EXPECT_EQ(hinges, kPerSide - 1);

    float before = left[0]->position().y;
    engine->runSeconds(1.5f);
    for (Node* p : left) {
        Vec3 at = p->position();
        // Stops the test at the first position that is not a finite number, as a joint chain that
        // blows up in the solver would produce.
        ASSERT_TRUE(std::isfinite(at.x) && std::isfinite(at.y) && std::isfinite(at.z));
        // By 1.5 seconds the pieces have left the track, so they fall in world space and no longer
        // follow the tank.
        EXPECT_EQ(p->parent(), nullptr);
    }
    EXPECT_LT(left[0]->position().y, before - 1); // fell off as a body
}

TEST_F(StaticTrack, SetUpClosesEachBeltOnItsOwnLastPiece) {
    // The rear of piece 1 is its own belt's highest number. Half the parent's child count names the same
    // piece only when the parent holds two equal belts and nothing else; otherwise it names a piece that
    // does not exist or one in the middle of the belt.
    struct Case {
        int left, right, others;
    };
    // Half the child count goes wrong as follows: 8/8/4 gives 20 / 2 = 10, which neither belt has.
    // 8/6/0 gives 7, in the middle of the left belt and absent on the right. 5/7/3 gives 15 / 2 =
    // 7, right for the right belt only.
    for (Case c : {Case{8, 8, 0}, Case{8, 8, 4}, Case{8, 6, 0}, Case{5, 7, 3}}) {
        SCOPED_TRACE(std::to_string(c.left) + "/" + std::to_string(c.right) + "/" + std::to_string(c.others));
        Node* belt = make("Belt", body);
        // The extra children come first, so a lookup by child position would be thrown off as well
        // as one by child count.
        for (int i = 0; i < c.others; ++i)
            make("Idler_" + std::to_string(i), belt);
        for (auto [side, count] : {std::pair{"L", c.left}, std::pair{"R", c.right}})
            for (int n = 1; n <= count; ++n)
                make(Create_TrackBelt_CS::pieceName(side, n), belt)->addComponent<Static_Track_Setting_CS>();
        engine->frame();
        for (auto [side, count] : {std::pair{"L", c.left}, std::pair{"R", c.right}}) {
            auto* first =
                belt->find(Create_TrackBelt_CS::pieceName(side, 1))->getComponent<Static_Track_Setting_CS>();
            auto* last = belt->find(Create_TrackBelt_CS::pieceName(side, count))
                             ->getComponent<Static_Track_Setting_CS>();
            EXPECT_EQ(first->Rear_Transform.get(), &last->node()) << side;
            EXPECT_EQ(last->Front_Transform.get(), &first->node()) << side;
        }
        // Destroyed at once, so the next case does not share the hull with a second node named
        // Belt.
        DestroyNow(belt);
    }
}

TEST_F(StaticTrack, SetUpTurnsASettledPhysicalBeltIntoAStaticTrack) {
    engine->addSubsystem(std::make_unique<PhysicsWorld>());
    // The rules say which layers collide while the call takes what to ignore, hence the negation.
    for (const tank::LayerRule& r : tank::kitLayerRules())
        Physics::ignoreLayerCollision(r.a, r.b, !r.collide);
    // A fresh tank: a held body with a physical belt whose bottom run lies on two road wheels.
    Node* tank = make("Tank2");
    Node* hull = make("MainBody", tank);
    hull->setPosition({0, 5, 0});
    // Kinematic, so gravity cannot pull the hull down while the belt settles around the wheels.
    hull->addComponent<RigidBody>()->setIsKinematic(true);
    Node* gear = make("RoadWheels", hull);
    gear->setLocalEulerAngles({0, 0, 90});
    Node* belt = make("Belt", hull);
    auto* builder = belt->addComponent<Create_TrackBelt_CS>();
    builder->Number_Straight = 4;
    builder->SubJoint_Type = 2;
    builder->Use_Interpolation = true;
    builder->Create();
    const float s = builder->Spacing;
    // The distance from the centre to a side in a regular ten-sided ring with sides of length s.
    // Each joint bends by 36 degrees, so the five joints around four curve pieces make the half
    // turn at each end. For s = 0.3 this is about 0.46.
    const float rf = s / (2 * std::tan(18 * mathf::kDeg2Rad));
    // Ends held by idler-like spheres; two road wheels press on the bottom run from inside.
    Node* ground = make("Ground");
    // The box is one unit high, so the last 0.5 puts its top face just 0.024 below the centre line
    // of the belt's bottom run.
    ground->setPosition({0, 5 - rf - 0.024f - 0.5f, 0});
    ground->addComponent<BoxCollider>()->setSize({10, 1, 10});
    for (float y : {1.35f, -1.35f}) {
        // These are z = 1.5 s and -1.5 s, the centres of the outermost pieces of a straight run of
        // four, where the curves begin.
        for (float z : {2 * s - s * 0.5f, -2 * s + s * 0.5f}) {
            Node* end = make("Idler", belt);
            end->setLocalPosition({0, y, z});
            end->addComponent<SphereCollider>()->setRadius(rf - 0.08f);
        }
        for (int k = 0; k < 2; ++k) {
            Node* w = make(std::string("RoadWheel_") + (y > 0 ? "L_" : "R_") + std::to_string(k + 1), gear);
            // The centre is 0.25 above the bottom run's centre line and the radius is 0.2, leaving
            // 0.05 for the half thickness of a piece, so the wheel rests close to the belt's inner
            // face.
            w->setLocalPosition({-rf + 0.25f, y, k == 0 ? -0.3f : 0.3f});
            w->addComponent<SphereCollider>()->setRadius(0.2f);
        }
    }
    // Runs until a name is not found, so no piece count is needed. The builder has to have created
    // the pieces before this point.
    for (const char* sd : {"L", "R"})
        for (int n = 1; Node* p = belt->find(Create_TrackBelt_CS::pieceName(sd, n)); ++n)
            p->addComponent<Static_Track_Setting_CS>();
    // Gives the belt time to settle and the set-up components time to note which pieces touch a
    // road wheel.
    engine->runSeconds(1);

    // Two straight runs of Number_Straight = 4 pieces, plus four pieces in each of the two end
    // curves.
    const int perSide = 8 + 4 + 4;
    auto* last = belt->find("TrackBelt_L_16")->getComponent<Static_Track_Setting_CS>();
    auto* first = belt->find("TrackBelt_L_1")->getComponent<Static_Track_Setting_CS>();
    EXPECT_EQ(last->Front_Transform.get(), belt->find("TrackBelt_L_1"));
    EXPECT_EQ(first->Rear_Transform.get(), belt->find(Create_TrackBelt_CS::pieceName("L", perSide)));
    // The names are noted now because finishStaticTrack takes away the set-up components that hold
    // this information.
    std::map<std::string, int> touched;
    for (const auto& ch : belt->children())
        if (auto* st = ch->getComponent<Static_Track_Setting_CS>(); st && st->Type == 1) {
            touched[ch->name()] = 1;
            EXPECT_EQ(st->Anchor_Parent_Name, "RoadWheels");
            EXPECT_EQ(st->Anchor_Name.rfind("RoadWheel_", 0), 0u);
        }
    // With nothing touched, the type checks below would pass without testing a single anchor, so
    // the test stops here.
    ASSERT_FALSE(touched.empty());

    Static_Track_CS* top = finishStaticTrack(*belt);
    ASSERT_NE(top, nullptr);
    // The reference names and the length have to be filled in before the next frame, in which the
    // parent looks up its wheels.
    top->Reference_Name_L = "RoadWheel_L_1";
    top->Reference_Parent_Name_L = "RoadWheels";
    top->Reference_Name_R = "RoadWheel_R_1";
    top->Reference_Parent_Name_R = "RoadWheels";
    top->Length = s;
    // In the scene, removed components go at the end of a frame, so the clean-up can be checked
    // only after running some.
    engine->runFrames(2);

    EXPECT_TRUE(top->Parent_Flag);
    for (const char* sd : {"L", "R"}) {
        Node* col = belt->find(std::string("StaticTrack_Collider_") + sd);
        ASSERT_NE(col, nullptr);
        EXPECT_TRUE(col->getComponent<BoxCollider>()->isTrigger());
        for (int n = 1; n <= perSide; ++n) {
            Node* p = belt->find(Create_TrackBelt_CS::pieceName(sd, n));
            ASSERT_NE(p, nullptr);
            auto* st = p->getComponent<Static_Track_CS>();
            ASSERT_NE(st, nullptr);
            EXPECT_TRUE(st->enabled());
            EXPECT_EQ(p->getComponent<RigidBody>(), nullptr);
            EXPECT_TRUE(p->getComponents<HingeJoint>().empty());
            EXPECT_EQ(p->getComponent<Stabilizer_CS>(), nullptr);
            EXPECT_EQ(p->getComponent<Static_Track_Setting_CS>(), nullptr);
            EXPECT_FALSE(p->getComponent<BoxCollider>()->enabled());
            EXPECT_EQ(p->childCount(), 0);
            auto neighbourTouched = [&](const Ref<Node>& r) { return r && touched.count(r->name()); };
            // Touching a wheel wins over having a touched neighbour: 1 is an anchored piece, 2 a
            // dynamic one beside it, and 0 a piece that only slides.
            int want = touched.count(p->name())                                                          ? 1
                       : (neighbourTouched(st->Front_Transform) || neighbourTouched(st->Rear_Transform)) ? 2
                                                                                                         : 0;
            EXPECT_EQ(st->Type, want) << p->name();
            if (want == 1) {
                EXPECT_NE(st->Anchor_Transform.get(), nullptr) << p->name();
            }
            EXPECT_EQ(st->Number_of_Pieces, perSide);
        }
    }
}

TEST_F(StaticTrack, SetUpConvertsABeltInATemplateBeingBuilt) {
    // Built with Node::make and kept out of the scene, so no frame or physics step acts on it
    // before addRoot.
    auto tmpl = Node::make("Tank3");
    Node* hull = tmpl->addChild(Node::make("MainBody"));
    Node* belt = hull->addChild(Node::make("Belt"));
    auto* builder = belt->addComponent<Create_TrackBelt_CS>();
    builder->Number_Straight = 3;
    builder->Use_Interpolation = true;
    builder->Create();
    for (const auto& ch : belt->children())
        ch->addComponent<Static_Track_Setting_CS>();
    auto* rests = belt->find("TrackBelt_R_2")->getComponent<Static_Track_Setting_CS>();
    // No physics has run to find contacts, so the contact with a wheel is entered by hand on piece
    // 2.
    rests->Type = 1;
    rests->Anchor_Name = "RoadWheel_R_1";
    rests->Anchor_Parent_Name = "RoadWheels";

    Static_Track_CS* top = finishStaticTrack(*belt);
    ASSERT_NE(top, nullptr);
    // Nothing waits for an end of frame outside the scene.
    for (const char* sd : {"L", "R"})
        for (int n = 1; Node* p = belt->find(Create_TrackBelt_CS::pieceName(sd, n)); ++n) {
            EXPECT_EQ(p->getComponent<RigidBody>(), nullptr);
            EXPECT_EQ(p->getComponent<Static_Track_Setting_CS>(), nullptr);
            EXPECT_EQ(p->childCount(), 0);
            ASSERT_NE(p->getComponent<Static_Track_CS>(), nullptr);
        }
    // Only the direct neighbours of the anchored piece, 1 and 3, become dynamic; piece 4 is two
    // away and slides.
    EXPECT_EQ(belt->find("TrackBelt_R_2")->getComponent<Static_Track_CS>()->Type, Static_Track_CS::kAnchor);
    EXPECT_EQ(belt->find("TrackBelt_R_1")->getComponent<Static_Track_CS>()->Type, Static_Track_CS::kDynamic);
    EXPECT_EQ(belt->find("TrackBelt_R_3")->getComponent<Static_Track_CS>()->Type, Static_Track_CS::kDynamic);
    EXPECT_EQ(belt->find("TrackBelt_R_4")->getComponent<Static_Track_CS>()->Type, Static_Track_CS::kSlide);

    // Joining the scene lets the converted track start. It then counts 6 straight and 8 curve
    // pieces, 14 for each side.
    engine->addRoot(tmpl);
    engine->frame();
    EXPECT_TRUE(top->Parent_Flag);
    EXPECT_EQ(belt->find("TrackBelt_L_1")->getComponent<Static_Track_CS>()->Number_of_Pieces, 6 + 4 + 4);
}

TEST_F(StaticTrack, GameOverStopsTheBeltsAndTheFirstStopperIsKept) {
    // Two stoppers compete for the shared static reference; the one added first has to keep it.
    auto* stopper = track->addComponent<DontRotateTracks>();
    make("Other")->addComponent<DontRotateTracks>();
    engine->frame();
    EXPECT_EQ(DontRotateTracks::drt.get(), stopper);
    stopper->gameOver = true;
    engine->frame();
    EXPECT_FALSE(parent->enabled());
    // The wheel still turns after the stop, so a rate of zero shows that the disabled parent no
    // longer reads it.
    turn(refL, -20);
    engine->frame();
    EXPECT_EQ(parent->Rate_L, 0);
}
