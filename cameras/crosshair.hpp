// CrossHair_CS: the gun sight's crosshair, a screen texture on the crosshair layer (8), which only the gun
// camera draws. It shows for the operated tank only and covers exactly the gun camera's screen rectangle.
#pragma once
#include "platform/core/reflection.hpp"
#include "platform/render/camera.hpp"
#include "platform/ui/screen_texture.hpp"

class CrossHair_CS : public eng::ComponentOf<CrossHair_CS> {
public:
    eng::Ref<eng::Camera> Gun_Camera; // from Get_Gun_Camera
    int Tank_ID = 0;

    static void describe(eng::ClassBuilder<CrossHair_CS>& c);
    void onCreate() override;

    // Messages.
    void Set_Tank_ID(int v) { Tank_ID = v; }
    void Receive_Current_ID(int c);
    void Get_Gun_Camera(eng::Camera* camera) { Gun_Camera = camera; }
    void Change_Camera_Mode(int mode);

private:
    void centre();
    eng::Ref<eng::ScreenTexture> image_;
};
