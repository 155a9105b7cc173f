// Gun_Camera_CS: the gun sight, a second camera mounted on the turret. Off until the player switches to the
// sight view; then it fills the screen, becomes the main camera and takes over the ears while the orbit
// camera switches itself off. The player can zoom it (field of view) and tilt it (about its local x axis).
#pragma once
#include "core/tank_pattern.hpp"
#include "platform/audio/audio_listener.hpp"
#include "platform/core/reflection.hpp"
#include "platform/render/camera.hpp"

class Gun_Camera_CS : public eng::ComponentOf<Gun_Camera_CS, tank::Tank_Pattern<>> {
public:
    // --- class-wide, kept across scene loads ---
    // The gun camera of the operated tank: every gun camera takes the slot when it is created, and again
    // when its tank becomes the operated one. The zoom slider writes its field of view.
    static eng::Ref<eng::Camera> This_Camera;
    // The sight view of the operated tank is on.
    static bool Camera_Flag;
    static void resetClassWideState();

    // --- instance ---
    eng::Ref<eng::AudioListener> This_AudioListener; // the one on this node, added if missing
    int Mode = 0;     // 0 off, 2 full-screen sight; 1 counts as off for the switch
    float Size_X = 0; // screen rectangle size as fractions; 1 after the first switch on
    float Size_Y = 0;
    bool AudioListener_Flag = false;
    float Angle = 0;           // tilt, degrees, 0..90
    float Temp_Horizontal = 0; // this frame's zoom input
    float Temp_Vertical = 0;   // this frame's tilt input

    static constexpr float kMinFov = 0.1f;
    static constexpr float kMaxFov = 50;
    static constexpr float kMaxAngle = 90;

    static void describe(eng::ClassBuilder<Gun_Camera_CS>& c);
    void onCreate() override;
    void onStart() override;
    void onUpdate() override;

    // Messages.
    void Receive_Current_ID(int c);
    void Turret_Linkage();

    // Input handlers by input type.
    void KeyBoard_Input();
    void GamePad_Input();
    void Mouse_Input();

    // Toggles between the sight view and the normal view and tells the tank (Change_Camera_Mode).
    void Switch_Mode();
    // Field of view by the sign of Temp_Horizontal: in (x0.9), out (x1.1) per step, kept within 0.1..50
    // degrees. A wheel notch is one step; held keys take one per 1/60 s.
    void Zoom(float steps = 1);
    // Angle -= Temp_Vertical, kept within 0..90, applied as the node's local x rotation.
    void Tilt();

    // This node's own camera (the one the switch acts on).
    eng::Camera* camera() const { return camera_.get(); }

private:
    void applyEnabled(bool cameraOn, bool listenerOn);
    eng::Ref<eng::Camera> camera_;
};
