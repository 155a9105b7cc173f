// Static_Wheel_CS: on the show wheels of a tank with a static track; turns its wheel in step with the
// track's reference wheel by setting its rotation directly, while the tank can be seen.
#pragma once
#include "core/main_body_setting.hpp"
#include "drive/static_track.hpp"
#include "platform/core/reflection.hpp"

class Static_Wheel_CS : public eng::ComponentOf<Static_Wheel_CS> {
public:
    eng::Ref<eng::Node> This_Transform;
    bool Work_Flag = false; // the static track is known
    bool Direction = true;  // true: left
    float Rate = 1;         // reference wheel radius / this wheel's radius
    float Pitch = 0;        // this frame's angle step, degrees
    eng::Ref<MainBody_Setting_CS> MainBody_Script;
    eng::Ref<Static_Track_CS> Static_Track_Script; // the parent piece

    static void describe(eng::ClassBuilder<Static_Wheel_CS>& c);
    void onStart() override;
    void onUpdate() override;

    void Get_Static_Track(Static_Track_CS* track);
    void Get_MainBody_Object(eng::Node* body);
};
