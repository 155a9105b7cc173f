// The running-gear and wall builders: what an assembled tank must look like, builders leaving at play
// start, and the wall's layouts and finishing.
#include "content/medium_tank.hpp"
#include "core/tank_names.hpp"
#include "drive/create_idlerwheel.hpp"
#include "drive/create_roadwheel.hpp"
#include "drive/create_sprocketwheel.hpp"
#include "drive/create_supportwheel.hpp"
#include "drive/drive_wheel.hpp"
#include "drive/static_wheel.hpp"
#include "drive/wall_builder.hpp"
#include "platform/physics/physics.hpp"
#include "tests/test_support.hpp"
#include <cmath>
#include <functional>
#include <gtest/gtest.h>

using namespace eng;
using content::TrackKind;
using testing_support::EngineTest;

namespace {

// The radius a wheel's builder gave it.
float builderRadius(const Node& wheel) {
    // The builder component sits on the gear node above the wheel, so the wheel must have a
    // parent. The first builder class found there supplies the radius.
    const Node* p = wheel.parent();
    if (auto* b = p->getComponent<Create_RoadWheel_CS>()) return b->Wheel_Radius;
    if (auto* b = p->getComponent<Create_SprocketWheel_CS>()) return b->Wheel_Radius;
    if (auto* b = p->getComponent<Create_IdlerWheel_CS>()) return b->Wheel_Radius;
    if (auto* b = p->getComponent<Create_SupportWheel_CS>()) return b->Wheel_Radius;
    // No collider can match a negative radius, so a wheel with no known builder above it fails the
    // comparison instead of slipping through.
    return -1;
}

} // namespace

using Builders = EngineTest;

// Runs no frame between assembling and checking, so the builder components are still on their gear
// nodes for builderRadius to read. Both track kinds must give the same wheel counts.
TEST_F(Builders, AssembledTankMeetsTheRunningGearContract) {
    for (TrackKind kind : {TrackKind::Belt, TrackKind::Static}) {
        auto tank = content::makeMediumTank(kind);
        Node* body = tank->find(tank::kMainBody);
        int wheels = 0, roadWheels = 0;
        for (const auto& gear : body->children()) {
            // rfind with position 0 is a starts-with test, so nodes whose names begin with Armour
            // are passed over, as are nodes without children.
            if (gear->childCount() == 0 || gear->name().rfind("Armour", 0) == 0) continue;
            // With this roll a gear's local y runs across the hull. That is why the side is read
            // from y below and why the hinges turn about the local up axis.
            EXPECT_NEAR(gear->localEulerAngles().z, 90, 1e-3) << gear->name();
            for (const auto& w : gear->children()) {
                auto* drive = w->getComponent<Drive_Wheel_CS>();
                auto* show = w->getComponent<Static_Wheel_CS>();
                // Children that are not wheels, such as the suspension arms, have neither
                // component.
                if (!drive && !show) continue;
                ++wheels;
                const bool left = w->localPosition().y > 0;
                auto* sphere = w->getComponent<SphereCollider>();
                ASSERT_NE(sphere, nullptr) << w->name();
                EXPECT_FLOAT_EQ(sphere->radius(), builderRadius(*w)) << w->name();
                // Wheels on the right are turned half round. deltaAngle folds the angle to within
                // a half turn and fabs joins 180 with -180, so rounding on either side of the wrap
                // still passes.
                EXPECT_NEAR(std::fabs(mathf::deltaAngle(0, w->localEulerAngles().z)), left ? 0 : 180, 1e-3)
                    << w->name();
                if (w->name().rfind(tank::kRoadWheelPrefix, 0) == 0) ++roadWheels;
                // A static wheel is counted and then done; the joint and body checks below hold
                // for driven wheels only.
                if (show) continue;
                EXPECT_FLOAT_EQ(drive->Radius, sphere->radius()) << w->name();
                auto* hinge = w->getComponent<HingeJoint>();
                ASSERT_NE(hinge, nullptr) << w->name();
                EXPECT_EQ(hinge->axis(), Vec3::up()) << w->name();
                EXPECT_NE(hinge->connectedBody(), nullptr) << w->name();
                ASSERT_NE(w->getComponent<RigidBody>(), nullptr) << w->name();
            }
        }
        EXPECT_EQ(roadWheels, 12);
        EXPECT_EQ(wheels, 22); // 12 road wheels, 2 sprockets, 2 idlers, 6 support rollers
    }
}

TEST_F(Builders, EnteringPlayRemovesEveryWheelBuilderAndKeepsWhatTheyBuilt) {
    engine->addSubsystem(std::make_unique<PhysicsWorld>());
    content::registerMediumTanks(*engine);
    Node* tank = content::spawnMediumTank(*engine, TrackKind::Belt, "Tank", {}, 0, 1, 0);
    // Counted before the first frame: a builder that took parts along when leaving would lower the
    // later numbers, and one that built again would raise them.
    const size_t bodies = tank->getComponentsInChildren<RigidBody>().size();
    const size_t hinges = tank->getComponentsInChildren<HingeJoint>().size();
    engine->runFrames(2);
    for (const char* builder : {"Create_RoadWheel_CS", "Create_SprocketWheel_CS", "Create_IdlerWheel_CS",
                                "Create_SupportWheel_CS", "Create_TrackBelt_CS"})
        EXPECT_TRUE(findComponentsInChildren(*tank, builder).empty()) << builder;
    EXPECT_EQ(tank->getComponentsInChildren<RigidBody>().size(), bodies);
    EXPECT_EQ(tank->getComponentsInChildren<HingeJoint>().size(), hinges);
}

TEST_F(Builders, RoadWheelBuilderReportsBadCountsAndBuildsNothing) {
    Node* body = make("MainBody");
    body->addComponent<RigidBody>();
    Node* gear = make("RoadWheels", body);
    auto* b = gear->addComponent<Create_RoadWheel_CS>();
    // A count of zero must be reported in the log and leave the gear node empty.
    b->Num = 0;
    b->Build();
    EXPECT_EQ(gear->childCount(), 0);
    EXPECT_TRUE(log->contains("Num is 0"));
    b->Num = 2;
    b->Build();
    b->Build();                       // building again replaces the old gear
    // Two sides times two wheels times an arm and a wheel is 8. Leftovers from the first Build
    // would make it 16.
    EXPECT_EQ(gear->childCount(), 8); // two arms and two wheels a side
    EXPECT_NEAR(gear->localEulerAngles().z, 90, 1e-3);
}

TEST_F(Builders, WallLayoutsByType) {
    struct Case {
        int type;
        size_t blocks;
    };
    // The three sizes differ so that each product is recognisable: type 0 gives Y_Number blocks,
    // types 1 and 2 give 4 x 3 = 12, and type 3 gives 4 x 3 x 2 = 24. The unknown type 7 also
    // yields 24, but has to be named in the log.
    for (const Case& c : {Case{0, 3}, Case{1, 12}, Case{2, 12}, Case{3, 24}, Case{7, 24}}) {
        Node* wall = make("Wall");
        auto* b = wall->addComponent<Wall_Builder_CS>();
        b->Type = c.type;
        b->X_Number = 4;
        b->Y_Number = 3;
        b->Z_Number = 2;
        b->Build();
        EXPECT_EQ(static_cast<size_t>(wall->childCount()), c.blocks) << "type " << c.type;
    }
    EXPECT_TRUE(log->contains("Type 7"));
}

TEST_F(Builders, WallBlocksGetBodiesInPlayExceptThoseThatHaveOne) {
    engine->addSubsystem(std::make_unique<PhysicsWorld>());
    Node* wall = make("Wall");
    auto* b = wall->addComponent<Wall_Builder_CS>();
    b->Type = 1;
    b->X_Number = 2;
    b->Y_Number = 1;
    b->Block_Mass = 35;
    b->Build();
    Node* kept = wall->child(0);
    // This block gets its own body before play starts, so the finishing step has to leave its mass
    // and its name alone.
    kept->addComponent<RigidBody>()->setMass(5);
    engine->runFrames(2);
    EXPECT_EQ(kept->name(), "Block");
    EXPECT_FLOAT_EQ(kept->getComponent<RigidBody>()->mass(), 5);
    Node* made = wall->child(1);
    // The suffix appears only on the block that was given a body, and Block_Mass reaches only that
    // new body.
    EXPECT_EQ(made->name(), "Block(Work)");
    ASSERT_NE(made->getComponent<RigidBody>(), nullptr);
    EXPECT_FLOAT_EQ(made->getComponent<RigidBody>()->mass(), 35);
    EXPECT_TRUE(findComponentsInChildren(*wall, "Wall_Builder_Finishing_CS").empty());
}
