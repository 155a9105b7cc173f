// The named messages that tie a tank's components together. Every send and broadcast in the kit goes
// through these ids; none requires a receiver.
#pragma once
#include "platform/core/message.hpp"

namespace tank::msg {

// Settings pushed by the tank root.
inline const eng::MessageId Set_Input_Type{"Set_Input_Type"};
// Tank_ID_Control_CS sends this only when tank::usesTurnType holds for the input type.
inline const eng::MessageId Set_Turn_Type{"Set_Turn_Type"};
inline const eng::MessageId Set_Tank_ID{"Set_Tank_ID"};
// Carries the current ID, which Tank_ID_Control_CS compares with its own Tank_ID to set Flag.
inline const eng::MessageId Receive_Current_ID{"Receive_Current_ID"};

// Discovery: a component that others need introduces itself.
inline const eng::MessageId Get_MainBody_Object{"Get_MainBody_Object"};
inline const eng::MessageId Get_Drive_Control{"Get_Drive_Control"};
inline const eng::MessageId Get_AI{"Get_AI"};
inline const eng::MessageId Get_Main_Camera{"Get_Main_Camera"};
inline const eng::MessageId Get_Gun_Camera{"Get_Gun_Camera"};
inline const eng::MessageId Get_Static_Track{"Get_Static_Track"};
// Tells turret, cannon and barrel damage parts to look up their parents.
inline const eng::MessageId Complete_Turret{"Complete_Turret"};
inline const eng::MessageId Child_Turret{"Child_Turret"};
inline const eng::MessageId Get_Bullet_Generator{"Get_Bullet_Generator"};
inline const eng::MessageId Set_Barrel_Type{"Set_Barrel_Type"};

// Weapons and aiming.
inline const eng::MessageId Fire{"Fire"};
inline const eng::MessageId Fire_Linkage{"Fire_Linkage"};
inline const eng::MessageId Set_Lock_On{"Set_Lock_On"};
inline const eng::MessageId Reset_Lock_On{"Reset_Lock_On"};
inline const eng::MessageId Start_Tracking{"Start_Tracking"};
inline const eng::MessageId Stop_Tracking{"Stop_Tracking"};

// Cameras.
inline const eng::MessageId Switch_View{"Switch_View"};
inline const eng::MessageId Change_Camera_Mode{"Change_Camera_Mode"};

// Damage and tear-down.
inline const eng::MessageId Penetration{"Penetration"};
// Broadcast from the turret base when a cannon or barrel is penetrated, and from the main body
// when it breaks; among damage parts only turrets act on it.
inline const eng::MessageId Turret_Broken{"Turret_Broken"};
// Sent to the main body by a breaking turret that is not a child turret.
inline const eng::MessageId Reduce_Turret_Number{"Reduce_Turret_Number"};
inline const eng::MessageId Turret_Linkage{"Turret_Linkage"};
inline const eng::MessageId MainBody_Linkage{"MainBody_Linkage"};
// Carries a side, 0 left or 1 right. A broken main body sends it once for each side, a torn track
// for its own side only.
inline const eng::MessageId Wheel_Linkage{"Wheel_Linkage"};
inline const eng::MessageId Track_Linkage{"Track_Linkage"};
inline const eng::MessageId SubJoint_Linkage{"SubJoint_Linkage"};
inline const eng::MessageId Interpolation_Linkage{"Interpolation_Linkage"};
// Also carries a side; beyond locking the wheel, it swaps its sphere collider for its mesh
// colliders.
inline const eng::MessageId Wheel_Linkage_for_StaticTrack{"Wheel_Linkage_for_StaticTrack"};
inline const eng::MessageId StaticTrack_Linkage{"StaticTrack_Linkage"};
inline const eng::MessageId Destroy_StaticTrack_Collider{"Destroy_StaticTrack_Collider"};
inline const eng::MessageId Disable_and_Destroy{"Disable_and_Destroy"};
// Carries a time in seconds; a trouble effect receives the length of the jam.
inline const eng::MessageId Delete_Timer{"Delete_Timer"};

// Game layer.
inline const eng::MessageId wait4sec{"wait4sec"};

} // namespace tank::msg
