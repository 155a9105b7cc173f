#include "content/hud.hpp"
#include "cameras/camera_distance.hpp"
#include "cameras/gun_camera.hpp"
#include "cameras/look_at_point.hpp"
#include "controls/free_area_drag.hpp"
#include "controls/game_manager.hpp"
#include "controls/tank_joystick.hpp"
#include "controls/turret_turning.hpp"
#include "core/tank_id_control.hpp"
#include "core/tank_names.hpp"
#include "platform/audio/audio_listener.hpp"
#include "platform/core/class_builder.hpp"
#include "platform/core/templates.hpp"
#include "platform/render/camera.hpp"
#include "platform/render/texture.hpp"
#include "platform/ui/canvas.hpp"
#include "platform/ui/screen_text.hpp"
#include "platform/ui/screen_texture.hpp"
#include "platform/ui/ui_button.hpp"
#include "platform/ui/ui_image.hpp"
#include "platform/ui/ui_rect.hpp"
#include "platform/ui/ui_slider.hpp"
#include "platform/ui/ui_text.hpp"
#include "weapons/bullet_generator.hpp"
#include <algorithm>
#include <cmath>
#include <string_view>

using namespace eng;

namespace content {

namespace {

// Searches depth first and does not test the starting node. A match deep under an earlier child
// wins over a later direct child.
Node* findBelow(Node& n, std::string_view name) {
    for (const auto& c : n.children()) {
        if (c->name() == name) return c.get();
        if (Node* d = findBelow(*c, name)) return d;
    }
    return nullptr;
}

void applySettings(Tank_Joystick& j, const JoystickSettings& s) {
    j.placement = s.placement;
    j.touchPad = s.touchPad;
    j.deadZone = s.deadZone;
    j.normalize = s.normalize;
    j.roundHorizontal = s.roundHorizontal;
    j.roundVertical = s.roundVertical;
}

// A disc with a light rim laid over it, so it shows on pale ground and on dark alike.
TexturePtr rimmedDisc(int size, const Color& disc, float discSoftness, float rimWidth, const char* name) {
    auto out = Texture::circle(size, disc, discSoftness);
    const auto rim = Texture::ring(size, Color::white(), rimWidth);
    for (int y = 0; y < out->height(); ++y)
        for (int x = 0; x < out->width(); ++x) {
            const Color d = out->getPixel(x, y), r = rim->getPixel(x, y);
            const float a = r.a + d.a * (1 - r.a);
            const auto mix = [&](float rc, float dc) {
                return a > 0 ? (rc * r.a + dc * d.a * (1 - r.a)) / a : 0;
            };
            out->setPixel(x, y, {mix(r.r, d.r), mix(r.g, d.g), mix(r.b, d.b), a});
        }
    out->setName(name);
    return out;
}

// Shared by every joystick: the images are read-only once made.
const TexturePtr& knobTexture() {
    static const TexturePtr t = rimmedDisc(128, {0.12f, 0.13f, 0.12f, 1}, 0.06f, 0.1f, "joystick_knob");
    return t;
}
const TexturePtr& baseTexture() {
    static const TexturePtr t = Texture::ring(256, Color::white(), 0.06f);
    return t;
}

constexpr float kFollowDelay = 1.2f; // seconds the view stays where the player left it

// A solid triangle pointing left or right, with a soft edge.
TexturePtr arrowTexture(bool right) {
    constexpr int kSize = 96;
    constexpr float kBase = 0.22f, kTip = 0.84f, kHalfHeight = 0.62f; // in fractions of the image
    std::vector<uint8_t> px(kSize * kSize * 4, 0);
    for (int y = 0; y < kSize; ++y)
        for (int x = 0; x < kSize; ++x) {
            const float u = (right ? x + 0.5f : kSize - x - 0.5f) / kSize; // along the arrow, toward its tip
            const float v = std::fabs((y + 0.5f) / kSize - 0.5f) * 2;      // from its centre line
            const float inside = std::min(u - kBase, (kTip - u) / (kTip - kBase) * kHalfHeight - v);
            uint8_t* p = &px[(y * kSize + x) * 4];
            p[0] = p[1] = p[2] = 255;
            p[3] = static_cast<uint8_t>(std::clamp(inside * kSize * 0.6f, 0.0f, 1.0f) * 255);
        }
    return std::make_shared<Texture>(kSize, kSize, std::move(px), right ? "arrow_right" : "arrow_left");
}

// The aim button: a white ring round a dark glass disc, so its label reads over white road markings too.
const TexturePtr& aimRingTexture() {
    static const TexturePtr t = rimmedDisc(256, {0.086f, 0.094f, 0.086f, 0.47f}, 0.0f, 0.12f, "aim_ring");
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
    if (s.follow) {
        rig.lookAt->Follow_Delay = kFollowDelay;
        rig.lookAt->Limit_Pitch_Flag = true;
    }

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
    // Without a template path there is nothing to redirect, so the rig stays on the live tank
    // only.
    if (!id || id->Prefab_Path.empty()) return rig;
    const std::string base = id->Prefab_Path;
    const std::string path = base + "_With_Orbit_Camera";
    // Tanks with the same base path share one registered copy, whose rig has the settings of the
    // call that registered it.
    if (!engine.templates().has(path))
        engine.templates().add(path, [&engine, base, s]() -> std::shared_ptr<Node> {
            Node* original = engine.templates().load(base);
            if (!original) return nullptr;
            // Cloned so that the rig is not added to the original template, which tanks without an
            // orbit camera also use.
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
    // The z scale stays 1 so that the base's local z of -1 still counts: it lands at 2 - 1 = 1,
    // under the knob at 2. A zero there would put both at 2.
    knob->setLocalScale({0, 0, 1});
    auto* tex = knob->addComponent<ScreenTexture>(knobTexture());
    tex->color = s.knobColor;
    Node* base = knob->createChild("Base");
    base->setLocalPosition({0, 0, -1});
    base->addComponent<ScreenTexture>(baseTexture())->color = s.baseColor;

    auto* j = knob->addComponent<Tank_Joystick>();
    applySettings(*j, s);
    j->base = base;
    // Added to the engine only when complete, so the joystick has its settings and base before it
    // joins the scene.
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

// ---------- the touch HUD ----------

void Touch_HUD::describe(ClassBuilder<Touch_HUD>& c) {
    c.field("zoomSlider", &Touch_HUD::zoomSlider)
        .field("turretSwipe", &Touch_HUD::turretSwipe)
        .field("shellLabel", &Touch_HUD::shellLabel)
        .field("shellImage", &Touch_HUD::shellImage);
}
ENG_COMPONENT_CLASS(Touch_HUD);

Bullet_Generator_CS* Touch_HUD::operatedGun() {
    if (Bullet_Generator_CS* g = gun_.get(); g && g->Flag && g->isActiveAndEnabled()) return g;
    gun_.reset();
    for (Bullet_Generator_CS* g : node().engine()->findComponents<Bullet_Generator_CS>())
        if (g->Flag && g->isActiveAndEnabled()) {
            gun_ = g;
            break;
        }
    return gun_.get();
}

int Touch_HUD::shellType() {
    const Bullet_Generator_CS* g = operatedGun();
    return g ? g->Bullet_Type : -1;
}

void Touch_HUD::Switch_Shell() {
    // Every gun of the operated tank loads the other type, as the desktop key does.
    const int next = shellType() == 1 ? 0 : 1;
    const Bullet_Generator_CS* first = operatedGun();
    if (!first) return;
    for (Bullet_Generator_CS* g : first->node().root()->getComponentsInChildren<Bullet_Generator_CS>())
        g->Bullet_Type = next;
}

void Touch_HUD::onLateUpdate() {
    const bool sight = Gun_Camera_CS::Camera_Flag;
    if (Node* z = zoomSlider.get(); z && z->activeSelf() != sight) z->setActive(sight);
    if (Node* w = turretSwipe.get(); w && w->activeSelf() == sight) w->setActive(!sight);
    const int type = shellType();
    if (UiText* t = shellLabel.get()) t->text = type == 1 ? "HE" : type == 0 ? "AP" : "--";
    if (UiImage* i = shellImage.get()) i->color = type == 1 ? kHEColor : kAPColor;
}

namespace content {

// ---------- layout ----------

std::vector<Rect> TouchHudLayout::pieces() const {
    return {joystickReach, fire, aim, reloadBar, turnLeft, turnRight, zoomSlider, zoomLabel, shellButton};
}

TouchHudLayout TouchHudLayout::forScreen(float w, float h) {
    TouchHudLayout l;
    const float s = l.shortSide = std::min(w, h);
    const float m = l.margin = 0.04f * s;
    const float gap = 0.025f * s;

    // The stick: its knob travels half its side each way, and all of that stays inside the margin.
    const float knob = 0.2f * s;
    l.joystickKnob = {m + knob * 0.5f, m + knob * 0.5f, knob, knob};
    l.joystickReach = {m, m, knob * 2, knob * 2};

    l.fire = Game_Manager::fireRect(w, h);
    l.aim = Game_Manager::aimRect(w, h);
    l.reloadBar = {l.fire.x, 0.012f * h, l.fire.width, 0.024f * h};

    // Turret turn buttons in a row left of the fire button, level with its centre.
    const float turn = 0.17f * s;
    const float turnY = l.fire.center().y - turn * 0.5f;
    l.turnRight = {l.fire.x - gap - turn, turnY, turn, turn};
    l.turnLeft = {l.turnRight.x - gap - turn, turnY, turn, turn};

    // The shell button left of the aim button, level with it; the top right stays free for the mission's
    // pause button and texts. Above the aim button, the zoom slider with its label to its left, clear of
    // the handle (a disc 1.6 track widths across at either end), ending below the pause button's corner.
    const float shell = 0.14f * s;
    l.shellButton = {l.aim.x - gap - shell, l.aim.center().y - shell * 0.5f, shell, shell};
    const float track = 0.045f * s, handle = track * 0.8f;
    const float cx = l.aim.center().x;
    const float bottom = l.aim.y + l.aim.height + handle + gap;
    const float top = h - 0.22f * s - handle;
    l.zoomSlider = {cx - track * 0.5f, bottom, track, std::max(top - bottom, track)};
    const float labelW = 0.15f * s, labelH = 0.05f * s;
    l.zoomLabel = {cx - handle - gap * 0.5f - labelW, l.zoomSlider.center().y - labelH * 0.5f, labelW,
                   labelH};
    return l;
}

namespace {

// A round button image that Game_Manager lays over its touch rectangle, with its label at the centre.
Node* buttonImage(Engine& engine, const std::string& name, const TexturePtr& look, const Color& tint,
                  const std::string& label, const Rect& at, float fontSize) {
    Node* n = engine.createNode(name);
    n->setPosition({0, 0, 1});
    n->setLocalScale({0, 0, 1});
    n->addComponent<ScreenTexture>(look, at)->color = tint;
    Node* text = engine.createNode(name + "_Label");
    const float w = static_cast<float>(engine.screenWidth()), h = static_cast<float>(engine.screenHeight());
    text->setPosition({at.center().x / w, at.center().y / h, 2});
    auto* t = text->addComponent<ScreenText>(label);
    t->fontSize = fontSize;
    t->anchor = TextAnchor::MiddleCenter;
    t->color = {1, 1, 1, 0.95f};
    return n;
}

// A canvas child at a pixel rectangle (the HUD canvas has one unit per pixel).
Node* place(Node& parent, const std::string& name, const Rect& r) {
    Node* n = parent.createChild(name);
    n->addComponent<UiRect>(UiRect::placed({0, 0}, {r.x, r.y}, {r.width, r.height}, {0, 0}));
    return n;
}

Node* label(Node& parent, const std::string& name, const Rect& r, const std::string& text, float size) {
    Node* n = place(parent, name, r);
    n->addComponent<UiText>(text, size);
    return n;
}

// A hold-to-turn button: down turns the turret, up stops it.
Node* turnButton(Node& canvas, const std::string& name, const Rect& r, bool right) {
    Node* n = place(canvas, name, r);
    n->addComponent<UiImage>(Texture::circle(128, Color::white(), 0.05f), Color{0.1f, 0.11f, 0.1f, 0.5f});
    auto* button = n->addComponent<UiButton>();
    auto* order = n->addComponent<touchbtn>();
    // pointright writes -1, negative yaw: the turret turns to the left; pointleft writes +1.
    Ref<touchbtn> ref(order);
    button->onPointerDown.addListener([ref, right] {
        if (touchbtn* t = ref.get()) right ? t->pointleft() : t->pointright();
    });
    button->onPointerUp.addListener([ref] {
        if (touchbtn* t = ref.get()) t->stop();
    });
    Node* arrow = n->createChild(name + "_Arrow");
    arrow->addComponent<UiRect>(
        UiRect::stretched(r.width * 0.28f, r.height * 0.28f, r.width * 0.28f, r.height * 0.28f));
    arrow->addComponent<UiImage>(arrowTexture(right), Color{1, 1, 1, 0.9f})->raycastTarget = false;
    return n;
}

// Moves a rectangle the least distance that puts it inside `safe` (where it fits).
void keepInside(Rect& r, const Rect& safe) {
    r.x = std::clamp(r.x, safe.x, std::max(safe.x, safe.xMax() - r.width));
    r.y = std::clamp(r.y, safe.y, std::max(safe.y, safe.yMax() - r.height));
}

} // namespace

TouchHud addTouchHud(Engine& engine, Node* turretSwipe) {
    TouchHud hud;
    const float w = static_cast<float>(engine.screenWidth()), h = static_cast<float>(engine.screenHeight());
    hud.layout = TouchHudLayout::forScreen(w, h);
    // The pieces drawn on the pixel canvas stay out of notches and rounded corners; the fire and aim
    // buttons and the stick follow the safe area by themselves.
    // The pixel canvas spans the safe rectangle, so its pieces are placed from the safe rectangle's corner.
    const Rect safe = engine.safeRect();
    for (Rect* r : {&hud.layout.reloadBar, &hud.layout.turnLeft, &hud.layout.turnRight,
                    &hud.layout.zoomSlider, &hud.layout.zoomLabel, &hud.layout.shellButton}) {
        r->x -= safe.x;
        r->y -= safe.y;
        keepInside(*r, {0, 0, safe.width, safe.height});
    }
    const TouchHudLayout& l = hud.layout;
    const float font = 0.034f * l.shortSide;

    JoystickSettings stick;
    stick.placement = l.joystickKnob;
    hud.joystick = addTouchJoystick(engine, stick);

    Node* manager = engine.createNode("Game_Manager");
    auto* gm = hud.gameManager = manager->addComponent<Game_Manager>();
    gm->fireButtonImage = buttonImage(engine, "Fire_Button", Texture::circle(256, Color::white(), 0.04f),
                                      {0.85f, 0.22f, 0.16f, 0.65f}, "FIRE", l.fire, font * 1.1f);
    gm->aimButtonImage =
        buttonImage(engine, "Aim_Button", aimRingTexture(), {1, 1, 1, 0.75f}, "AIM", l.aim, font);

    Node* canvas = hud.canvas = engine.createNode("HUD_Canvas");
    auto* c = canvas->addComponent<Canvas>();
    c->scaleWithScreen = false; // one unit per pixel: the layout is in pixels
    c->constantScale = 1;

    auto* reload = place(*canvas, "Slider", l.reloadBar)->addComponent<UiSlider>();
    reload->interactable = false;
    reload->showHandle = false;
    reload->fillColor = {0.95f, 0.75f, 0.2f, 1};
    reload->setValue(1);

    hud.turnLeft = turnButton(*canvas, "Turn_Left", l.turnLeft, false);
    hud.turnRight = turnButton(*canvas, "Turn_Right", l.turnRight, true);

    // The sight's zoom steps 1 (widest) to 4, upward; shown only while the sight is on.
    Node* zoom = hud.zoomSlider = place(*canvas, "Zoom_Slider", l.zoomSlider);
    auto* steps = zoom->addComponent<UiSlider>();
    steps->minValue = 1;
    steps->maxValue = 4;
    steps->wholeNumbers = true;
    steps->direction = SliderDirection::BottomToTop;
    steps->setValue(1);
    const Rect labelAt{l.zoomLabel.x - l.zoomSlider.x, l.zoomLabel.y - l.zoomSlider.y, l.zoomLabel.width,
                       l.zoomLabel.height};
    label(*zoom, "Zoom_Label", labelAt, "ZOOM", font)->getComponent<UiText>()->alignment =
        TextAnchor::MiddleRight;
    zoom->setActive(false);

    // The meter display over the sight view, top left, off the crosshair's lines.
    const float meterH = font * 1.6f;
    Node* meter =
        label(*canvas, "dMeter", {l.margin, h - l.margin - meterH, font * 6, meterH}, "0.00", font * 1.2f);
    meter->getComponent<UiText>()->alignment = TextAnchor::MiddleLeft;
    meter->setActive(false);
    gm->scroll = zoom;
    gm->dMeter = meter;

    // The shell button: AP or HE, tinted like the shell; a tap loads the other type.
    Node* shell = hud.shellButton = place(*canvas, "Shell_Button", l.shellButton);
    auto* shellImage =
        shell->addComponent<UiImage>(Texture::circle(128, Color::white(), 0.05f), Touch_HUD::kAPColor);
    auto* shellButton = shell->addComponent<UiButton>();
    Node* shellText = shell->createChild("Shell_Label");
    shellText->addComponent<UiRect>(UiRect::stretched());
    auto* shellLabel = shellText->addComponent<UiText>("AP", font * 1.1f);

    Node* glue = engine.createNode("Touch_HUD");
    hud.drag = glue->addComponent<Free_Area_Drag>();
    auto* h2 = hud.hud = glue->addComponent<Touch_HUD>();
    h2->zoomSlider = zoom;
    h2->turretSwipe = turretSwipe;
    h2->shellLabel = shellLabel;
    h2->shellImage = shellImage;
    Ref<Touch_HUD> ref(h2);
    shellButton->onClick.addListener([ref] {
        if (Touch_HUD* t = ref.get()) t->Switch_Shell();
    });
    return hud;
}

} // namespace content
