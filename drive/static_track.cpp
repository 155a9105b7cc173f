/*
 * Animates a track belt without physics and turns one side into falling rigid bodies when it
 * breaks. The parent component converts the turning of a reference wheel per side into a slide
 * rate in onUpdate. In onLateUpdate the pieces refresh their base poses, then place themselves
 * between their own base pose and the rear neighbour's, so the rates must be ready first. A break
 * starts in StaticTrack_Linkage on one piece, which builds the hinged chain and then tells the
 * rest of its side by broadcast to stop animating and detach.
 */
#include "drive/static_track.hpp"
#include "core/tank_messages.hpp"
#include "platform/core/class_builder.hpp"
#include "platform/core/engine.hpp"
#include "platform/core/log.hpp"
#include "platform/physics/physics.hpp"
#include "platform/render/mesh_renderer.hpp"
#include <algorithm>
#include <cmath>

using namespace eng;

void Static_Track_CS::describe(ClassBuilder<Static_Track_CS>& c) {
    c.field("Type", &Static_Track_CS::Type)
        .field("Front_Transform", &Static_Track_CS::Front_Transform)
        .field("Rear_Transform", &Static_Track_CS::Rear_Transform)
        .field("Anchor_Name", &Static_Track_CS::Anchor_Name)
        .field("Anchor_Parent_Name", &Static_Track_CS::Anchor_Parent_Name)
        .field("Anchor_Transform", &Static_Track_CS::Anchor_Transform)
        .field("Reference_L", &Static_Track_CS::Reference_L)
        .field("Reference_R", &Static_Track_CS::Reference_R)
        .field("Reference_Name_L", &Static_Track_CS::Reference_Name_L)
        .field("Reference_Name_R", &Static_Track_CS::Reference_Name_R)
        .field("Reference_Parent_Name_L", &Static_Track_CS::Reference_Parent_Name_L)
        .field("Reference_Parent_Name_R", &Static_Track_CS::Reference_Parent_Name_R)
        .field("Length", &Static_Track_CS::Length)
        .field("Radius_Offset", &Static_Track_CS::Radius_Offset)
        .field("Mass", &Static_Track_CS::Mass)
        .field("Rate_L", &Static_Track_CS::Rate_L)
        .field("Rate_R", &Static_Track_CS::Rate_R)
        .field("Reference_Radius_L", &Static_Track_CS::Reference_Radius_L)
        .field("Reference_Radius_R", &Static_Track_CS::Reference_Radius_R)
        .field("Diff_Ang_L", &Static_Track_CS::Diff_Ang_L)
        .field("Diff_Ang_R", &Static_Track_CS::Diff_Ang_R)
        .field("Last_Ang_L", &Static_Track_CS::Last_Ang_L)
        .field("Last_Ang_R", &Static_Track_CS::Last_Ang_R)
        .field("Rate_Ang_L", &Static_Track_CS::Rate_Ang_L)
        .field("Rate_Ang_R", &Static_Track_CS::Rate_Ang_R)
        .field("This_Transform", &Static_Track_CS::This_Transform)
        .field("Direction", &Static_Track_CS::Direction)
        .field("Invert_Value", &Static_Track_CS::Invert_Value)
        .field("Invisible_Pos", &Static_Track_CS::Invisible_Pos)
        .field("Invisible_Ang", &Static_Track_CS::Invisible_Ang)
        .field("Front_Script", &Static_Track_CS::Front_Script)
        .field("Rear_Script", &Static_Track_CS::Rear_Script)
        .field("Parent_Script", &Static_Track_CS::Parent_Script)
        .field("MainBody_Script", &Static_Track_CS::MainBody_Script)
        .field("Number_of_Pieces", &Static_Track_CS::Number_of_Pieces)
        .field("Default_This_X", &Static_Track_CS::Default_This_X)
        .field("Default_Anchor_X", &Static_Track_CS::Default_Anchor_X)
        .field("Parent_Flag", &Static_Track_CS::Parent_Flag);
    // Disable_and_Destroy has to be registered here because StaticTrack_Linkage reaches the other
    // pieces of its side by broadcast, not by direct calls.
    c.message<&Static_Track_CS::Get_MainBody_Object>(tank::msg::Get_MainBody_Object)
        .message<&Static_Track_CS::StaticTrack_Linkage>(tank::msg::StaticTrack_Linkage)
        .message<&Static_Track_CS::Disable_and_Destroy>(tank::msg::Disable_and_Destroy);
}
ENG_COMPONENT_CLASS(Static_Track_CS);

// ---------- first frame ----------

void Static_Track_CS::onStart() {
    This_Transform = &node();
    switch (Type) {
    case kSlide:
    case kDynamic:
        Initial_Settings();
        break;
    case kAnchor:
        Initial_Settings();
        // Needs the unmoved position of the piece, as it records the heights that later wheel
        // travel is measured from.
        Find_Anchor();
        break;
    case kParent:
        Parent_Settings();
        // Opens onUpdate for this component and closes onLateUpdate and the break messages to it.
        Parent_Flag = true;
        break;
    default:
        break;
    }
}

// Stores the base pose and resolves the links that the frame steps use. Runs from onStart, or
// earlier from StaticTrack_Linkage if the belt breaks before the first frame.
void Static_Track_CS::Initial_Settings() {
    Node& n = node();
    Direction = n.localPosition().y > 0;
    float yAngle = n.localEulerAngles().y;
    // Tilt gets angles between -90 and 90 from atan, so a piece facing the other way needs half a
    // turn added. A y angle of 170 stores 180, one of 20 stores 0.
    Invert_Value = (yAngle > 90 && yAngle < 270) ? 180.0f : 0.0f;
    Invisible_Pos = n.localPosition();
    Invisible_Ang = n.localRotation();
    if (Node* f = Front_Transform.get()) Front_Script = f->getComponent<Static_Track_CS>();
    if (Node* r = Rear_Transform.get()) Rear_Script = r->getComponent<Static_Track_CS>();
    Number_of_Pieces = 0;
    if (Node* p = n.parent()) {
        Parent_Script = p->getComponent<Static_Track_CS>();
        int count = 0;
        for (const auto& ch : p->children())
            if (ch->getComponent<Static_Track_CS>()) ++count;
        // Both sides hang below one parent and are taken to have equal numbers of pieces: 180
        // pieces give 90 per side.
        Number_of_Pieces = count / 2;
    }
    initialised_ = true;
}

void Static_Track_CS::Find_Anchor() {
    Node* grand = node().parent() ? node().parent()->parent() : nullptr;
    // An anchor that is already set wins over the names. The path starts two levels up, at the
    // node that holds the belt's parent next to the wheels' parents.
    if (!Anchor_Transform && !Anchor_Name.empty() && !Anchor_Parent_Name.empty() && grand)
        Anchor_Transform = grand->find(Anchor_Parent_Name + "/" + Anchor_Name);
    if (Node* a = Anchor_Transform.get()) {
        // Both heights are kept so that Anchor_Step can apply the wheel's travel alone, whatever
        // the offset between wheel and piece.
        Default_This_X = node().localPosition().x;
        Default_Anchor_X = a->localPosition().x;
    }
}

float Static_Track_CS::measureWheelRadius(const Node& wheel) {
    const MeshRenderer* r = wheel.getComponent<MeshRenderer>();
    // The wheel node itself may carry no mesh, in which case a renderer below it is measured.
    if (!r || !r->mesh()) r = wheel.getComponentInChildren<MeshRenderer>(true);
    if (!r || !r->mesh()) return 0;
    // The wheel's diameter is its largest extent whichever way the mesh's axle points.
    Vec3 size = r->mesh()->bounds().size;
    return std::max({size.x, size.y, size.z}) * 0.5f;
}

void Static_Track_CS::Parent_Settings() {
    Node* above = node().parent();
    auto lookUp = [above](Ref<Node>& ref, const std::string& parentName, const std::string& name) {
        // Fills only empty references, so wheels assigned directly are left alone.
        if (!ref && above && !parentName.empty() && !name.empty()) ref = above->find(parentName + "/" + name);
    };
    lookUp(Reference_L, Reference_Parent_Name_L, Reference_Name_L);
    lookUp(Reference_R, Reference_Parent_Name_R, Reference_Name_R);
    if (!Reference_L) Log::warning("'Left Reference Wheel' for Static_Track is not found. (Varnhold)");
    if (!Reference_R) Log::warning("'Right Reference Wheel' for Static_Track is not found. (Varnhold)");

    auto measure = [this](Node* wheel, float& radius, float& rateAng, float& lastAng) {
        if (!wheel) return;
        // Start from the wheel's present angle so the first frame does not count it as a turn.
        lastAng = wheel->localEulerAngles().y;
        float measured = measureWheelRadius(*wheel);
        // The turn per piece stays 0, which Speed_Control takes as a side that stands still.
        if (measured <= 0) return;
        radius = measured + Radius_Offset;
        // Circumference over piece length gives pieces per wheel turn, and 360 over that the
        // degrees per piece. Radius 0.35 and Length 0.15 give 2.198 / 0.15 = 14.65 pieces, so
        // 24.57 degrees each. The checks keep a zero or negative size out of the divisions.
        if (radius > 0 && Length > 0) rateAng = 360.0f / (radius * 6.28f / Length);
    };
    measure(Reference_L.get(), Reference_Radius_L, Rate_Ang_L, Last_Ang_L);
    measure(Reference_R.get(), Reference_Radius_R, Rate_Ang_R, Last_Ang_R);

    // Sent after measuring, so that receivers find the radii and turn rates already filled in.
    if (above) above->broadcast(tank::msg::Get_Static_Track, static_cast<Component*>(this));
}

// ---------- messages ----------

void Static_Track_CS::Get_MainBody_Object(Node* body) {
    MainBody_Script = body ? body->getComponent<MainBody_Setting_CS>() : nullptr;
}

bool Static_Track_CS::isLeftPiece() const {
    // Before Initial_Settings has run, Direction is still false and would put a left piece on the
    // right, so the position decides.
    return initialised_ ? Direction : node().localPosition().y > 0;
}

void Static_Track_CS::StaticTrack_Linkage() {
    // A piece whose side has already broken is disabled, so a second call does not build the chain
    // again.
    if (!enabled() || Parent_Flag || Type == kParent) return;
    if (!initialised_) Initial_Settings();
    if (Static_Track_CS* p = Parent_Script.get()) {
        // Both sides return to their base poses here; Speed_Control goes on adding to the rates
        // from 0.
        p->Rate_L = 0;
        p->Rate_R = 0;
    }

    // Every piece of the side once around the loop: a body, and its collider back on.
    Node* current = &node();
    // One step more than the number of pieces, which on a closed loop comes back to this piece.
    // The body check makes that harmless, and the count is what ends the walk around the ring.
    for (int i = 0; i <= Number_of_Pieces && current; ++i) {
        // The mass comes from the piece that got the message, not from the one being visited.
        if (!current->getComponent<RigidBody>()) current->addComponent<RigidBody>()->setMass(Mass);
        if (auto* box = current->getComponent<BoxCollider>()) box->setEnabled(true);
        auto* s = current->getComponent<Static_Track_CS>();
        current = s ? s->Front_Transform.get() : nullptr;
    }

    // An open chain: every piece but this one hinged to its front neighbour, the break lying just ahead
    // of this piece.
    float halfLength = Parent_Script ? Parent_Script->Length * 0.5f : 0.0f;
    // The piece's own collider is the better measure of its length; half of the parent's Length is
    // used only without one.
    if (auto* box = node().getComponent<BoxCollider>()) halfLength = box->size().z * 0.5f;
    current = &node();
    // With 4 pieces counted forward from this one as 0, the hinges join 1 to 2, 2 to 3 and 3 to 0.
    // None joins 0 to 1, which leaves the gap. The bodies from the loop above must exist before
    // they are connected.
    for (int i = 0; i < Number_of_Pieces - 1 && current; ++i) {
        auto* s = current->getComponent<Static_Track_CS>();
        Node* next = s ? s->Front_Transform.get() : nullptr;
        if (!next) break;
        auto* ns = next->getComponent<Static_Track_CS>();
        Node* nextFront = ns ? ns->Front_Transform.get() : nullptr;
        auto* hinge = next->addComponent<HingeJoint>();
        // The pivot sits at the front edge of the piece, and the axis runs across its width so
        // that the chain bends like a track.
        hinge->setAnchor({0, 0, halfLength});
        hinge->setAxis({1, 0, 0});
        if (nextFront) hinge->setConnectedBody(nextFront->getComponent<RigidBody>());
        current = next;
    }

    // Comes last because it also disables this piece. The other side ignores it by the left/right
    // argument.
    if (Node* p = node().parent()) p->broadcast(tank::msg::Disable_and_Destroy, isLeftPiece());
}

void Static_Track_CS::Disable_and_Destroy(bool left) {
    if (Parent_Flag || Type == kParent) return;
    if (left != isLeftPiece() || !enabled()) return;
    // Without this Slide_Step would go on writing the pose and fight the rigid body.
    setEnabled(false);
    startRoutine(Detach_And_Remove());
}

// The pieces stay below the belt's parent for a second, then leave the tank's tree and are removed
// 20 seconds later.
Routine Static_Track_CS::Detach_And_Remove() {
    co_await Wait::Seconds(1);
    node().setParent(nullptr, true);
    Destroy(&node(), 20);
}

// ---------- every frame ----------

void Static_Track_CS::onUpdate() {
    if (!Parent_Flag) return;
    // While the tank is not visible the last wheel angle stays as it was. The first step
    // afterwards sees one larger difference, which Speed_Control folds back into a single piece.
    if (!MainBody_Script || !MainBody_Script->Visible_Flag) return;
    Speed_Control();
}

void Static_Track_CS::Speed_Control() {
    auto side = [](Node* wheel, float& diff, float& last, float& rate, float rateAng) {
        if (!wheel) return;
        float a = wheel->localEulerAngles().y;
        // The shortest difference is needed because the angle wraps: going from 358 to 2 counts as
        // 4 degrees, not 356.
        diff = mathf::deltaAngle(a, last);
        last = a;
        if (rateAng <= 0) return; // no measured wheel size: this side's belt stands still
        // Whole pieces are dropped, since a belt moved by one full piece looks the same. At 24.57
        // degrees per piece a change of 60 is 2.44 pieces and adds 0.44.
        rate += std::fmod(diff / rateAng, 1.0f);
        // Rate and step are each at most 1 in size, so one correction is enough: 0.9 + 0.44 = 1.34
        // becomes 0.34.
        if (rate > 1)
            rate -= 1;
        else if (rate < 0)
            rate += 1;
    };
    side(Reference_L.get(), Diff_Ang_L, Last_Ang_L, Rate_L, Rate_Ang_L);
    side(Reference_R.get(), Diff_Ang_R, Last_Ang_R, Rate_R, Rate_Ang_R);
}

void Static_Track_CS::onLateUpdate() {
    if (Parent_Flag || !initialised_) return;
    if (!MainBody_Script || !MainBody_Script->Visible_Flag) return;
    if (Type == kDynamic)
        Dynamic_Step();
    else if (Type == kAnchor)
        Anchor_Step();
    // Runs after the steps above because it starts from the base pose they have just refreshed.
    Slide_Step();
}

// Only the height follows the wheel: if it rises from 0.10 to 0.13, a piece based at -0.30 moves
// to -0.27. Without an anchor the height stays and only the tilt is updated.
void Static_Track_CS::Anchor_Step() {
    if (Node* a = Anchor_Transform.get())
        Invisible_Pos.x = Default_This_X + (a->localPosition().x - Default_Anchor_X);
    Tilt();
}

void Static_Track_CS::Dynamic_Step() {
    Static_Track_CS* f = Front_Script.get();
    Static_Track_CS* r = Rear_Script.get();
    if (!f || !r) return;
    // Averages the neighbours' base poses, not their displayed positions, so the slide never feeds
    // back into the base. Sideways position is left alone.
    Invisible_Pos.x = (f->Invisible_Pos.x + r->Invisible_Pos.x) * 0.5f;
    Invisible_Pos.z = (f->Invisible_Pos.z + r->Invisible_Pos.z) * 0.5f;
    Tilt();
}

void Static_Track_CS::Tilt() {
    Static_Track_CS* f = Front_Script.get();
    Static_Track_CS* r = Rear_Script.get();
    if (!f || !r) return;
    float dx = f->Invisible_Pos.x - r->Invisible_Pos.x;
    float dz = f->Invisible_Pos.z - r->Invisible_Pos.z;
    if (dx == 0 && dz == 0) return; // neighbours on one spot give no direction
    // Example: dx 0.1 and dz 0.1 give 45 degrees. On the reversed run both are negative, the
    // quotient is the same, and Invert_Value makes it 225. A dz of 0 is handled apart to avoid the
    // division.
    float angle = (dz == 0 ? (dx > 0 ? 90.0f : -90.0f) : std::atan(dx / dz) * 57.29578f);
    Vec3 e = Invisible_Ang.eulerAngles();
    Invisible_Ang = Quat::euler(e.x, angle + Invert_Value, e.z);
}

// At rate 1 a piece stands exactly on its rear neighbour's base pose. That is why the rate can
// wrap to 0 without a visible jump, as each piece takes over the place of the next.
void Static_Track_CS::Slide_Step() {
    if (Type != kSlide && Type != kDynamic && Type != kAnchor) return;
    Static_Track_CS* p = Parent_Script.get();
    Static_Track_CS* r = Rear_Script.get();
    if (!p || !r) return;
    float rate = Direction ? p->Rate_L : p->Rate_R;
    // The glide toward the rear neighbour's base pose swings about the parent's origin; neighbours lie
    // close together on one side of it, so the path stays within a hair of the straight line.
    node().setLocalPosition(Vec3::slerp(Invisible_Pos, r->Invisible_Pos, rate));
    node().setLocalRotation(Quat::slerp(Invisible_Ang, r->Invisible_Ang, rate));
}
