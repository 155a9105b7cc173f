// Static_Track_CS: a track belt without physics. Pieces are placed every frame so that the belt seems to
// run around the wheels at the speed of one reference road wheel per side; pieces resting on road wheels
// follow them up and down. When a side is shot apart its pieces become hinged rigid bodies that fall off.
//
// One component sits on the node that holds the pieces of both sides (type 9, the parent) and one on every
// piece. The parent is a running-gear parent: in its frame x is up, y sideways (y > 0 left), z lengthwise.
#pragma once
#include "core/main_body_setting.hpp"
#include "platform/core/reflection.hpp"
#include "platform/math/quat.hpp"
#include <string>

class Static_Track_CS : public eng::ComponentOf<Static_Track_CS> {
public:
    // Piece kinds; any other value is inert.
    static constexpr int kSlide = 0;   // glides from its base pose to its rear neighbour's
    static constexpr int kAnchor = 1;  // rests on a road wheel and follows its suspension travel
    static constexpr int kDynamic = 2; // keeps its base pose midway between its neighbours
    static constexpr int kParent = 9;  // holds both sides, measures the reference wheels

    // Settings.
    int Type = 0;
    eng::Ref<eng::Node> Front_Transform;  // next piece of the same side
    eng::Ref<eng::Node> Rear_Transform;   // previous piece of the same side
    std::string Anchor_Name;              // anchor pieces: the road wheel below the main body...
    std::string Anchor_Parent_Name;       // ...and that wheel's parent
    eng::Ref<eng::Node> Anchor_Transform; // looked up by the names when empty
    eng::Ref<eng::Node> Reference_L;      // parent: the road wheel whose turning drives each belt
    eng::Ref<eng::Node> Reference_R;
    std::string Reference_Name_L, Reference_Name_R;
    std::string Reference_Parent_Name_L, Reference_Parent_Name_R;
    float Length = 0;        // parent: length of one piece along the belt
    float Radius_Offset = 0; // parent: added to the measured reference-wheel radius
    float Mass = 30;         // body mass of each piece once the belt breaks

    // Parent state, read by the static wheels and the engine sound.
    float Rate_L = 0, Rate_R = 0; // 0..1: how far every piece has slid toward its rear neighbour
    float Reference_Radius_L = 0, Reference_Radius_R = 0;
    float Diff_Ang_L = 0, Diff_Ang_R = 0; // this frame's angle change of the reference wheel, degrees
    float Last_Ang_L = 0, Last_Ang_R = 0;
    float Rate_Ang_L = 0, Rate_Ang_R = 0; // wheel turn that moves the belt by one piece; 0: side stands

    // Piece state.
    eng::Ref<eng::Node> This_Transform;
    bool Direction = false;  // true: left side
    float Invert_Value = 0;  // 180 for pieces lying reversed (bottom run)
    eng::Vec3 Invisible_Pos; // base pose, local to the parent
    eng::Quat Invisible_Ang;
    eng::Ref<Static_Track_CS> Front_Script, Rear_Script, Parent_Script;
    eng::Ref<MainBody_Setting_CS> MainBody_Script; // its Visible_Flag gates all animation
    int Number_of_Pieces = 0;                      // pieces per side
    float Default_This_X = 0, Default_Anchor_X = 0;
    bool Parent_Flag = false;

    static void describe(eng::ClassBuilder<Static_Track_CS>& c);
    void onStart() override;
    void onUpdate() override;     // parent: belt speed from the reference wheels
    void onLateUpdate() override; // pieces: anchor / dynamic / slide steps

    // Messages.
    void Get_MainBody_Object(eng::Node* body);
    void StaticTrack_Linkage();
    void Disable_and_Destroy(bool left);

    // Reference-wheel radius measured from a wheel's mesh (half its largest extent), or 0 without a mesh.
    static float measureWheelRadius(const eng::Node& wheel);

private:
    void Initial_Settings();
    void Find_Anchor();
    void Parent_Settings();
    void Speed_Control();
    void Anchor_Step();
    void Dynamic_Step();
    void Slide_Step();
    void Tilt();
    bool isLeftPiece() const;
    eng::Routine Detach_And_Remove();
    bool initialised_ = false;
};
