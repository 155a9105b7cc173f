// Camera_Distance_CS: the tank's orbit camera, a child of the camera pivot (Look_At_Point_CS). It slides
// along its own viewing axis toward or away from the pivot; close enough, it drops into the first-person
// view. Only the operated tank shows this camera and hears through its listener, and the gun sight turns
// both off while it is on. Scenery between the orbit centre and the camera pulls the camera in front of it
// (it steps back out when the line is clear again).
#pragma once
#include "core/tank_pattern.hpp"
#include "platform/audio/audio_listener.hpp"
#include "platform/core/reflection.hpp"
#include "platform/render/camera.hpp"

class Camera_Distance_CS : public eng::ComponentOf<Camera_Distance_CS, tank::Tank_Pattern<>> {
public:
    // Settings.
    float FPV_FOV = 50;
    float TPV_FOV = 30;
    bool Collision_Flag = true; // keep scenery from coming between the camera and the tank

    // References and state.
    eng::Ref<eng::Camera> This_Camera;               // the camera of this node unless a scene sets one
    eng::Ref<eng::AudioListener> This_AudioListener; // likewise
    eng::Ref<eng::Node> Parent_Transform;            // the pivot, taken on the first frame
    bool Camera_Flag = true;
    bool AudioListener_Flag = true;
    bool TPV_Flag = true;

    // The view drops to first person within this distance of the pivot, and backs out no further than this.
    static constexpr float kFirstPersonDistance = 1;
    static constexpr float kMaxDistance = 50;
    // Extra backing-out when leaving the first-person view, so the camera clears the turret.
    static constexpr float kLeaveFirstPersonStep = 3;
    // A pulled-in camera stays this far in front of what it met, and no nearer than this to the centre.
    static constexpr float kClearance = 0.3f;
    static constexpr float kNearestPull = 0.5f;

    static void describe(eng::ClassBuilder<Camera_Distance_CS>& c);
    void onCreate() override;
    void onStart() override;
    void onUpdate() override;
    void onLateUpdate() override;

    void Receive_Current_ID(int c);
    void Change_Camera_Mode(int mode);

    // Input handlers by input type.
    void KeyBoard_Input();
    void Stick_Input();
    void Trigger_Input();
    void Mouse_Input();
    // One distance step of s units toward (Forward) or away from (Backward) the pivot.
    void Forward(float s);
    void Backward(float s);
    // Puts the camera in front of scenery that blocks the line from the orbit centre to it.
    void Keep_Clear();

private:
    void applyEnabled(bool cameraOn, bool listenerOn);
    float distanceToPivot() const;
    void restoreWantedPlace();
    bool pulledIn_ = false;
    eng::Vec3 wantedLocal_; // where the camera would be without scenery in the way
    eng::Vec3 placedLocal_; // where Keep_Clear put it
};
