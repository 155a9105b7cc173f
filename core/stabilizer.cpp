/*
 * Pins a running-gear piece to the local y and the x and z tilt recorded in onStart, rewriting
 * them in onUpdate whenever the node has moved, and counts the mass added to track pieces so that
 * it can be taken off again.
 */
#include "core/stabilizer.hpp"
#include "platform/core/class_builder.hpp"
#include "platform/core/node.hpp"
#include "platform/physics/rigid_body.hpp"

using namespace eng;

void Stabilizer_CS::describe(ClassBuilder<Stabilizer_CS>& c) {
    c.field("Track_Flag", &Stabilizer_CS::Track_Flag)
        .field("This_Transform", &Stabilizer_CS::This_Transform)
        .field("Default_Pos", &Stabilizer_CS::Default_Pos)
        .field("Default_Ang", &Stabilizer_CS::Default_Ang)
        .field("Direction", &Stabilizer_CS::Direction)
        .field("Increased_Mass", &Stabilizer_CS::Increased_Mass);
}
ENG_COMPONENT_CLASS(Stabilizer_CS);

void Stabilizer_CS::onStart() {
    This_Transform = &node();
    Default_Pos = node().localPosition().y;
    Default_Ang = node().localEulerAngles();
    if (Track_Flag) Direction = Default_Pos > 0;
    held_ = false;
}

void Stabilizer_CS::onUpdate() {
    Node& n = node();
    if (held_ && n.poseVersion() == heldPose_) return;
    Vec3 p = n.localPosition();
    n.setLocalPosition({p.x, Default_Pos, p.z});
    n.setLocalEulerAngles({Default_Ang.x, n.localEulerAngles().y, Default_Ang.z});
    // Read after both writes so that it covers them; an earlier reading could differ next frame
    // and force a needless hold.
    heldPose_ = n.poseVersion();
    held_ = true;
}

void Stabilizer_CS::Adjust_Mass(int side) {
    if (!Track_Flag || (side == 1) != Direction) return;
    RigidBody* rb = getComponent<RigidBody>();
    if (!rb) return;
    rb->setMass(rb->mass() + 1);
    Increased_Mass += 1;
}

// After three effective Adjust_Mass calls Increased_Mass is 3, so the mass drops by 3; a second
// reset then subtracts 0.
void Stabilizer_CS::Reset_Mass() {
    if (RigidBody* rb = getComponent<RigidBody>()) rb->setMass(rb->mass() - Increased_Mass);
    Increased_Mass = 0;
}
