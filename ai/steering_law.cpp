/*
 * Stateless: it derives a signed angle, positive to the right, then either turns, holds the
 * approach speed near the target, or drives straight at a speed that grows with distance.
 */
#include "ai/steering_law.hpp"
#include "platform/math/mathf.hpp"
#include <algorithm>
#include <cmath>

using namespace eng;

namespace ai {

DriveOrders steerToward(const SteeringRates& r, const Vec3& local, float d, const SteeringCase& s) {
    float a = Vec2::angle({0, 1}, {local.x, local.z});
    // Makes straight behind the zero: 170 degrees on the right becomes -10, and the mirrored point
    // on the left becomes +10.
    if (s.goingBack) a -= 180;
    if (local.x < 0) a = -a;
    if (s.facing) a = a >= 0 ? a - s.faceOffset : a + s.faceOffset;

    DriveOrders o;
    if (a < -r.minTurnAngle || a > r.minTurnAngle) {
        if (a < 0) {
            o.turn = mathf::lerp(-r.minTurnRate, -r.maxTurnRate, a / -r.pivotTurnAngle);
            o.speed = mathf::clamp(o.turn + r.maxSpeedRate, 0.0f, r.maxSpeedRate);
        } else {
            o.turn = mathf::lerp(r.minTurnRate, r.maxTurnRate, a / r.pivotTurnAngle);
            o.speed = mathf::clamp(r.maxSpeedRate - o.turn, 0.0f, r.maxSpeedRate);
        }
        // With the default rates, 30 degrees gives turn 0.5 and speed 0.5, and both are halved
        // here to 0.25.
        if (std::fabs(a) > r.slowTurnAngle) {
            o.turn *= r.slowTurnRate;
            o.speed *= r.slowTurnRate;
        }
        if (d < 30) o.speed *= mathf::lerp(r.minSpeedRate, 1, d / 30);
        if (s.nearTarget) o.speed = std::min(o.speed, s.approachSpeed);
    } else if (s.nearTarget) {
        o.speed = std::fabs(s.approachSpeed) < 0.01f ? 0 : s.approachSpeed;
    } else {
        o.speed = mathf::lerp(r.minSpeedRate, r.maxSpeedRate, d / 50);
    }
    if (s.goingBack) o.speed *= -0.25f;
    return o;
}

} // namespace ai
