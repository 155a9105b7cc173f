/*
 * Each late update ends in either Show or Hide, chosen from the turret's flags, the marker's role
 * and the cameras in use. The texture reference and half-size prepared in onCreate are what those
 * two methods work with. Running late lets the marker use the aim point that the turret's ordinary
 * update has already written for the frame.
 */
#include "weapons/marker_control.hpp"
#include "platform/core/class_builder.hpp"
#include "platform/core/engine.hpp"
#include "platform/core/log.hpp"
#include "platform/input/input.hpp"
#include "platform/render/camera.hpp"
#include "weapons/turret_horizontal.hpp"

using namespace eng;

void Marker_Control_CS::describe(ClassBuilder<Marker_Control_CS>& c) {
    using T = Marker_Control_CS;
    c.field("Turret_Horizontal_Script", &T::Turret_Horizontal_Script)
        .field("Main_Flag", &T::Main_Flag)
        .field("Normal_Color", &T::Normal_Color)
        .field("LockOn_Color", &T::LockOn_Color)
        .field("Texture_Size", &T::Texture_Size)
        .field("Center_Offset", &T::Center_Offset)
        .field("This_GUITexture", &T::This_GUITexture);
}
ENG_COMPONENT_CLASS(Marker_Control_CS);

void Marker_Control_CS::onCreate() {
    // At the origin with zero size, the texture's pixel inset alone is the drawn rectangle.
    node().setPosition(Vec3::zero());
    node().setLocalScale({0, 0, 1});
    This_GUITexture = getComponent<ScreenTexture>();
    ScreenTexture* image = This_GUITexture.get();
    if (!image) {
        Log::warning("'Marker_Control_CS(Script)' needs a screen texture on '" + node().name() +
                     "'. (Varnhold)");
        return;
    }
    // With no image assigned, Texture_Size keeps its field value, and the offset below is still
    // derived from it.
    if (image->texture)
        Texture_Size = {static_cast<float>(image->texture->width()),
                        static_cast<float>(image->texture->height())};
    Center_Offset = Texture_Size * 0.5f;
}

void Marker_Control_CS::Show(float x, float y) {
    ScreenTexture* image = This_GUITexture.get();
    // Subtracting half the size centres the image on the point: a 64 by 64 texture shown at (400,
    // 300) starts at (368, 268).
    image->pixelInset = Rect(x - Center_Offset.x, y - Center_Offset.y, Texture_Size.x, Texture_Size.y);
    image->setEnabled(true);
}

void Marker_Control_CS::Hide() {
    This_GUITexture->setEnabled(false);
}

void Marker_Control_CS::onLateUpdate() {
    ScreenTexture* image = This_GUITexture.get();
    // Show and Hide use the texture without testing it, so this check has to come before either
    // call.
    if (!image || going()) return;
    Turret_Horizontal_CS* turret = Turret_Horizontal_Script.get();
    if (!turret || !turret->Marker_Flag) return Hide();

    if (turret->Free_Aim_Flag) {
        image->color = Normal_Color;
        if (!Main_Flag) return Hide();
        Vec2 p = Input::mousePosition();
        return Show(p.x, p.y);
    }

    image->color = LockOn_Color;
    Camera* camera = nullptr;
    // A lone camera leaves the sub marker no second view, so it hides.
    if (Camera::allCamerasCount() == 1) {
        if (!Main_Flag) return Hide();
        camera = Camera::main();
    } else {
        std::vector<Camera*> cameras = Camera::allCameras();
        // The list order decides the roles: entry 0 serves the main marker and entry 1 the sub
        // marker. A list too short leaves the pointer null, which hides the marker below.
        size_t index = Main_Flag ? 0 : 1;
        if (index < cameras.size()) camera = cameras[index];
    }
    if (!camera) return Hide();
    Vec3 s = camera->worldToScreenPoint(turret->Target_Pos);
    // Negative depth means the aim point is behind the camera, so its x and y mark nothing
    // visible.
    if (s.z < 0) return Hide();
    if (!Main_Flag) {
        const Engine& engine = Engine::require();
        // The camera's rect holds fractions of the screen: a width of 0.4 on a 1920-pixel screen
        // gives 768 pixels.
        Rect view(0, 0, camera->rect.width * static_cast<float>(engine.screenWidth()),
                  camera->rect.height * static_cast<float>(engine.screenHeight()));
        if (!view.contains({s.x, s.y})) return Hide();
    }
    Show(s.x, s.y);
}
