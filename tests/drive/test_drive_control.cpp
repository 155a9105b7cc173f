/*
 * Checks how the drive control turns keys, axes, the joystick or AI orders into a speed and a
 * brake for each belt, a parking brake and a torque. The fixture makes a hull with the control on
 * it; start picks the input scheme and the turn type, makes the tank the current one and runs a
 * frame. Each test then feeds input, runs frames and reads the control's public fields, since
 * input takes effect only when a frame runs. Full forward is -1 on the left and 1 on the right, so
 * equal signs mean that the belts run against each other.
 */
#include "controls/tank_joystick.hpp"
#include "core/ai_operations.hpp"
#include "drive/drive_control.hpp"
#include "platform/core/class_builder.hpp"
#include "platform/input/input.hpp"
#include "tests/test_support.hpp"
#include <gtest/gtest.h>

using namespace eng;
using testing_support::EngineTest;

namespace {
class Order_AI : public ComponentOf<Order_AI>, public AI_Operations {
public:
    static void describe(ClassBuilder<Order_AI>&) {}
    bool RayCast_Check(Node*, MainBody_Setting_CS*) override { return false; }
    void Set_Target(Node*, MainBody_Setting_CS*) override {}
    void Lost_Target() override {}
};
} // namespace

struct DriveControl : EngineTest {
    Node* body = nullptr;
    Drive_Control_CS* drive = nullptr;
    void SetUp() override {
        EngineTest::SetUp();
        body = make("MainBody");
        drive = body->addComponent<Drive_Control_CS>();
        // Has to equal the id that start passes to Receive_Current_ID, so that this tank counts as
        // the one being operated.
        drive->Tank_ID = 1;
    }
    // The scheme and turn type are set before the id arrives and the first frame runs, so the
    // control starts up already knowing them.
    void start(int inputType, int turnType = 0) {
        drive->Set_Input_Type(inputType);
        drive->Set_Turn_Type(turnType);
        drive->Receive_Current_ID(1);
        engine->frame();
    }
    // Press and release each get a frame of their own, so that repeated taps are seen as separate
    // presses and not as one held key.
    void tap(const char* key) {
        engine->input().keyEvent(keyFromName(key), true);
        engine->frame();
        engine->input().keyEvent(keyFromName(key), false);
        engine->frame();
    }
};

TEST_F(DriveControl, SidewaysInputPivotsInEasyTurnAndBrakesInClassicTurn) {
    struct Case {
        int turnType;
        float v, h;
        float l, r, lb, rb;
        bool parked;
    };
    // The turn type shows only at a standstill: type 0 drives both belts with the sideways value,
    // type 1 brakes the inner side instead. While moving, both types keep full speed and brake the
    // inner side by the size of the input, so -0.4 gives a left brake of 0.4. No input at all sets
    // the parking brake.
    const Case cases[] = {
        {0, 0, 0.5f, -0.5f, -0.5f, 0, 0, false},
        {1, 0, 0.5f, 0, 0, 0, 0.5f, false},
        {0, 1, -0.4f, -1, 1, 0.4f, 0, false},
        {1, -1, 0.3f, 1, -1, 0, 0.3f, false},
        {0, 0, 0, 0, 0, 0, 0, true},
    };
    for (const Case& c : cases) {
        // Each row gets a new hull and control, so speeds and brakes from the row before cannot
        // leak into this one.
        SetUp();
        start(0, c.turnType);
        engine->input().axisEvent("Vertical", c.v);
        engine->input().axisEvent("Horizontal", c.h);
        engine->frame();
        EXPECT_FLOAT_EQ(drive->L_Temp, c.l) << c.turnType << " " << c.v << " " << c.h;
        EXPECT_FLOAT_EQ(drive->R_Temp, c.r);
        EXPECT_FLOAT_EQ(drive->L_Brake, c.lb);
        EXPECT_FLOAT_EQ(drive->R_Brake, c.rb);
        EXPECT_EQ(drive->Parking_Brake, c.parked);
        TearDown();
    }
}

TEST_F(DriveControl, MouseSchemeSpeedStepsAreClampedAndXStopsEverything) {
    start(4);
    for (int i = 0; i < 5; ++i)
        tap("w");
    // Five taps but only four steps: the upper limit holds, and step 4 is full speed.
    EXPECT_EQ(drive->Speed_Step, 4);
    EXPECT_FLOAT_EQ(drive->L_Temp, -1);
    EXPECT_FLOAT_EQ(drive->R_Temp, 1);

    engine->input().keyEvent(keyFromName("x"), true);
    engine->frame();
    engine->frame();
    EXPECT_EQ(drive->Speed_Step, 0);
    EXPECT_FLOAT_EQ(drive->L_Temp, 0);
    EXPECT_FLOAT_EQ(drive->L_Brake, 1);
    EXPECT_FLOAT_EQ(drive->R_Brake, 1);
    // X has to be let go before stepping down, because holding it keeps the step at zero.
    engine->input().keyEvent(keyFromName("x"), false);
    engine->frame();

    for (int i = 0; i < 3; ++i)
        tap("s");
    // Three taps stop at the lower limit of -2, which gives half speed backward: -2 / 4 = -0.5,
    // with the signs of both belts swapped.
    EXPECT_EQ(drive->Speed_Step, -2);
    EXPECT_FLOAT_EQ(drive->L_Temp, 0.5f);
    EXPECT_FLOAT_EQ(drive->R_Temp, -0.5f);
    EXPECT_TRUE(log->contains("moving back", LogLevel::Debug));
}

TEST_F(DriveControl, AccelerationRampsUpInItsTimeAndReversesThroughZero) {
    drive->Acceleration_Flag = true;
    start(0);
    engine->input().axisEvent("Vertical", 1);
    engine->runSeconds(3.9f);
    // The two checks bracket the ramp: still short of full after 3.9 seconds, full by 4.1, so it
    // takes about four seconds.
    EXPECT_LT(drive->R_Forward_Rate, 1.0f);
    engine->runSeconds(0.2f);
    EXPECT_FLOAT_EQ(drive->R_Forward_Rate, 1.0f);
    EXPECT_FLOAT_EQ(drive->L_Forward_Rate, 1.0f);

    engine->input().axisEvent("Vertical", -1);
    engine->runSeconds(1.9f);
    // Slowing down is quicker than speeding up: some forward rate is left after 1.9 seconds and
    // none after 2.1.
    EXPECT_GT(drive->R_Forward_Rate, 0.0f);
    EXPECT_EQ(drive->R_Backward_Rate, 0.0f); // no backward speed before the forward one is gone
    engine->runSeconds(0.2f);
    EXPECT_EQ(drive->R_Forward_Rate, 0.0f);
    EXPECT_FALSE(drive->R_Forward_Flag);
}

TEST_F(DriveControl, AiOrdersAndJoystickSigns) {
    auto* ai = body->addComponent<Order_AI>();
    drive->Get_AI(ai);
    drive->Acceleration_Flag = true;
    start(10);
    ai->Speed_Order = 1;
    ai->Turn_Order = 0.5f;
    ai->Brake_Flag = true;
    engine->frame();
    EXPECT_FLOAT_EQ(drive->L_Temp, -1);
    // The turn order is taken off the inner belt: 1 - 0.5 = 0.5 on the right, while the left stays
    // at full speed.
    EXPECT_FLOAT_EQ(drive->R_Temp, 0.5f);
    EXPECT_FLOAT_EQ(drive->Deceleration_Rate, 10);
    drive->Receive_Current_ID(7); // the AI drives whatever tank the player operates
    EXPECT_TRUE(drive->Flag);

    // Builds a second hull and control for the joystick half; ai belongs to the first hull and is
    // not used from here on.
    SetUp();
    start(5);
    Tank_Joystick::position = {-0.2f, 0.7f};
    engine->frame();
    EXPECT_FLOAT_EQ(drive->L_Temp, -1); // only the signs count
    EXPECT_FLOAT_EQ(drive->R_Temp, 1);
    EXPECT_FLOAT_EQ(drive->L_Brake, 1);
}

TEST_F(DriveControl, SlopeLimiterScalesTorqueWithTheRaisedFront) {
    drive->Torque_Limitter = true;
    start(0);
    engine->input().axisEvent("Vertical", 1);
    body->setRotation(Quat::euler(-17.5f, 0, 0)); // front raised
    engine->frame();
    // Half of the full 400, as a linear fall reaching zero at 35 degrees would give. At 40 degrees
    // the torque is gone and the belt speeds are zeroed as well.
    EXPECT_NEAR(drive->Torque, 200, 0.1f);
    body->setRotation(Quat::euler(-40, 0, 0));
    engine->frame();
    EXPECT_EQ(drive->Torque, 0);
    EXPECT_EQ(drive->L_Temp, 0);
    EXPECT_EQ(drive->R_Temp, 0);
    body->setRotation(Quat::euler(17.5f, 0, 0)); // nose down while going forward: full torque
    engine->frame();
    EXPECT_FLOAT_EQ(drive->Torque, 400);
}
