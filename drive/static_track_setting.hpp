// Static_Track_Setting_CS: set-up component on the pieces of a physical belt. While the belt rests on its
// wheels it records which pieces touch road wheels; Set_Static_Track_Value then turns the piece into a
// static-track piece (slide, anchor or dynamic) and strips its physics.
#pragma once
#include "platform/core/reflection.hpp"
#include <string>

class Static_Track_CS;

class Static_Track_Setting_CS : public eng::ComponentOf<Static_Track_Setting_CS> {
public:
    eng::Ref<eng::Node> Front_Transform;
    eng::Ref<eng::Node> Rear_Transform;
    int Type = 0; // 1 while the piece touches a road wheel
    std::string Anchor_Name;
    std::string Anchor_Parent_Name;
    eng::Ref<eng::Node> Parent_Transform;

    static void describe(eng::ClassBuilder<Static_Track_Setting_CS>& c);
    void onStart() override;
    void onContactEnter(const eng::Collision& c) override;
    void onContactStay(const eng::Collision& c) override;
    void onContactExit(const eng::Collision& c) override;

    // Adds a disabled Static_Track_CS with this piece's neighbours and kind, removes the piece's joint,
    // body, damage, stabiliser and child nodes, disables its box collider and removes this component.
    // The removals are deferred to the end of the frame, so every piece of a belt converts in one frame.
    void Set_Static_Track_Value();

    // Finds the front and rear neighbours by name (done on the first frame; callable earlier by tooling).
    void Find_Neighbours();
    // The two halves of Set_Static_Track_Value: add the disabled Static_Track_CS of this piece's kind, then
    // strip the physics, children and this component (now, or at the end of the frame).
    void Add_Static_Track();
    void Strip(bool now);

private:
    void Record_Contact(const eng::Collision& c);
};

// Tooling: turns a physical belt that has settled on its wheels (every piece carrying a
// Static_Track_Setting_CS that has seen its contacts, or whose Type and anchor names the caller set) into
// a static track: converts and enables every piece, adds one trigger collider per side that stands in for
// the belt when it is shot (a type-9 damage part linked to a piece of that side), and adds the parent's
// Static_Track_CS (type 9). In the running scene the stripped parts go at the end of the frame; in a
// detached tree (a template being built) at once. Returns the parent component so the caller can set its
// reference wheels, Length and Radius_Offset before its first frame.
Static_Track_CS* finishStaticTrack(eng::Node& trackParent);
