// The medium tank on the proving ground: keyboard driving with default settings, headless, through the
// input events. Both track variants drive; the ramp and endurance runs use the physical belt.
#include "content/medium_tank.hpp"
#include "content/proving_ground.hpp"
#include "core/tank_names.hpp"
#include "drive/create_trackbelt.hpp"
#include "drive/drive_control.hpp"
#include "platform/core/class_builder.hpp"
#include "platform/input/input.hpp"
#include "platform/physics/physics.hpp"
#include "tests/test_support.hpp"
#include <cmath>
#include <functional>
#include <gtest/gtest.h>
#include <vector>

using namespace eng;
using content::TrackKind;
using testing_support::EngineTest;

namespace {

// Counts the joint breaks reported to the nodes it sits on.
class Joint_Break_Counter : public ComponentOf<Joint_Break_Counter> {
public:
    static inline int breaks = 0;
    static void describe(ClassBuilder<Joint_Break_Counter>&) {}
    void onJointBreak(float) override { ++breaks; }
};

struct TankOnGround : EngineTest {
    Node* tank = nullptr;
    Node* body = nullptr;
    RigidBody* rb = nullptr;
    Drive_Control_CS* drive = nullptr;

    void SetUp() override {
        EngineTest::SetUp();
        engine->addSubsystem(std::make_unique<PhysicsWorld>());
        content::registerMediumTanks(*engine);
        content::addGround(*engine);
        Joint_Break_Counter::breaks = 0;
    }
    void spawn(TrackKind kind, bool slopeLimiter = false) {
        tank = content::spawnMediumTank(*engine, kind, "Tank", {0, 0, 0}, 0, 1, 0);
        ASSERT_NE(tank, nullptr);
        body = tank->find(tank::kMainBody);
        rb = body->getComponent<RigidBody>();
        drive = body->getComponent<Drive_Control_CS>();
        drive->Torque_Limitter = slopeLimiter;
        for (HingeJoint* h : tank->getComponentsInChildren<HingeJoint>())
            if (!h->node().getComponent<Joint_Break_Counter>()) h->node().addComponent<Joint_Break_Counter>();
        engine->runSeconds(1.5f); // the tank lands and its belt settles
    }
    void key(const char* name, bool down) { engine->input().keyEvent(keyFromName(name), down); }
    Vec3 position() const { return body->position(); }
    float speed() const {
        Vec3 v = rb->velocity();
        return std::sqrt(v.x * v.x + v.z * v.z);
    }
    float heading() const { return body->eulerAngles().y; }
    bool allFinite() const {
        bool ok = true;
        std::function<void(const Node&)> visit = [&](const Node& n) {
            ok = ok && n.position().isFinite() && n.rotation().isFinite();
            for (const auto& c : n.children())
                visit(*c);
        };
        visit(*tank);
        return ok && rb->velocity().isFinite();
    }
    // The longest distance between neighbouring links, in link lengths (0 without a physical belt).
    float worstLinkStretch() const {
        Node* track = body->find("TrackBelt");
        auto* belt = track ? track->getComponent<Create_TrackBelt_CS>() : nullptr;
        float spacing = 0.5f, worst = 0;
        if (belt) spacing = belt->Spacing;
        for (const char* side : {"L", "R"}) {
            int count = 0;
            while (track->find(Create_TrackBelt_CS::pieceName(side, count + 1)))
                ++count;
            for (int n = 1; n <= count; ++n) {
                Node* a = track->find(Create_TrackBelt_CS::pieceName(side, n));
                Node* b = track->find(Create_TrackBelt_CS::pieceName(side, n % count + 1));
                worst = std::max(worst, Vec3::distance(a->position(), b->position()) / spacing);
            }
        }
        return worst;
    }
};

struct TankDrive : TankOnGround, ::testing::WithParamInterface<TrackKind> {};

std::string kindName(const ::testing::TestParamInfo<TrackKind>& info) {
    return info.param == TrackKind::Belt ? "Belt" : "Static";
}

} // namespace

INSTANTIATE_TEST_SUITE_P(Tracks, TankDrive, ::testing::Values(TrackKind::Belt, TrackKind::Static), kindName);

// "Its straight line": once up to speed the tank runs on a straight line (through where it is at 3 s and
// at 10 s), and its heading stays close to where it was pointed.
TEST_P(TankDrive, ForwardSettlesNearTopSpeedOnItsLine) {
    spawn(GetParam());
    const float startHeading = heading();
    key("w", true);
    std::vector<Vec3> path;
    float slowest = 1e9f, fastest = 0;
    for (int i = 0; i < 100; ++i) { // 10 s
        engine->runSeconds(0.1f);
        if (i >= 29) path.push_back(position());
        if (i >= 70) slowest = std::min(slowest, speed()), fastest = std::max(fastest, speed());
    }
    EXPECT_GT(slowest, 0.85f * drive->Max_Speed);
    EXPECT_LT(fastest, 1.15f * drive->Max_Speed);
    const Vec3 a = path.front(), b = path.back();
    Vec3 along = b - a;
    along.y = 0;
    ASSERT_GT(along.magnitude(), 50);
    along = along.normalized();
    float worstOffLine = 0;
    for (const Vec3& p : path) {
        Vec3 d = p - a;
        worstOffLine = std::max(worstOffLine, std::fabs(d.x * along.z - d.z * along.x));
    }
    EXPECT_LT(worstOffLine, 1.0f);
    EXPECT_LT(std::fabs(mathf::deltaAngle(startHeading, heading())), 3);
    EXPECT_TRUE(allFinite());
}

TEST_P(TankDrive, SidewaysKeyAlonePivotsOnTheSpot) {
    spawn(GetParam());
    const Vec3 start = position();
    float lastHeading = heading(), turned = 0;
    key("d", true);
    float worstDrift = 0;
    for (int i = 0; i < 40; ++i) { // 4 s
        engine->runSeconds(0.1f);
        Vec3 d = position() - start;
        worstDrift = std::max(worstDrift, std::sqrt(d.x * d.x + d.z * d.z));
        turned += mathf::deltaAngle(lastHeading, heading());
        lastHeading = heading();
    }
    EXPECT_LT(worstDrift, 1.0f);
    // "d" turns the tank to the right: its heading grows.
    EXPECT_GT(turned, 90);
    EXPECT_TRUE(allFinite());
}

TEST_P(TankDrive, ReleasingTheKeysStopsAndTheParkingBrakeHolds) {
    spawn(GetParam());
    key("w", true);
    engine->runSeconds(4);
    ASSERT_GT(speed(), 5);
    key("w", false);
    engine->runSeconds(8); // it stops, and the belt settles round its locked wheels
    EXPECT_TRUE(drive->Parking_Brake);
    EXPECT_LT(speed(), 0.05f);
    const Vec3 parked = position();
    engine->runSeconds(4);
    EXPECT_LT(Vec3::distance(position(), parked), 0.1f);
    EXPECT_TRUE(allFinite());
}

// Left standing, the whole tank falls asleep (belt links, wheels and all); the keys wake it and it drives
// off.
TEST_P(TankDrive, AParkedTankFallsAsleepAndDrivesOffAtTheKeys) {
    spawn(GetParam());
    engine->runSeconds(6);
    const auto bodies = tank->getComponentsInChildren<RigidBody>();
    int awake = 0;
    for (const RigidBody* b : bodies)
        awake += b->isSleeping() ? 0 : 1;
    EXPECT_EQ(awake, 0) << "of " << bodies.size();
    const Vec3 parked = position();
    key("w", true);
    engine->runSeconds(3);
    EXPECT_GT(speed(), 3);
    EXPECT_GT(Vec3::distance(position(), parked), 3);
    EXPECT_TRUE(allFinite());
}

namespace {

struct TankOnRamp : TankOnGround, ::testing::WithParamInterface<float> {
    static constexpr float kFoot = 30;   // the ramp's foot, ahead of the tank: a run-up to top speed
    static constexpr float kLength = 16; // along the slope
};

} // namespace

INSTANTIATE_TEST_SUITE_P(Slopes, TankOnRamp, ::testing::Values(17.5f, 35.0f),
                         [](const auto& info) { return info.param < 20 ? "Gentle" : "Steep"; });

// With the slope limiter the torque falls to half at 17.5 degrees, about what holds the tank on that slope,
// so it climbs on its run-up; at 35 degrees the torque and the drive orders fall to nothing.
TEST_P(TankOnRamp, SlopeLimiterClimbsTheGentleRampButNotTheSteepOne) {
    const float angle = GetParam();
    content::addRamp(*engine, "Ramp", {0, 0, kFoot}, angle, kLength, 8);
    spawn(TrackKind::Belt, true);
    const float height = kLength * std::sin(angle * mathf::kDeg2Rad);
    const float topZ = kFoot + kLength * std::cos(angle * mathf::kDeg2Rad);
    key("w", true);
    float highest = 0;
    bool onTop = false;
    for (int i = 0; i < 120; ++i) { // 12 s
        engine->runSeconds(0.1f);
        highest = std::max(highest, position().y);
        onTop = onTop || (position().z > topZ + 1 && position().y > height);
    }
    if (angle < 20) {
        EXPECT_TRUE(onTop) << "reached " << highest << " of " << height;
    } else {
        EXPECT_FALSE(onTop);
        EXPECT_LT(highest, 0.5f * height) << "climbed to " << highest;
    }
    EXPECT_TRUE(allFinite());
}

// A minute of mixed driving: forward, pivots both ways, reverse, turns while driving, stops.
TEST_F(TankOnGround, BeltSurvivesAMinuteOfDrivingInOrder) {
    spawn(TrackKind::Belt);
    const size_t joints = tank->getComponentsInChildren<HingeJoint>().size();
    struct Leg {
        const char* keys;
        float seconds;
    };
    const Leg legs[] = {{"w", 8}, {"d", 4},  {"w", 6},  {"wa", 6}, {"", 3}, {"s", 5},
                        {"a", 5}, {"wd", 8}, {"sd", 4}, {"w", 6},  {"", 5}};
    float worstStretch = 0;
    for (const Leg& leg : legs) {
        for (const char* k = leg.keys; *k; ++k)
            key(std::string(1, *k).c_str(), true);
        for (float t = 0; t < leg.seconds; t += 0.5f) {
            engine->runSeconds(0.5f);
            worstStretch = std::max(worstStretch, worstLinkStretch());
            ASSERT_TRUE(allFinite()) << "at leg '" << leg.keys << "'";
        }
        for (const char* k = leg.keys; *k; ++k)
            key(std::string(1, *k).c_str(), false);
    }
    EXPECT_EQ(Joint_Break_Counter::breaks, 0);
    EXPECT_EQ(tank->getComponentsInChildren<HingeJoint>().size(), joints);
    EXPECT_LT(worstStretch, 1.5f);
    EXPECT_GT(worstStretch, 0.9f); // the belt is there at all
}
