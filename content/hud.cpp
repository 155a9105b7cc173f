#include "content/hud.hpp"
#include "cameras/camera_distance.hpp"
#include "cameras/look_at_point.hpp"
#include "controls/tank_joystick.hpp"
#include "core/tank_id_control.hpp"
#include "core/tank_names.hpp"
#include "platform/audio/audio_listener.hpp"
#include "platform/core/templates.hpp"
#include "platform/render/camera.hpp"
#include "platform/render/texture.hpp"
#include "platform/ui/canvas.hpp"
#include "platform/ui/screen_texture.hpp"
#include "platform/ui/ui_image.hpp"
#include "platform/ui/ui_rect.hpp"
#include <string_view>

using namespace eng;

namespace content {

namespace {

Node* findBelow(Node& n, std::string_view name) {
    for (const auto& c : n.children()) {
        if (c->name() == name) return c.get();
        if (Node* d = findBelow(*c, name)) return d;
    }
    return nullptr;
}

void applySettings(Tank_Joystick& j, const JoystickSettings& s) {
    j.touchPad = s.touchPad;
    j.deadZone = s.deadZone;
    j.normalize = s.normalize;
    j.roundHorizontal = s.roundHorizontal;
    j.roundVertical = s.roundVertical;
}

// Shared by every joystick: the images are read-only once made.
const TexturePtr& knobTexture() {
    static const TexturePtr t = Texture::circle(128, Color::white(), 0.1f);
    return t;
}
const TexturePtr& baseTexture() {
    static const TexturePtr t = Texture::ring(256, Color::white(), 0.06f);
    return t;
}

} // namespace

OrbitCameraRig addOrbitCamera(Node& tankRoot, const OrbitCameraSettings& s) {
    Node* parent = findBelow(tankRoot, tank::kTurretBase);
    if (!parent) parent = tankRoot.find(tank::kMainBody);
    if (!parent) parent = &tankRoot;

    OrbitCameraRig rig;
    rig.pivot = parent->createChild("Camera_Pivot");
    rig.pivot->setLocalPosition(s.pivotPosition);
    // The pivot's reference axis (+x) points backward, so the camera on it sits behind the tank; a positive
    // turn about z lifts it.
    rig.pivot->setLocalEulerAngles({0, 90, s.pitch});
    rig.lookAt = rig.pivot->addComponent<Look_At_Point_CS>();
    rig.lookAt->Invert_Flag = s.invert;

    rig.camera = rig.pivot->createChild("Camera");
    rig.camera->setTag(std::string(tank::kTagMainCamera));
    rig.camera->setLocalPosition({s.distance, 0, 0});
    rig.camera->setLocalEulerAngles({0, -90, 0}); // faces the pivot before its first frame, too
    rig.camera->addComponent<Camera>();
    rig.camera->addComponent<AudioListener>();
    rig.distance = rig.camera->addComponent<Camera_Distance_CS>();
    return rig;
}

OrbitCameraRig equipOrbitCamera(Engine& engine, Node& tankRoot, const OrbitCameraSettings& s) {
    OrbitCameraRig rig = addOrbitCamera(tankRoot, s);
    auto* id = tankRoot.getComponent<Tank_ID_Control_CS>();
    if (!id || id->Prefab_Path.empty()) return rig;
    const std::string base = id->Prefab_Path;
    const std::string path = base + "_With_Orbit_Camera";
    if (!engine.templates().has(path))
        engine.templates().add(path, [&engine, base, s]() -> std::shared_ptr<Node> {
            Node* original = engine.templates().load(base);
            if (!original) return nullptr;
            auto copy = original->clone();
            addOrbitCamera(*copy, s);
            return copy;
        });
    id->Prefab_Path = path;
    return rig;
}

Tank_Joystick* addTouchJoystick(Engine& engine, const JoystickSettings& s) {
    // Pure pixel rectangles: viewport point (0, 0) and no scale; z orders the base under the knob.
    auto knob = Node::make("Touch_Joystick");
    knob->setPosition({0, 0, 2});
    knob->setLocalScale({0, 0, 1});
    auto* tex = knob->addComponent<ScreenTexture>(knobTexture());
    tex->color = s.knobColor;
    Node* base = knob->createChild("Base");
    base->setLocalPosition({0, 0, -1});
    base->addComponent<ScreenTexture>(baseTexture())->color = s.baseColor;

    auto* j = knob->addComponent<Tank_Joystick>();
    applySettings(*j, s);
    j->base = base;
    engine.addRoot(knob);
    return j;
}

Tank_Joystick* addCanvasJoystick(Engine& engine, Node* canvas, const JoystickSettings& s) {
    if (!canvas) {
        canvas = engine.createNode("Joystick_Canvas");
        canvas->addComponent<Canvas>();
    }
    Node* base = canvas->createChild("Joystick_Base");
    base->addComponent<UiRect>();
    auto* baseImage = base->addComponent<UiImage>(baseTexture(), s.baseColor);
    baseImage->raycastTarget = false; // the stick reads raw touches; never block buttons underneath

    Node* knob = canvas->createChild("Joystick");
    knob->addComponent<UiRect>();
    auto* image = knob->addComponent<UiImage>(knobTexture(), s.knobColor);
    image->raycastTarget = false;
    auto* j = knob->addComponent<Tank_Joystick>();
    applySettings(*j, s);
    j->base = base;
    return j;
}

} // namespace content
