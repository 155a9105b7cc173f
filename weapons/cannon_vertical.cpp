/*
 * Steers the gun's elevation and, for an AI tank, decides when to shoot. Hand input sets
 * Temp_Vertical directly, while Auto_Turn derives it from the remaining angle to the turret's aim
 * point; both end in Rotate, which alone steps and clamps the angle. Complete_Turret must run
 * first, because it turns the limit settings into absolute angles and finds the turret and the
 * fire component. Two sign conventions meet here: wanted elevations are positive upward, while the
 * local x angle is negative when the gun is raised.
 */
#include "weapons/cannon_vertical.hpp"
#include "core/ai_operations.hpp"
#include "core/hud_links.hpp"
#include "core/input_types.hpp"
#include "core/tank_messages.hpp"
#include "core/tank_names.hpp"
#include "platform/core/class_builder.hpp"
#include "platform/core/engine.hpp"
#include "platform/input/input.hpp"
#include "platform/math/mathf.hpp"
#include "platform/math/random.hpp"
#include "platform/physics/physics.hpp"
#include "weapons/aim_input.hpp"
#include "weapons/bullet_generator.hpp"
#include "weapons/cannon_fire.hpp"
#include "weapons/turret_horizontal.hpp"
#include <cmath>

using namespace eng;

namespace {
constexpr float kRadToDeg = 57.29578f;
}

void Cannon_Vertical_CS::describe(ClassBuilder<Cannon_Vertical_CS>& c) {
    using T = Cannon_Vertical_CS;
    c.field("Max_Elevation", &T::Max_Elevation)
        .field("Max_Depression", &T::Max_Depression)
        .field("Speed_Mag", &T::Speed_Mag)
        .field("Buffer_Angle", &T::Buffer_Angle)
        .field("Auto_Angle_Flag", &T::Auto_Angle_Flag)
        .field("Upper_Course", &T::Upper_Course)
        .field("AI_Reference", &T::AI_Reference)
        .field("Current_Angle", &T::Current_Angle)
        .field("Target_Angle", &T::Target_Angle)
        .field("Temp_Vertical", &T::Temp_Vertical)
        .field("Tracking_Flag", &T::Tracking_Flag)
        .field("Moving_Flag", &T::Moving_Flag)
        .field("Fire_Flag", &T::Fire_Flag)
        .field("Offset_Angle", &T::Offset_Angle)
        .field("Last_Mouse_Pos", &T::Last_Mouse_Pos)
        .field("Grabity", &T::Grabity)
        .field("RayCast_Count", &T::RayCast_Count)
        .field("Cannon_Count", &T::Cannon_Count)
        .field("Wait_Count", &T::Wait_Count)
        .field("This_Transform", &T::This_Transform)
        .field("Bullet_Generator_Transform", &T::Bullet_Generator_Transform)
        .field("Bullet_Generator_Script", &T::Bullet_Generator_Script)
        .field("Turret_Horizontal_Script", &T::Turret_Horizontal_Script)
        .field("Cannon_Fire_Script", &T::Cannon_Fire_Script)
        .field("AI_Script", &T::AI_Script);
    tank::describeTankPattern(c);
    c.message<&T::Complete_Turret>(tank::msg::Complete_Turret)
        .message<&T::Get_AI>(tank::msg::Get_AI)
        .message<&T::Get_Bullet_Generator>(tank::msg::Get_Bullet_Generator)
        .message<&T::Start_Tracking>(tank::msg::Start_Tracking)
        .message<&T::Stop_Tracking>(tank::msg::Stop_Tracking)
        .message<&T::Turret_Linkage>(tank::msg::Turret_Linkage);
}
ENG_COMPONENT_CLASS(Cannon_Vertical_CS);

void Cannon_Vertical_CS::Complete_Turret() {
    // A second run would treat the absolute limits as widths again: with a rest angle of 0, an
    // elevation of 13 becomes -13, and would then flip back to 13.
    if (completed_) return;
    completed_ = true;
    This_Transform = &node();
    Current_Angle = node().localEulerAngles().x;
    // Raising lowers the x angle, so Max_Elevation becomes the smaller bound. From a rest angle of
    // 0 the defaults 13 and 7 give the range -13 to 7.
    Max_Elevation = Current_Angle - Max_Elevation;
    Max_Depression = Current_Angle + Max_Depression;
    Grabity = Physics::gravity().y;
    // Only the direct parent is searched for the turret, and the fire component must be on this
    // same node.
    if (Node* parent = node().parent())
        Turret_Horizontal_Script = parent->getComponent<Turret_Horizontal_CS>();
    Cannon_Fire_Script = getComponent<Cannon_Fire_CS>();
}

void Cannon_Vertical_CS::Get_Bullet_Generator(Node* generator) {
    Bullet_Generator_Transform = generator;
    Bullet_Generator_Script = generator ? generator->getComponent<Bullet_Generator_CS>() : nullptr;
}

void Cannon_Vertical_CS::Start_Tracking() {
    Tracking_Flag = true;
    // Stop_Tracking leaves this flag set, so that Auto_Turn can bring the gun back to level before
    // it clears the flag itself.
    Moving_Flag = true;
    if (Input_Type == tank::kInputAI) {
        New_Aiming_Offset();
        Cannon_Count = 0;
        Wait_Count = 0;
    }
}

void Cannon_Vertical_CS::Turret_Linkage() {
    // Leaves the gun at its lowest angle. The AI's fire flag is dropped too, since this component
    // will no longer update it.
    node().setLocalEulerAngles({Max_Depression, 0, 0});
    if (Input_Type == tank::kInputAI && AI_Reference)
        if (auto* ai = dynamic_cast<AI_Operations*>(AI_Script.get())) ai->Fire_Flag = false;
    Destroy(this);
}

void Cannon_Vertical_CS::onUpdate() {
    // An unassembled gun stays where it is: until Complete_Turret its limits are still the settings'
    // widths, not angles, and a step would throw it against them. A torn-down one stays lowered.
    if (!completed_ || going()) return;
    tank::runAimInput(*this);
}

void Cannon_Vertical_CS::KeyBoard_Input() {
    if (Input::getKey("z")) {
        // Negated because pushing up must raise the gun, which means a smaller x angle.
        Temp_Vertical = -Input::getAxis("Vertical");
        Rotate();
    }
}

void Cannon_Vertical_CS::Stick_Input() {
    if (Input::getButton("L_Button")) {
        Temp_Vertical = -Input::getAxis("Vertical2");
        Rotate();
    }
}

void Cannon_Vertical_CS::Trigger_Input() {
    if (Input::getButton("Fire1") || Input::getButton("Jump")) return;
    float v = Input::getAxis("Vertical");
    if (v == 0) return;
    Temp_Vertical = -v;
    Rotate();
}

void Cannon_Vertical_CS::Mouse_Input() {
    // Dragging with Space held adds a manual elevation offset to the aim.
    Vec2 pointer = Input::mousePosition();
    if (Input::getKeyDown("space")) {
        Last_Mouse_Pos = {pointer.x, pointer.y, 0};
    } else if (Input::getKey("space")) {
        // A drag of 50 units upward adds 1 degree of elevation. The offset lasts while Space is
        // held and returns to 0 on release.
        Offset_Angle += (pointer.y - Last_Mouse_Pos.y) * 0.02f;
        Last_Mouse_Pos = {pointer.x, pointer.y, 0};
    } else {
        Offset_Angle = 0;
    }
    if (Moving_Flag) {
        // Automatic aiming takes over from a touch drag; forgetting the drag keeps the gun from
        // resuming an old target later.
        touchAiming_ = false;
        Auto_Turn();
    } else if (Input_Type == tank::kInputTouchJoystick) {
        Touch_Aim();
    }
}

void Cannon_Vertical_CS::Touch_Aim() {
    const float up = Free_Area_Drag_Link::aim.y;
    if (up != 0) {
        // While a drag is still being followed, new movement adds to its target, not to the
        // lagging gun angle, so quick drags are not lost.
        const float from = touchAiming_ ? touchTarget_ : Current_Angle;
        touchTarget_ = mathf::clamp(from - up, Max_Elevation, Max_Depression);
        touchAiming_ = true;
    }
    if (!touchAiming_) return;
    // The elevation step carries the gun there at its own speed.
    const float error = touchTarget_ - Current_Angle, step = Speed_Mag * Time::deltaTime();
    // A step of 0, as with a frame time of 0, would be a division by zero below.
    if (std::fabs(error) < 1e-4f || step <= 0) {
        touchAiming_ = false;
        return;
    }
    // Full speed until the last step, then just the fraction needed: an error of 0.05 with a step
    // of 0.1 gives 0.5, and Rotate lands on the target.
    Temp_Vertical = mathf::clamp(error / step, -1.0f, 1.0f);
    Rotate();
}

void Cannon_Vertical_CS::Auto_Turn() {
    if (Tracking_Flag) {
        Turret_Horizontal_CS* turret = Turret_Horizontal_Script.get();
        if (!turret) return; // no aim point to follow
        // The ballistic angle needs a generator for the shell speed; without one, in free aim, or
        // with the setting off, the gun points straight at the target.
        bool lineOfSight = !Auto_Angle_Flag || turret->Free_Aim_Flag || !Bullet_Generator_Script;
        float e = lineOfSight ? Manual_Angle() : Auto_Angle();
        // Gives the elevation still to gain. Wanting 10 degrees with the gun at x = -4, already 4
        // up, leaves 6. The deltaAngle call reads an angle stored as 356 as -4.
        Target_Angle = e + mathf::deltaAngle(0, node().localEulerAngles().x) + Offset_Angle;
    } else {
        // Not tracking, so the goal is a local angle of 0. A gun at x = -4 gets a Target_Angle of
        // -4 and sinks until it is within 0.01 degrees.
        float d = mathf::deltaAngle(node().localEulerAngles().x, 0);
        Target_Angle = -d;
        if (std::fabs(d) < 0.01f) Moving_Flag = false;
    }
    // Buffer_Angle slows the approach. At speed 5 and a 0.02 s frame k is 5.1, so an error of 2.55
    // degrees moves the gun at half speed and anything above 5.1 at full speed.
    float k = Speed_Mag * Time::deltaTime() + Buffer_Angle;
    if (Target_Angle > 0.01f) {
        Temp_Vertical = -mathf::clamp(Target_Angle / k, 0.0f, 1.0f);
    } else if (Target_Angle < -0.01f) {
        Temp_Vertical = mathf::clamp(-Target_Angle / k, 0.0f, 1.0f);
    } else {
        // A Target_Angle that is not a number fails both comparisons and also ends here, so the
        // gun holds still.
        Temp_Vertical = 0;
        return;
    }
    // One such value added to Current_Angle would stay in it through every later step.
    if (std::isnan(Temp_Vertical)) return;
    Rotate();
}

void Cannon_Vertical_CS::Rotate() {
    // The angle is accumulated in Current_Angle and not read back from the node, so a wrap to the
    // 0 to 360 range cannot upset the clamp.
    Current_Angle += Speed_Mag * Temp_Vertical * Time::deltaTime();
    Current_Angle = mathf::clamp(Current_Angle, Max_Elevation, Max_Depression);
    node().setLocalEulerAngles({Current_Angle, 0, 0});
}

float Cannon_Vertical_CS::Manual_Angle() const {
    const Turret_Horizontal_CS* turret = Turret_Horizontal_Script.get();
    if (!turret) return 0;
    Node* parent = node().parent();
    // Working in the parent's space makes the result relative to the turret, so its tilt needs no
    // separate correction as it does in Auto_Angle.
    Vec3 p = parent ? parent->inverseTransformPoint(turret->Target_Pos) : turret->Target_Pos;
    Vec3 q = node().localPosition();
    // Height over distance is the sine: a point 5 higher at a distance of 10 gives 30 degrees.
    return std::asin((p.y - q.y) / Vec3::distance(q, p)) * kRadToDeg;
}

float Cannon_Vertical_CS::Ballistic_Angle(float l, float h, float v, float g, bool upperCourse) {
    // With t as the tangent of the launch angle, the flight path gives a*t*t + l*t + (a - h) = 0,
    // and a is negative because g is. For l = 1000, h = 0, v = 250 and g = -9.81, a is about -78.5
    // and the lower root is about 0.079, or 4.5 degrees.
    float a = g * l * l / (2 * v * v);
    float d = (l / a) * (l / a) * 0.25f - (a - h) / a;
    // Written as a negated test so that NaN is caught as well: a speed of 0 or a horizontal
    // distance of 0 leads here.
    if (!(d >= 0)) return 45; // out of reach, or not a number
    // Both roots reach the point; the larger tangent is the high arc, the smaller the flat one.
    float t = upperCourse ? std::sqrt(d) - 0.5f * l / a : -0.5f * l / a - std::sqrt(d);
    return std::atan(t) * kRadToDeg;
}

float Cannon_Vertical_CS::Auto_Angle() const {
    const Turret_Horizontal_CS* turret = Turret_Horizontal_Script.get();
    const Bullet_Generator_CS* generator = Bullet_Generator_Script.get();
    if (!turret || !generator) return Manual_Angle();
    Vec3 own = node().position();
    Vec3 target = turret->Target_Pos;
    float l = Vec2::distance({own.x, own.z}, {target.x, target.z});
    float h = target.y - own.y;
    // An unknown type gets speed 0, which Ballistic_Angle answers with 45.
    float v = generator->Bullet_Type == 0   ? generator->Bullet_Force
              : generator->Bullet_Type == 1 ? generator->Bullet_Force_HE
                                            : 0.0f;
    float theta = Ballistic_Angle(l, h, v, Grabity, Upper_Course);
    Node* parent = node().parent();
    if (!parent) return theta;
    Vec3 f = parent->forward();
    // The ballistic angle is measured from the horizon, but the gun turns relative to its parent.
    // With the parent pitched up 3 degrees, a needed 4.5 becomes 1.5.
    return theta - std::atan(f.y / std::sqrt(f.x * f.x + f.z * f.z)) * kRadToDeg;
}

void Cannon_Vertical_CS::AI_Input() {
    auto* ai = dynamic_cast<AI_Operations*>(AI_Script.get());
    if (!ai) return Auto_Turn(); // aims, but the firing decision needs the AI's fields

    // 1. Line of fire.
    if (!ai->Direct_Fire) {
        // Without direct fire, detection alone is enough and no ray is cast.
        Fire_Flag = ai->Detect_Flag;
    } else if (ai->Detect_Flag) {
        RayCast_Count += Time::deltaTime();
        // The ray is cast about once a second, and Fire_Flag keeps the last answer in between.
        // Losing detection restarts the wait, so a newly found target is not cleared to fire at
        // once.
        if (RayCast_Count > 1) {
            Cast_Line_Of_Fire();
            RayCast_Count = 0;
        }
    } else {
        RayCast_Count = 0;
        Fire_Flag = false;
    }
    // Guns with AI_Reference off keep their result to themselves, so they do not overwrite the
    // AI's flag.
    if (AI_Reference) ai->Fire_Flag = Fire_Flag;

    // 2. Aim.
    Auto_Turn();

    // 3. Fire decision.
    Turret_Horizontal_CS* turret = Turret_Horizontal_Script.get();
    // The aim step must come before this, since the checks below use the Target_Angle it has just
    // computed. Losing the turret's readiness or the line of fire restarts both counters.
    if (!(turret && turret->Fire_Flag && Fire_Flag)) {
        Cannon_Count = Wait_Count = 0;
        return;
    }
    if (std::fabs(Target_Angle) < ai->Fire_Angle) {
        Cannon_Count += Time::deltaTime();
        const Cannon_Fire_CS* cannon = Cannon_Fire_Script.get();
        // Cannon_Count must pass the AI's Fire_Count with the gun on target. While the gun reloads
        // the count is kept, so the shot follows as soon as the gun is loaded.
        if (Cannon_Count > ai->Fire_Count && cannon && cannon->Reload_Flag) {
            node().send(tank::msg::Fire);
            Cannon_Count = Wait_Count = 0;
            New_Aiming_Offset();
        }
        return;
    }
    // Off target from here on. An indirect gun keeps its counts, and so does a near direct one
    // until the wait below runs out; a direct gun with Near_Flag unset starts over.
    if (!ai->Direct_Fire) return;
    if (!ai->Near_Flag) {
        Cannon_Count = Wait_Count = 0;
        return;
    }
    Wait_Count += Time::deltaTime();
    // More than 5 seconds near the target without lining up means this aim point may be out of the
    // gun's reach, so another is drawn.
    if (Wait_Count > 5) {
        Cannon_Count = Wait_Count = 0;
        New_Aiming_Offset();
    }
}

void Cannon_Vertical_CS::Cast_Line_Of_Fire() {
    auto* ai = dynamic_cast<AI_Operations*>(AI_Script.get());
    const Turret_Horizontal_CS* turret = Turret_Horizontal_Script.get();
    if (!ai || !turret) return;
    Node* muzzle = Bullet_Generator_Transform.get();
    Vec3 origin = muzzle ? muzzle->position() : node().position();
    RaycastHit hit;
    Node* targetRoot = ai->Target_Root_Transform.get();
    // The first thing the ray meets must share the target's root node, so an obstacle in between,
    // another tank or a target beyond Visibility_Radius all count as blocked.
    bool clear = Physics::raycast(origin, (turret->Target_Pos - origin).normalized(), hit,
                                  ai->Visibility_Radius, tank::kRayMask) &&
                 hit.node && targetRoot && hit.node->root() == targetRoot;
    Fire_Flag = clear;
    // A new offset moves the aim point, giving the next ray a chance to pass the obstacle.
    if (!clear) New_Aiming_Offset();
}

void Cannon_Vertical_CS::New_Aiming_Offset() {
    Turret_Horizontal_CS* turret = Turret_Horizontal_Script.get();
    auto* ai = dynamic_cast<AI_Operations*>(AI_Script.get());
    if (!turret || !ai) return;
    float x = random::range(-1.0f, 1.0f);
    float y = random::range(-ai->AI_Lower_Offset, ai->AI_Upper_Offset);
    float z = random::range(-1.0f, 1.0f);
    // The offset is stored on the turret, so guns sharing that turret also share it, and the
    // latest draw replaces the one before.
    turret->Target_Offset = {x, y, z};
}
