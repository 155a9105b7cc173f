/*
 * Turns a show wheel by the angle step of its track's reference wheel, scaled by the ratio of the
 * two radii. One message brings the tank's body, whose Visible_Flag gates the work; another brings
 * the static track, from which side and ratio are worked out once. Until both have arrived
 * onUpdate does nothing, so they may come in either order.
 */
#include "drive/static_wheel.hpp"
#include "core/tank_messages.hpp"
#include "platform/core/class_builder.hpp"
#include "platform/core/engine.hpp"
#include "platform/core/log.hpp"
#include "platform/physics/collider.hpp"

using namespace eng;

void Static_Wheel_CS::describe(ClassBuilder<Static_Wheel_CS>& c) {
    using S = Static_Wheel_CS;
    c.field("This_Transform", &S::This_Transform)
        .field("Work_Flag", &S::Work_Flag)
        .field("Direction", &S::Direction)
        .field("Rate", &S::Rate)
        .field("Pitch", &S::Pitch)
        .field("MainBody_Script", &S::MainBody_Script)
        .field("Static_Track_Script", &S::Static_Track_Script);
    c.message<&S::Get_Static_Track>(tank::msg::Get_Static_Track)
        .message<&S::Get_MainBody_Object>(tank::msg::Get_MainBody_Object);
}
ENG_COMPONENT_CLASS(Static_Wheel_CS);

void Static_Wheel_CS::onStart() {
    This_Transform = &node();
}

void Static_Wheel_CS::Get_MainBody_Object(Node* body) {
    MainBody_Script = body ? body->getComponent<MainBody_Setting_CS>() : nullptr;
}

void Static_Wheel_CS::Get_Static_Track(Static_Track_CS* track) {
    if (!track) return;
    Static_Track_Script = track;
    // Only the sign of the local y position decides the side; exactly 0 counts as right.
    Direction = node().localPosition().y > 0;
    auto* sphere = getComponent<SphereCollider>();
    // The radius is the divisor below. Clearing Work_Flag also stops a wheel that an earlier track
    // message had set going.
    if (!sphere || sphere->radius() <= 0) {
        Log::warning("Static_Wheel_CS on '" + node().name() +
                     "' needs a SphereCollider with a radius above 0. "
                     "(Varnhold)");
        Work_Flag = false;
        return;
    }
    // A reference radius of 0.4 over a wheel radius of 0.2 gives 2: a 3 degree reference step
    // turns this wheel 6 degrees.
    Rate = (Direction ? track->Reference_Radius_L : track->Reference_Radius_R) / sphere->radius();
    Work_Flag = true;
}

void Static_Wheel_CS::onUpdate() {
    Static_Track_CS* track = Static_Track_Script.get();
    if (!Work_Flag || !track) return;
    MainBody_Setting_CS* body = MainBody_Script.get();
    if (!body || !body->Visible_Flag) return;
    Pitch = -(Direction ? track->Diff_Ang_L : track->Diff_Ang_R) * Rate;
    // Adding to the Euler y angle is a turn about the parent's y axis applied last; done on the quaternion
    // it keeps x and z exactly, without a round trip through Euler angles.
    node().setLocalRotation(Quat::angleAxis(Pitch, Vec3::up()) * node().localRotation());
}
