#include "platform/core/class_builder.hpp"
#include "platform/input/input.hpp"
#include "platform/render/camera.hpp"
#include "platform/render/render_system.hpp"
#include "platform/ui/canvas.hpp"
#include "platform/ui/gui.hpp"
#include "platform/ui/pointer_router.hpp"
#include "platform/ui/screen_texture.hpp"
#include "platform/ui/ui_button.hpp"
#include "platform/ui/ui_image.hpp"
#include "platform/ui/ui_rect.hpp"
#include "platform/ui/ui_slider.hpp"
#include "platform/ui/ui_system.hpp"
#include "platform/ui/ui_text.hpp"
#include "tests/test_support.hpp"
#include <cmath>
#include <gtest/gtest.h>

using namespace eng;
using testing_support::EngineTest;

namespace {

// A canvas at the reference resolution (1280 x 720 on a 1280 x 720 screen: one unit per pixel).
struct UiTest : EngineTest {
    Node* canvas = nullptr;

    void SetUp() override {
        EngineTest::SetUp();
        engine->addSubsystem(std::make_unique<RenderSystem>(false));
        engine->addSubsystem(std::make_unique<UiSystem>());
        canvas = make("Canvas");
        canvas->addComponent<Canvas>();
    }

    Node* widget(const char* name, Rect r, Node* parent = nullptr) {
        Node* n = make(name, parent ? parent : canvas);
        n->addComponent<UiRect>(UiRect::placed({0, 0}, {r.x, r.y}, {r.width, r.height}, {0, 0}));
        return n;
    }
    UiButton* button(const char* name, Rect r, Node* parent = nullptr) {
        Node* n = widget(name, r, parent);
        n->addComponent<UiImage>(Texture::solid(Color::white()));
        return n->addComponent<UiButton>();
    }
    void touch(int finger, TouchPhase phase, Vec2 p) {
        engine->input().touchEvent(finger, phase, p);
        engine->frame();
    }
};

// Takes the message a button sends on a click.
class Receiver : public ComponentOf<Receiver> {
public:
    int got = 0;
    static void describe(ClassBuilder<Receiver>& c) { c.message<&Receiver::Pressed>("Pressed"); }
    void Pressed(int v) { got = v; }
};

} // namespace

TEST_F(UiTest, CanvasScalesLayoutsWithTheScreen) {
    Node* n = widget("Box", {100, 50, 200, 100});
    EXPECT_EQ(uiScreenRect(*n), (Rect{100, 50, 200, 100}));
    engine->setScreenSize(2560, 1440); // twice the reference: everything doubles
    EXPECT_FLOAT_EQ(canvas->getComponent<Canvas>()->scaleFactor(), 2);
    EXPECT_EQ(uiScreenRect(*n), (Rect{200, 100, 400, 200}));
    engine->setScreenSize(1280, 1440); // width ratio 1, height ratio 2, matched halfway: sqrt 2
    EXPECT_NEAR(canvas->getComponent<Canvas>()->scaleFactor(), std::sqrt(2.0f), 1e-5f);

    // Stretched children keep their margins inside the parent, in canvas units.
    engine->setScreenSize(1280, 720);
    Node* inner = make("Inner", n);
    inner->addComponent<UiRect>(UiRect::stretched(10, 20, 30, 40));
    EXPECT_EQ(uiScreenRect(*inner), (Rect{110, 70, 160, 40}));
    // A node without a rectangle fills its parent.
    EXPECT_EQ(uiScreenRect(*make("Fill", inner)), uiScreenRect(*inner));
}

TEST_F(UiTest, HitTestingFindsTheTopmostTargetFirst) {
    UiButton* below = button("Below", {0, 0, 200, 200});
    UiButton* above = button("Above", {100, 100, 200, 200}); // later sibling: drawn on top
    Node* label = widget("Label", {0, 0, 400, 400});
    label->addComponent<UiText>("over everything"); // texts do not take pointers

    EXPECT_EQ(uiPointerTarget(*engine, {150, 150}), above);
    EXPECT_EQ(uiPointerTarget(*engine, {50, 50}), below);
    EXPECT_EQ(uiPointerTarget(*engine, {350, 350}), nullptr);

    // A child image (here reaching out of the button) hands the pointer to the button above it in the tree.
    Node* icon = widget("Icon", {150, 0, 100, 20}, &below->node());
    icon->addComponent<UiImage>();
    EXPECT_EQ(uiPointerTarget(*engine, {220, 10}), below);

    // A later canvas with a higher sorting order lies on top of the first.
    Node* top = make("Top");
    top->addComponent<Canvas>()->sortingOrder = 1;
    Node* panel = make("Panel", top);
    panel->addComponent<UiImage>(nullptr, Color(0, 0, 0, 0.5f));
    EXPECT_EQ(uiRaycast(*engine, {150, 150}), panel->getComponent<UiImage>());
    EXPECT_EQ(uiPointerTarget(*engine, {150, 150}), nullptr) << "a panel on top blocks what lies below";
    panel->setActive(false);
    EXPECT_EQ(uiPointerTarget(*engine, {150, 150}), above);

    // A button that is not interactable takes no events (and still covers what lies below it).
    above->interactable = false;
    EXPECT_EQ(uiPointerTarget(*engine, {150, 150}), nullptr);
    above->node().setActive(false);
    EXPECT_EQ(uiPointerTarget(*engine, {150, 150}), below);
}

TEST_F(UiTest, ButtonClickNeedsDownAndUpOnTheSameButton) {
    UiButton* a = button("A", {0, 0, 100, 100});
    UiButton* b = button("B", {200, 0, 100, 100});
    int clicksA = 0, clicksB = 0, downs = 0, ups = 0;
    a->onClick.addListener([&] { ++clicksA; });
    b->onClick.addListener([&] { ++clicksB; });
    a->onPointerDown.addListener([&] { ++downs; });
    a->onPointerUp.addListener([&] { ++ups; });

    touch(3, TouchPhase::Began, {50, 50});
    EXPECT_EQ(downs, 1);
    EXPECT_TRUE(a->isPressed());
    EXPECT_EQ(clicksA, 0) << "no click on the way down";
    touch(3, TouchPhase::Ended, {50, 50});
    EXPECT_EQ(clicksA, 1);
    EXPECT_EQ(ups, 1);

    // Down on A, up on B: neither clicks, though A hears its pointer come up.
    touch(3, TouchPhase::Began, {50, 50});
    touch(3, TouchPhase::Moved, {250, 50});
    touch(3, TouchPhase::Ended, {250, 50});
    EXPECT_EQ(clicksA, 1);
    EXPECT_EQ(clicksB, 0);
    EXPECT_EQ(ups, 2);
    // Down outside, up on B: no click either.
    touch(4, TouchPhase::Began, {500, 50});
    touch(4, TouchPhase::Ended, {250, 50});
    EXPECT_EQ(clicksB, 0);
    // A cancelled touch never clicks.
    touch(5, TouchPhase::Began, {250, 50});
    touch(5, TouchPhase::Canceled, {250, 50});
    EXPECT_EQ(clicksB, 0);

    // The mouse clicks as well when no finger is down.
    engine->input().mouseMove({250, 50});
    engine->input().mouseButtonEvent(0, true);
    engine->frame();
    engine->input().mouseButtonEvent(0, false);
    engine->frame();
    EXPECT_EQ(clicksB, 1);
}

TEST_F(UiTest, ButtonThatTurnsNonInteractableWhilePressedDoesNotClick) {
    UiButton* a = button("A", {0, 0, 100, 100});
    int clicks = 0;
    a->onClick.addListener([&] { ++clicks; });
    Node* target = make("Target");
    Receiver* r = target->addComponent<Receiver>();
    a->sendOnClick(target, "Pressed", 3);

    touch(1, TouchPhase::Began, {10, 10});
    a->interactable = false;
    touch(1, TouchPhase::Ended, {10, 10});
    EXPECT_EQ(clicks, 0);
    a->interactable = true;
    a->click();
    EXPECT_EQ(clicks, 1);
    EXPECT_EQ(r->got, 3) << "the bound message went out with its argument";
}

TEST_F(UiTest, SliderKeepsItsValueInRangeAndWhole) {
    Node* n = widget("Zoom", {100, 100, 400, 20});
    UiSlider* s = n->addComponent<UiSlider>();
    std::vector<float> heard;
    s->onValueChanged.addListener([&](float v) { heard.push_back(v); });

    struct Case {
        float min, max;
        bool whole;
        float set, expect;
    };
    const Case cases[] = {
        {0, 1, false, 0.25f, 0.25f}, {0, 1, false, 7, 1},   {0, 1, false, -3, 0},
        {1, 4, true, 2.6f, 3},       {1, 4, true, 0.2f, 1}, {1, 4, true, 3.49f, 3},
    };
    for (const Case& c : cases) {
        s->minValue = c.min;
        s->maxValue = c.max;
        s->wholeNumbers = c.whole;
        s->setValue(c.set);
        EXPECT_FLOAT_EQ(s->value(), c.expect) << c.set << " in " << c.min << ".." << c.max;
    }
    // Narrowing the range afterwards still reads inside it.
    s->maxValue = 2;
    EXPECT_FLOAT_EQ(s->value(), 2);
    const size_t n0 = heard.size();
    s->setValue(2);
    EXPECT_EQ(heard.size(), n0) << "no change, no call";
    s->setValue(NAN);
    EXPECT_FLOAT_EQ(s->value(), 2);
    EXPECT_TRUE(log->contains("not a number", LogLevel::Warning));

    // Dragging sets the value from the pointer along the track.
    s->minValue = 0;
    s->maxValue = 10;
    s->wholeNumbers = false;
    touch(1, TouchPhase::Began, {200, 110});
    EXPECT_NEAR(s->value(), 2.5f, 1e-4f);
    touch(1, TouchPhase::Moved, {900, 110});
    EXPECT_NEAR(s->value(), 10, 1e-4f);
    touch(1, TouchPhase::Ended, {900, 110});
    s->interactable = false;
    touch(2, TouchPhase::Began, {100, 110});
    EXPECT_NEAR(s->value(), 10, 1e-4f);
}

TEST_F(UiTest, FillAmountIsClampedAndDrawsThatShare) {
    Node* n = widget("Energy", {0, 0, 200, 100});
    UiImage* img = n->addComponent<UiImage>();
    img->fillMethod = FillMethod::Horizontal;
    for (auto [in, out] : {std::pair{0.4f, 0.4f}, {1.7f, 1.0f}, {-0.3f, 0.0f}}) {
        img->setFillAmount(in);
        EXPECT_FLOAT_EQ(img->fillAmount(), out);
    }
    img->setFillAmount(0.25f);
    img->setFillAmount(img->fillAmount() - 0.3f); // contact damage below zero
    EXPECT_FLOAT_EQ(img->fillAmount(), 0);

    img->setFillAmount(0.5f);
    DrawList list;
    img->draw(list, UiPaint{720, 1, Color::white()});
    ASSERT_EQ(list.vertices().size(), 6u);
    float maxX = 0;
    for (const OverlayVertex& v : list.vertices())
        maxX = std::max(maxX, v.position.x);
    EXPECT_FLOAT_EQ(maxX, 100);

    // A radial fill of a quarter covers a quarter of the rectangle.
    img->fillMethod = FillMethod::Radial360;
    img->setFillAmount(0.25f);
    list.clear();
    img->draw(list, UiPaint{720, 1, Color::white()});
    float area = 0;
    const auto& v = list.vertices();
    for (size_t i = 0; i + 2 < v.size(); i += 3) {
        const Vec2 a = v[i].position, b = v[i + 1].position, c = v[i + 2].position;
        area += std::fabs((b.x - a.x) * (c.y - a.y) - (c.x - a.x) * (b.y - a.y)) * 0.5f;
    }
    EXPECT_NEAR(area, 200 * 100 * 0.25f, 1);
}

TEST_F(EngineTest, ScreenTexturePlacesByViewportScaleAndInset) {
    Node* n = make("Crosshair");
    ScreenTexture* t = n->addComponent<ScreenTexture>(Texture::crosshair(64));
    // At the screen centre with no scale, the inset alone sets the size.
    n->setPosition({0.5f, 0.5f, 0});
    n->setLocalScale({0, 0, 1});
    t->pixelInset = {-640, -360, 1280, 720};
    EXPECT_EQ(t->screenRect(), (Rect{0, 0, 1280, 720}));
    // At the origin the inset is a plain pixel rectangle from the lower left.
    n->setPosition({0, 0, 0});
    t->pixelInset = {48, 50, 192, 192};
    EXPECT_TRUE(t->hitTest(Vec2{100, 100}));
    EXPECT_FALSE(t->hitTest(Vec2{47, 100}));
    EXPECT_FALSE(t->hitTest(Vec2{240, 100})) << "the far edge is outside";
    // Scale adds a share of the screen centred on the position.
    n->setPosition({0.5f, 0.5f, 0});
    n->setLocalScale({0.5f, 0.5f, 1});
    t->pixelInset = {};
    EXPECT_EQ(t->screenRect(), (Rect{320, 180, 640, 360}));

    // Shown only through a camera that draws its layer.
    n->setLayer(8);
    EXPECT_TRUE(t->isShown()) << "no camera at all";
    Node* c = make("Cam");
    c->addComponent<Camera>()->cullingMask = ~(1 << 8);
    EXPECT_FALSE(t->isShown());
    make("Gun")->addComponent<Camera>();
    EXPECT_TRUE(t->isShown());
}

TEST_F(EngineTest, GuiRotationTurnsClockwiseAboutThePivotAndResetsEachFrame) {
    engine->addSubsystem(std::make_unique<RenderSystem>(false));
    engine->addSubsystem(std::make_unique<UiSystem>());
    engine->frame();
    Gui::rotateAroundPivot(90, {100, 100});
    const Vec2 p = Gui::matrix().apply({200, 100}); // right of the pivot turns to below it (y down)
    EXPECT_NEAR(p.x, 100, 1e-4f);
    EXPECT_NEAR(p.y, 200, 1e-4f);
    {
        GuiScope scope;
        Gui::rotateAroundPivot(45, {0, 0});
    }
    EXPECT_NEAR(Gui::matrix().apply({200, 100}).y, 200, 1e-4f) << "the scope restored the matrix";
    Gui::drawRect({0, 0, 10, 10}, Color::red());
    EXPECT_FALSE(Gui::drawList().empty());
    engine->frame();
    EXPECT_TRUE(Gui::matrix().isIdentity());
    EXPECT_TRUE(Gui::drawList().empty());
}
