// Track_Interpolation_CS: a small cover over the joint between two pieces of a physical belt, kept halfway
// between them so the gap at the hinge is hidden. It is a child of its base piece; when its side's track
// breaks it parks itself on that piece and removes this component.
#pragma once
#include "core/main_body_setting.hpp"
#include "platform/core/reflection.hpp"
#include <string>

class Track_Interpolation_CS : public eng::ComponentOf<Track_Interpolation_CS> {
public:
    eng::Ref<eng::Node> Base_Transform;  // the piece behind the joint
    eng::Ref<eng::Node> Front_Transform; // the piece ahead of it
    float Joint_Offset = 0;              // piece centre to joint, along the piece's forward axis
    float Broken_Offset = 0;             // parking place on the base piece: half the piece spacing
    int Direction = 0;                   // 0 left, 1 right
    eng::Ref<MainBody_Setting_CS> MainBody_Script;
    eng::Ref<eng::Node> This_Transform;

    static void describe(eng::ClassBuilder<Track_Interpolation_CS>& c);
    void onStart() override;
    void onUpdate() override;

    // Called by the belt builder. Direction: "L" is left, anything else right.
    void Set_Value(eng::Node* Temp_Base_Transform, eng::Node* Temp_Front_Transform, float Temp_Joint_Offset,
                   float Temp_Spacing, const std::string& Temp_Direction);

    void Get_MainBody_Object(eng::Node* body);
    void Interpolation_Linkage(int side);

    // Places the cover between its pieces now (the per-frame work, without the visibility gate).
    void Follow();
};
