// The interface on a phone screen: safe-area insets keep widgets out of notches and rounded corners, and
// the screen's density bounds how large a canvas unit is drawn.
#include "platform/core/screen.hpp"
#include "platform/input/input.hpp"
#include "platform/render/render_system.hpp"
#include "platform/ui/canvas.hpp"
#include "platform/ui/screen_layer.hpp"
#include "platform/ui/screen_text.hpp"
#include "platform/ui/screen_texture.hpp"
#include "platform/ui/ui_button.hpp"
#include "platform/ui/ui_image.hpp"
#include "platform/ui/ui_rect.hpp"
#include "platform/ui/ui_system.hpp"
#include "platform/ui/ui_text.hpp"
#include "tests/test_support.hpp"
#include <cmath>
#include <gtest/gtest.h>
#include <limits>

using namespace eng;
using testing_support::EngineTest;

TEST(ScreenInsets, InsetRectKeepsAtLeastAPixel) {
    // NaN fails every ordered comparison, so a plain test for below zero would let it through into
    // the rectangle.
    const float nan = std::numeric_limits<float>::quiet_NaN();
    struct Case {
        ScreenInsets insets;
        Rect expected;
    };
    // Insets are left, top, right, bottom. In the second case 1600 - 10 - 30 leaves 1560 across,
    // 720 - 20 - 40 leaves 660 up, and y starts at the bottom inset, 40. In the last, 2400 is
    // asked of 1600, so both sides shrink by 1599 / 2400 to 799.5 and one pixel is left.
    const Case cases[] = {
        {{80, 0, 80, 0}, {80, 0, 1440, 720}},
        {{10, 20, 30, 40}, {10, 40, 1560, 660}},   // top and bottom: y grows upward
        {{-5, nan, 0, 0}, {0, 0, 1600, 720}},      // nothing negative, nothing undefined
        {{1200, 0, 1200, 0}, {799.5f, 0, 1, 720}}, // too much: shrunk alike to leave a pixel
    };
    for (const Case& c : cases)
        EXPECT_EQ(insetRect(1600, 720, c.insets), c.expected)
            << c.insets.left << "," << c.insets.top << "," << c.insets.right << "," << c.insets.bottom;
}

TEST(ScreenInsets, ScreenWidgetsMoveTheShortestWayOutOfTheInsets) {
    const Rect area{80, 0, 1440, 720};
    const Vec2 screen{1600, 720};
    struct Case {
        const char* what;
        Rect placed, expected;
    };
    // The area ends at 1520, so the widget reaching 1568 moves left by 48, from 1392 to 1344. The
    // full-screen image is wider than the area and cannot fit, so it stays, as does one placed
    // wholly off the screen. A width of -60 from x = 100 covers 40 to 100; moved right by 40 it
    // starts at 140 and keeps its sign.
    const Case cases[] = {
        {"in the left inset", {20, 30, 100, 100}, {80, 30, 100, 100}},
        {"straddling the left edge", {-59, 10, 360, 360}, {80, 10, 360, 360}},
        {"in the right inset", {1392, 216, 176, 176}, {1344, 216, 176, 176}},
        {"clear of the insets", {700, 300, 200, 50}, {700, 300, 200, 50}},
        {"a full-screen image", {0, 0, 1600, 720}, {0, 0, 1600, 720}},
        {"wholly off the screen", {-300, 10, 100, 100}, {-300, 10, 100, 100}},
        {"drawn from its far corner", {100, 10, -60, 40}, {140, 10, -60, 40}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(screen_layer::keptInside(c.placed, area, screen), c.expected) << c.what;
        // With the whole screen as the area, even the widget at x = -59 keeps its place.
        EXPECT_EQ(screen_layer::keptInside(c.placed, {0, 0, 1600, 720}, screen), c.placed)
            << "without insets nothing moves, even what reaches past the edge: " << c.what;
    }
}

namespace {

struct SafeAreaUi : EngineTest {
    Node* canvas = nullptr;
    void SetUp() override {
        EngineTest::SetUp();
        engine->addSubsystem(std::make_unique<RenderSystem>(false));
        engine->addSubsystem(std::make_unique<UiSystem>());
        engine->setScreenSize(1600, 720);
        // 80 pixels on the left and right leave a safe area 1440 wide, from x = 80 to 1520, at the
        // full height of 720.
        engine->setSafeArea({80, 0, 80, 0});
        canvas = make("Canvas");
        auto* c = canvas->addComponent<Canvas>();
        // At 1 the height alone sets the scale; at 0 the width does.
        c->matchWidthOrHeight = 1;
    }
    Node* widget(const std::string& name, const UiRect& r, Node* parent = nullptr) {
        Node* n = make(name, parent ? parent : canvas);
        n->addComponent<UiRect>(r);
        return n;
    }
};

} // namespace

TEST_F(SafeAreaUi, CanvasLaysOutInTheSafeAreaAndBackdropsReachTheEdges) {
    // The image on this node grows to the screen's edges, but the node's own layout does not, so
    // the caption stretched inside it stays within the safe area.
    Node* dim = widget("Dim", UiRect::stretched()); // drawn first, under the rest
    auto* dimImage = dim->addComponent<UiImage>();
    auto* stretchedText = widget("Caption", UiRect::stretched(), dim)->addComponent<UiText>("x");
    Node* left = widget("Left", UiRect::placed({0, 0}, {20, 20}, {200, 100}, {0, 0}));
    left->addComponent<UiImage>(Texture::solid(Color::white()));
    auto* button = left->addComponent<UiButton>();
    Node* right = widget("Right", UiRect::placed({1, 1}, {-20, -20}, {200, 100}, {1, 1}));
    auto* rightText = right->addComponent<UiText>("PAUSE");

    EXPECT_FLOAT_EQ(canvas->getComponent<Canvas>()->scaleFactor(), 1) << "720 lines: one pixel a unit";
    // Offsets count from the safe area's corner: 80 + 20 = 100. The widget on the right ends at
    // 1520 - 20 = 1500 and, being 200 wide, starts at 1300.
    EXPECT_EQ(button->screenRect(), (Rect{100, 20, 200, 100}));
    EXPECT_EQ(rightText->screenRect(), (Rect{1300, 600, 200, 100}));
    EXPECT_EQ(dimImage->screenRect(), (Rect{0, 0, 1600, 720})) << "a backdrop dims the whole view";
    EXPECT_EQ(stretchedText->screenRect(), (Rect{80, 0, 1440, 720})) << "a text never reaches the insets";

    // Pointers hit what is drawn.
    bool clicked = false;
    button->onClick.addListener([&] { clicked = true; });
    // The point lies on both the button and the backdrop. The button is drawn later, so it is on
    // top and gets the touch. Press and lift each get their own frame, and the click is checked
    // after both.
    engine->input().touchEvent(0, TouchPhase::Began, {110, 30});
    engine->frame();
    engine->input().touchEvent(0, TouchPhase::Ended, {110, 30});
    engine->frame();
    EXPECT_TRUE(clicked);
}

TEST_F(SafeAreaUi, ScaleComesFromTheSafeAreaAndDensityBoundsIt) {
    Canvas& c = *canvas->getComponent<Canvas>();
    c.matchWidthOrHeight = 0; // width decides
    EXPECT_FLOAT_EQ(c.scaleFactor(), 1440.0f / 1280) << "the insets' width is not the layout's";
    // The scale is 1440 / 1280 = 1.125, so the 720 pixels of height hold 720 / 1.125 = 640 units.
    EXPECT_EQ(c.canvasRect(), (Rect{0, 0, 1280, 640}));

    // A large screen of known density: a unit stays an interface point, and the canvas has more room.
    engine->setSafeArea({});
    engine->setScreenSize(2560, 1440);
    c.matchWidthOrHeight = 1;
    // 1440 lines over the layout's 720.
    EXPECT_FLOAT_EQ(c.scaleFactor(), 2) << "unknown density: the screen's size decides";
    engine->setScreenDpi(screen_layer::kPointsPerInch * 1.25f);
    // The smaller of the two wins: the screen's size would give 2, but the density allows 1.25.
    // The canvas then holds 2560 / 1.25 = 2048 by 1440 / 1.25 = 1152 units.
    EXPECT_FLOAT_EQ(c.scaleFactor(), 1.25f);
    EXPECT_EQ(c.canvasRect(), (Rect{0, 0, 2048, 1152}));
    engine->setScreenDpi(screen_layer::kPointsPerInch * 3);
    // The density is only an upper bound: it would allow 3, but the size still gives 2.
    EXPECT_FLOAT_EQ(c.scaleFactor(), 2) << "a dense screen still fits the layout";
}

TEST_F(SafeAreaUi, ScreenWidgetsKeepOutAndTextsGrowWithDensity) {
    Node* knob = make("Knob");
    // With no scale across or up, the Rect alone sets the size in pixels. Its x of 30 lies in the
    // left inset, so the widget is drawn from 80.
    knob->setLocalScale({0, 0, 1});
    auto* image =
        knob->addComponent<ScreenTexture>(Texture::circle(16, Color::white(), 0), Rect{30, 40, 200, 200});
    EXPECT_EQ(image->screenRect(), (Rect{80, 40, 200, 200}));
    EXPECT_TRUE(image->hitTest(Vec2{85, 50})) << "hit where drawn";
    // Inside the rectangle that was asked for, 30 to 230, but left of where the knob is now drawn.
    EXPECT_FALSE(image->hitTest(Vec2{40, 50}));

    Node* label = make("Label");
    // A fraction of the screen: 0.99 * 1600 = 1584. The anchor puts the text's right end there,
    // inside the right inset, so it is moved back to end at 1520.
    label->setPosition({0.99f, 0.5f, 0});
    auto* text = label->addComponent<ScreenText>("SCORE");
    text->fontSize = 20;
    text->anchor = TextAnchor::MiddleRight;
    // Kept from before the density is set, as the base for the comparison at the end.
    const Rect r = text->screenRect();
    EXPECT_FLOAT_EQ(r.xMax(), 1520);
    EXPECT_FLOAT_EQ(text->drawnFontSize(), 20) << "density unknown: points are pixels";
    engine->setScreenDpi(screen_layer::kPointsPerInch * 2.5f);
    EXPECT_FLOAT_EQ(text->drawnFontSize(), 50);
    // The font grows from 20 to 50, and the width with it, but only to within 2 pixels, since
    // glyph widths need not scale exactly.
    EXPECT_NEAR(text->screenRect().width, r.width * 2.5f, 2);
}
