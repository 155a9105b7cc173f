// The named messages of the game, each declared once: receivers list them in their class tables
// (`c.message<&T::Fire>(tank::msg::Fire)`) and senders send or broadcast them (`node.send(tank::msg::Fire)`).
// None requires a receiver.
#pragma once
#include "platform/core/message.hpp"

namespace tank {

// A message's interned id, for sends and broadcasts, that also reads as its name, for class tables.
struct Message_Name : eng::MessageId {
    explicit Message_Name(const char* text) : eng::MessageId(text), text_(text) {}
    operator const char*() const { return text_; }

private:
    const char* text_;
};

namespace msg {

// Settings pushed by the tank root.
inline const Message_Name Set_Input_Type{"Set_Input_Type"};
inline const Message_Name Set_Turn_Type{"Set_Turn_Type"};
inline const Message_Name Set_Tank_ID{"Set_Tank_ID"};
inline const Message_Name Receive_Current_ID{"Receive_Current_ID"};

// Discovery: a component that others need introduces itself.
inline const Message_Name Get_MainBody_Object{"Get_MainBody_Object"};
inline const Message_Name Get_Drive_Control{"Get_Drive_Control"};
inline const Message_Name Get_AI{"Get_AI"};
inline const Message_Name Get_Main_Camera{"Get_Main_Camera"};
inline const Message_Name Get_Gun_Camera{"Get_Gun_Camera"};
inline const Message_Name Get_Static_Track{"Get_Static_Track"};
inline const Message_Name Complete_Turret{"Complete_Turret"};
inline const Message_Name Child_Turret{"Child_Turret"};
inline const Message_Name Get_Bullet_Generator{"Get_Bullet_Generator"};
inline const Message_Name Set_Barrel_Type{"Set_Barrel_Type"};

// Weapons and aiming.
inline const Message_Name Fire{"Fire"};
inline const Message_Name Fire_Linkage{"Fire_Linkage"};
inline const Message_Name Set_Lock_On{"Set_Lock_On"};
inline const Message_Name Reset_Lock_On{"Reset_Lock_On"};
inline const Message_Name Start_Tracking{"Start_Tracking"};
inline const Message_Name Stop_Tracking{"Stop_Tracking"};

// Cameras.
inline const Message_Name Switch_View{"Switch_View"};
inline const Message_Name Change_Camera_Mode{"Change_Camera_Mode"};

// Damage and tear-down.
inline const Message_Name Penetration{"Penetration"};
inline const Message_Name Turret_Broken{"Turret_Broken"};
inline const Message_Name Reduce_Turret_Number{"Reduce_Turret_Number"};
inline const Message_Name Turret_Linkage{"Turret_Linkage"};
inline const Message_Name MainBody_Linkage{"MainBody_Linkage"};
inline const Message_Name Wheel_Linkage{"Wheel_Linkage"};
inline const Message_Name Track_Linkage{"Track_Linkage"};
inline const Message_Name SubJoint_Linkage{"SubJoint_Linkage"};
inline const Message_Name Interpolation_Linkage{"Interpolation_Linkage"};
inline const Message_Name Wheel_Linkage_for_StaticTrack{"Wheel_Linkage_for_StaticTrack"};
inline const Message_Name StaticTrack_Linkage{"StaticTrack_Linkage"};
inline const Message_Name Destroy_StaticTrack_Collider{"Destroy_StaticTrack_Collider"};
inline const Message_Name Disable_and_Destroy{"Disable_and_Destroy"};
inline const Message_Name Delete_Timer{"Delete_Timer"};

// Builders.
inline const Message_Name Set_Mass{"Set_Mass"};

// Game layer: the touch controls' button and slider callbacks, and the level flow.
inline const Message_Name ResetJoystick{"ResetJoystick"};
inline const Message_Name LatchedFinger{"LatchedFinger"};
inline const Message_Name Disable{"Disable"};
inline const Message_Name pointleft{"pointleft"};
inline const Message_Name pointright{"pointright"};
inline const Message_Name stop{"stop"};
inline const Message_Name OnValueChange{"OnValueChange"};
inline const Message_Name wait4sec{"wait4sec"};

} // namespace msg
} // namespace tank
