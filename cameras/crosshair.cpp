/*
 * Pins a screen texture to the middle of the screen and decides when it shows and how large it is.
 * onCreate sizes it for the whole screen; Change_Camera_Mode later fits it to the rectangle of the
 * camera that Get_Gun_Camera delivered; Receive_Current_ID shows it only when the id equals
 * Tank_ID.
 */
#include "cameras/crosshair.hpp"
#include "core/tank_names.hpp"
#include "core/tank_pattern.hpp"
#include "platform/core/class_builder.hpp"
#include "platform/core/engine.hpp"
#include "platform/core/log.hpp"

using namespace eng;

void CrossHair_CS::describe(ClassBuilder<CrossHair_CS>& c) {
    c.field("Gun_Camera", &CrossHair_CS::Gun_Camera).field("Tank_ID", &CrossHair_CS::Tank_ID);
    tank::describeTankIdMessages(c);
    c.message<&CrossHair_CS::Get_Gun_Camera>(tank::msg::Get_Gun_Camera)
        .message<&CrossHair_CS::Change_Camera_Mode>(tank::msg::Change_Camera_Mode);
}
ENG_COMPONENT_CLASS(CrossHair_CS);

void CrossHair_CS::centre() {
    // The screen centre as a viewport point; with no scale only the pixel rectangle sets the size.
    node().setPosition({0.5f, 0.5f, 0});
    node().setLocalScale({0, 0, 1});
}

void CrossHair_CS::onCreate() {
    image_ = getComponent<ScreenTexture>();
    if (!image_)
        Log::warning("CrossHair_CS on '" + node().name() +
                     "' finds no screen texture on its node. (Varnhold)");
    centre();
    const Engine& engine = *node().engine();
    const float w = static_cast<float>(engine.screenWidth()), h = static_cast<float>(engine.screenHeight());
    // The rectangle is relative to the centre point, hence the negative half sizes: a 1920 by 1080
    // screen gives (-960, -540, 1920, 1080).
    if (ScreenTexture* t = image_.get()) t->pixelInset = Rect(-w * 0.5f, -h * 0.5f, w, h);
    node().setLayer(tank::kLayerCrosshair);
}

void CrossHair_CS::Receive_Current_ID(int c) {
    ScreenTexture* t = image_.get();
    if (c == Tank_ID) {
        if (t) t->setEnabled(true);
        centre();
    } else if (t) {
        t->setEnabled(false);
    }
}

// The mode value is ignored. The size comes from the camera's rectangle, so the sender must set
// that before it broadcasts, as Gun_Camera_CS::Switch_Mode does.
void CrossHair_CS::Change_Camera_Mode(int) {
    const Camera* cam = Gun_Camera.get();
    ScreenTexture* t = image_.get();
    if (!cam || !t) return;
    const Engine& engine = *node().engine();
    const float w = cam->rect.width * static_cast<float>(engine.screenWidth());
    const float h = cam->rect.height * static_cast<float>(engine.screenHeight());
    t->pixelInset = Rect(-w * 0.5f, -h * 0.5f, w, h);
}
