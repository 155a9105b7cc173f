/*
 * Keeps a cover node halfway, in position and rotation, between the facing joint ends of two belt
 * pieces. Set_Value supplies the pieces and offsets, and a message supplies the body whose
 * Visible_Flag gates the per-frame Follow; without a body onUpdate moves nothing. A linkage
 * message for the cover's own side ends the following: the cover is parked under its parent and
 * the component removes itself.
 */
#include "drive/track_interpolation.hpp"
#include "core/tank_messages.hpp"
#include "platform/core/class_builder.hpp"
#include "platform/core/engine.hpp"

using namespace eng;

void Track_Interpolation_CS::describe(ClassBuilder<Track_Interpolation_CS>& c) {
    c.field("Base_Transform", &Track_Interpolation_CS::Base_Transform)
        .field("Front_Transform", &Track_Interpolation_CS::Front_Transform)
        .field("Joint_Offset", &Track_Interpolation_CS::Joint_Offset)
        .field("Broken_Offset", &Track_Interpolation_CS::Broken_Offset)
        .field("Direction", &Track_Interpolation_CS::Direction)
        .field("MainBody_Script", &Track_Interpolation_CS::MainBody_Script)
        .field("This_Transform", &Track_Interpolation_CS::This_Transform);
    c.message<&Track_Interpolation_CS::Get_MainBody_Object>(tank::msg::Get_MainBody_Object)
        .message<&Track_Interpolation_CS::Interpolation_Linkage>(tank::msg::Interpolation_Linkage);
}
ENG_COMPONENT_CLASS(Track_Interpolation_CS);

void Track_Interpolation_CS::Set_Value(Node* Temp_Base_Transform, Node* Temp_Front_Transform,
                                       float Temp_Joint_Offset, float Temp_Spacing,
                                       const std::string& Temp_Direction) {
    Base_Transform = Temp_Base_Transform;
    Front_Transform = Temp_Front_Transform;
    Joint_Offset = Temp_Joint_Offset;
    Broken_Offset = Temp_Spacing * 0.5f;
    Direction = Temp_Direction == "L" ? 0 : 1;
}

void Track_Interpolation_CS::onStart() {
    This_Transform = &node();
}

void Track_Interpolation_CS::Get_MainBody_Object(Node* body) {
    MainBody_Script = body ? body->getComponent<MainBody_Setting_CS>() : nullptr;
}

void Track_Interpolation_CS::onUpdate() {
    if (MainBody_Script && MainBody_Script->Visible_Flag) Follow();
}

void Track_Interpolation_CS::Follow() {
    Node* base = Base_Transform.get();
    Node* front = Front_Transform.get();
    // If either piece is gone the cover stays where it was last placed.
    if (!base || !front) return;
    // Each piece's joint end is taken along its own forward axis. For pieces in line at 0 and 0.2
    // with Joint_Offset 0.08, the ends are 0.08 and 0.12 and the cover sits at 0.1.
    Vec3 a = base->position() + base->forward() * Joint_Offset;
    Vec3 b = front->position() - front->forward() * Joint_Offset;
    // The midpoint itself: interpolating the two world positions spherically would swing the cover
    // around the world origin, far off the joint for a tank standing near it.
    node().setPositionAndRotation((a + b) * 0.5f, Quat::slerp(base->rotation(), front->rotation(), 0.5f));
}

void Track_Interpolation_CS::Interpolation_Linkage(int side) {
    // The side uses the coding of Direction, 0 left and 1 right; a break on the other side leaves
    // this cover following.
    if (side != Direction) return;
    node().setLocalPosition({0, 0, Broken_Offset});
    node().setLocalRotation(Quat::identity());
    setEnabled(false); // the removal waits for the end of the frame; the cover must not move again
    Destroy(this);
}
