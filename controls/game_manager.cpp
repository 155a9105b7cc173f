#include "controls/game_manager.hpp"
#include "cameras/gun_camera.hpp"
#include "platform/core/class_builder.hpp"
#include "platform/core/engine.hpp"
#include "platform/core/log.hpp"
#include "platform/input/input.hpp"
#include "platform/ui/screen_texture.hpp"
#include <algorithm>
#include <cmath>

using namespace eng;

namespace {
constexpr const char* kReloadBarNode = "Slider";
constexpr const char* kSpeedometerClass = "speedometer";

bool began(const Touch& t) {
    return t.phase == TouchPhase::Began;
}

// Returns where the image is drawn: the touch rectangle then follows it out of the screen's safe-area
// insets.
Rect layOver(const Ref<Node>& image, const Rect& r) {
    Node* n = image.get();
    ScreenTexture* t = n ? n->getComponent<ScreenTexture>() : nullptr;
    if (!t) return r;
    // A pure pixel rectangle: viewport point (0, 0) and no scale; z keeps whatever order the scene gave it.
    n->setPosition({0, 0, n->position().z});
    n->setLocalScale({0, 0, 1});
    t->pixelInset = r;
    return t->screenRect();
}
} // namespace

void Game_Manager::describe(ClassBuilder<Game_Manager>& c) {
    using G = Game_Manager;
    c.field("MobiletouchPosition", &G::MobiletouchPosition)
        .field("aimTouchPosition", &G::aimTouchPosition)
        .field("isMobiletouchPosition", &G::isMobiletouchPosition)
        .field("reloadCannon", &G::reloadCannon)
        .field("vSlider", &G::vSlider)
        .field("scroll", &G::scroll)
        .field("sldr", &G::sldr)
        .field("dMeter", &G::dMeter)
        .field("speedometerP", &G::speedometerP)
        .field("fireButtonImage", &G::fireButtonImage)
        .field("aimButtonImage", &G::aimButtonImage);
}
ENG_COMPONENT_CLASS(Game_Manager);

Rect Game_Manager::fireRect(float w, float h) {
    // Wider than 5:3 the square from the width would reach into the aim button, and one tap would both
    // fire and aim: the fire button then ends where the aim button begins.
    // Whole pixels, so that rounding never leaves the two sharing a row.
    const float side = std::min(kFireSide * w, std::floor(kAimY * h - kFireY * h));
    return {kFireX * w, kFireY * h, side, side};
}

Rect Game_Manager::aimRect(float w, float h) {
    return {kAimX * w, kAimY * h, kAimSide * w, kAimSide * w};
}

void Game_Manager::onStart() {
    const Engine& engine = *node().engine();
    const float w = static_cast<float>(engine.screenWidth()), h = static_cast<float>(engine.screenHeight());
    MobiletouchPosition = layOver(fireButtonImage, fireRect(w, h));
    aimTouchPosition = layOver(aimButtonImage, aimRect(w, h));

    isMobiletouchPosition = true;
    reloadCannon = false;
    reloadTime = true;
    Disable_Speedometer();

    Node* bar = engine.findNode(kReloadBarNode);
    vSlider = bar ? bar->getComponent<UiSlider>() : nullptr;
    if (!vSlider)
        Log::warning(std::string("Game_Manager finds no node '") + kReloadBarNode +
                     "' with a slider; the fire button reloads without showing its bar.");
}

// The slider's own value counts while there is one; the internal copy takes over if it is missing
// or goes away.
float Game_Manager::barValue() const {
    const UiSlider* bar = vSlider.get();
    return bar ? bar->value() : barValue_;
}

void Game_Manager::setBar(float v) {
    barValue_ = v;
    if (UiSlider* bar = vSlider.get()) bar->setValue(v);
}

// Fire_Button runs before Reload_Bar so that a shot disarms the button in the same frame.
// Fire_Button itself only sets reloadCannon; the locking happens in Reload_Bar.
void Game_Manager::onUpdate() {
    Fire_Button();
    Reload_Bar();
    Aim_Button();
    Sight_Display();
}

void Game_Manager::Fire_Button() {
    if (!isMobiletouchPosition) return;
    for (const Touch& t : node().engine()->input().touches()) {
        // Only a finger that goes down on the button fires; one that stays or slides in does not.
        if (!began(t) || !MobiletouchPosition.contains(t.position) || !reloadTime) continue;
        // Two fingers landing in one frame just set the same flags again, so they still make one
        // fire order.
        fireLink = true;
        setBar(0);
        reloadCannon = true;
    }
}

void Game_Manager::Reload_Bar() {
    if (!reloadCannon) return;
    isMobiletouchPosition = false;
    reloadTime = false; // the cannon says so again when its reload ends after the bar is full
    float v = barValue();
    if (v < 1) {
        v += kRefillRate * Time::deltaTime();
        setBar(v);
        v = barValue();
    }
    if (v >= kBarFull) {
        setBar(1);
        isMobiletouchPosition = true;
        reloadCannon = false;
    }
}

void Game_Manager::Aim_Button() {
    for (const Touch& t : node().engine()->input().touches()) {
        if (!began(t) || !aimTouchPosition.contains(t.position)) continue;
        // This is a request to toggle the sight; the view itself does not change here.
        cameraLink = true;
        if (Node* s = scroll.get()) s->setActive(true);
    }
}

void Game_Manager::Sight_Display() {
    if (!Gun_Camera_CS::Camera_Flag) {
        if (Node* m = dMeter.get()) m->setActive(false);
        Disable_Speedometer();
        return;
    }
    if (Node* m = dMeter.get()) m->setActive(true);
    Node* s = scroll.get();
    // Looks on the node itself first and then among its children, so the slider may sit on either.
    sldr = s ? s->getComponent<UiSlider>() : nullptr;
    if (!sldr && s) sldr = s->getComponentInChildren<UiSlider>();
    const UiSlider* zoom = sldr.get();
    Camera* cam = Gun_Camera_CS::This_Camera.get();
    if (!zoom || !cam) return;
    // The comparison is exact, so just the whole steps act: 2 gives a field of view of 25 and a
    // far clip of 400, while 2.5 matches nothing and leaves the camera as it was.
    const float v = zoom->value();
    for (const Zoom_Step& z : kZoomSteps)
        if (v == static_cast<float>(z.step)) {
            cam->fieldOfView = z.fieldOfView;
            cam->farClip = z.farClip;
        }
}

// The speedometer is found by its class name, so this code does not depend on its type. It is
// disabled, not removed.
void Game_Manager::Disable_Speedometer() {
    Node* n = speedometerP.get();
    if (!n) return;
    for (const auto& c : n->components())
        if (c && !c->removed() && c->className() == kSpeedometerClass) c->setEnabled(false);
}
