// The tank AI's steering law: the drive orders (speed and turn, as Drive_Control_CS reads them for the
// AI's input type) that take a tank toward a point given in its own frame. AI_CS steers by it along its
// path's corners; anything else that drives a tank along a path may use it too.
#pragma once
#include "platform/math/vec.hpp"

namespace ai {

// The rates and angles of the law (AI_CS's settings of the same meaning).
struct SteeringRates {
    float minTurnAngle = 2;    // degrees; within it the tank drives straight
    float pivotTurnAngle = 60; // degrees; from here on it turns at the full rate
    float slowTurnAngle = 10;  // degrees; beyond it turn and speed are scaled by slowTurnRate
    float slowTurnRate = 0.5f;
    float minTurnRate = 0;
    float maxTurnRate = 1;
    float minSpeedRate = 0.25f;
    float maxSpeedRate = 1;
};

// How the tank stands toward its goal.
struct SteeringCase {
    bool nearTarget = false; // close to the target: `approachSpeed` caps the speed
    float approachSpeed = 0;
    bool facing = false;    // facing the target rather than driving to it: `faceOffset` is subtracted
    float faceOffset = 0;   // degrees
    bool goingBack = false; // backing out: the point lies behind, the speed is a quarter, reversed
};

struct DriveOrders {
    float speed = 0; // -1..1, forward positive
    float turn = 0;  // -1..1, right positive
};

// The orders toward `local` (x right, z forward), `distance` away.
DriveOrders steerToward(const SteeringRates& rates, const eng::Vec3& local, float distance,
                        const SteeringCase& situation = {});

} // namespace ai
