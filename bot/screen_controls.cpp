#include "bot/screen_controls.hpp"
#include "cameras/gun_camera.hpp"
#include "controls/free_area_drag.hpp"
#include "controls/game_manager.hpp"
#include "controls/tank_joystick.hpp"
#include "controls/turret_turning.hpp"
#include "platform/core/engine.hpp"
#include "platform/render/camera.hpp"
#include "platform/ui/canvas.hpp"
#include "platform/ui/screen_texture.hpp"
#include "platform/ui/ui_button.hpp"
#include "platform/ui/ui_rect.hpp"

using namespace eng;

namespace bot {

namespace {

bool hasArea(const Rect& r) {
    return r.width > 0 && r.height > 0;
}

std::optional<StickPlace> stickOf(const Tank_Joystick& j) {
    if (!j.isActiveAndEnabled() || j.touchPad) return std::nullopt;
    // At rest the knob sits on its default rectangle; while held it has moved, so take the rest place.
    const Rect rest = hasArea(j.defaultRect) ? j.defaultRect : j.knobRect();
    if (!hasArea(rest)) return std::nullopt;
    Vec2 travel = j.guiTouchOffset;
    if (travel.x <= 0 || travel.y <= 0) travel = rest.size() * 0.5f;
    return StickPlace{rest.center(), travel};
}

std::optional<Rect> shownRect(const Ref<Node>& image) {
    const Node* n = image.get();
    const ScreenTexture* t = n ? n->getComponent<ScreenTexture>() : nullptr;
    if (!t || !t->isShown()) return std::nullopt;
    const Rect r = t->screenRect();
    return hasArea(r) ? std::optional<Rect>(r) : std::nullopt;
}

// Canvas order first, then later in the tree on top: what the pointer router would pick.
int canvasOrder(const Node& n) {
    for (const Node* p = &n; p; p = p->parent())
        if (const Canvas* c = p->getComponent<Canvas>()) return c->sortingOrder;
    return 0;
}

struct Found {
    Rect rect;
    int order = 0;
};

// The button on top among those named `name` below `root`, kept in `best` if it lies above it.
void topButton(const Node& root, std::string_view name, std::optional<Found>& best) {
    for (UiButton* b : root.getComponentsInChildren<UiButton>()) {
        if (b->node().name() != name || !b->acceptsPointer()) continue;
        const Rect r = uiScreenRect(b->node());
        const int order = canvasOrder(b->node());
        if (hasArea(r) && (!best || order >= best->order)) best = Found{r, order};
    }
}

} // namespace

void ControlFinder::refresh(const Engine& engine) {
    // Each search walks the whole scene; the controls stay for the scene's life, so look now and then.
    if (++frame_ - foundAt_ < kPeriod && gameManager_.get()) return;
    foundAt_ = frame_;
    joysticks_.clear();
    for (Tank_Joystick* j : engine.findComponents<Tank_Joystick>())
        joysticks_.emplace_back(j);
    gameManager_ = engine.findComponent<Game_Manager>();
    swipe_ = engine.findComponent<SmoothMoveSwipe>();
    drag_ = engine.findComponent<Free_Area_Drag>();
}

TouchControls ControlFinder::find(const Engine& engine) {
    refresh(engine);
    TouchControls c;
    for (const auto& j : joysticks_)
        if (j.get() && (c.stick = stickOf(*j))) break;
    if (const Game_Manager* gm = gameManager_.get(); gm && gm->isActiveAndEnabled()) {
        c.fire = shownRect(gm->fireButtonImage);
        if (!c.fire && hasArea(gm->MobiletouchPosition)) c.fire = gm->MobiletouchPosition;
        c.fireReady = gm->isMobiletouchPosition && Game_Manager::reloadTime;
        c.aim = shownRect(gm->aimButtonImage);
        if (!c.aim && hasArea(gm->aimTouchPosition)) c.aim = gm->aimTouchPosition;
    }
    c.sightOn = Gun_Camera_CS::Camera_Flag;
    const float h = static_cast<float>(engine.screenHeight()), w = static_cast<float>(engine.screenWidth());
    c.sightDegreesPerPixel = Free_Area_Drag::sightDegreesPerPixel(engine);
    // Upper middle first: clear of the thumbs' controls and with room to drag either way. Only a sight is
    // dragged, and each look at a point walks the scene: the point is sought when the sight comes up and
    // then as often as the controls are.
    const Free_Area_Drag* drag = drag_.get();
    if (!c.sightOn || !drag || !drag->isActiveAndEnabled()) {
        dragSought_ = false;
    } else if (!dragSought_ || foundAt_ == frame_) {
        dragSought_ = true;
        dragStart_.reset();
        for (float y : {0.6f, 0.5f, 0.7f, 0.4f})
            for (float x : {0.5f, 0.4f, 0.6f, 0.3f, 0.7f})
                if (!dragStart_ && drag->isFree({x * w, y * h})) dragStart_ = Vec2{x * w, y * h};
    }
    if (dragSought_) c.dragStart = dragStart_;
    if (const SmoothMoveSwipe* s = swipe_.get(); s && s->isActiveAndEnabled() && hasArea(s->touchableArea))
        c.swipeArea = s->touchableArea;
    return c;
}

std::optional<Rect> findButtonUnder(const Engine& engine, std::string_view rootName, std::string_view name) {
    std::optional<Found> best;
    for (const auto& root : engine.roots())
        if ((rootName.empty() || root->name() == rootName) && root->activeInHierarchy())
            topButton(*root, name, best);
    return best ? std::optional<Rect>(best->rect) : std::nullopt;
}

} // namespace bot
