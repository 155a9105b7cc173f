/*
 * Checks how SDL input is turned into the engine's own keys, axes, positions and touches. The
 * first tests call the conversion functions directly with plain numbers. The SdlInputEvents tests
 * instead build SDL_Event values by hand, pass them through SdlInput::handleEvent into an engine's
 * InputSystem, and read the result by key, axis or button name. Input sent this way is read after
 * an engine.frame(), whereas a new window size or a quit request shows at once.
 */
#include "platform/core/engine.hpp"
#include "platform/input/input.hpp"
#include "platform/input/sdl_input.hpp"
#include <SDL.h>
#include <cctype>
#include <gtest/gtest.h>
#include <string>

using namespace eng;

namespace {

// Works backwards from the table: it runs through the scancodes, marks the key each one gives,
// then looks for keys left unmarked. Such a key could never be pressed through SDL.
TEST(SdlInputMapping, EveryKeyCodeHasAScancode) {
    std::vector<bool> reached(kKeyCodeCount, false);
    for (int s = 0; s < SDL_NUM_SCANCODES; ++s)
        reached[static_cast<size_t>(keyFromSdlScancode(s))] = true;
    for (int k = 1; k < kKeyCodeCount; ++k)
        EXPECT_TRUE(reached[static_cast<size_t>(k)]) << keyName(static_cast<KeyCode>(k));
    EXPECT_EQ(keyFromSdlScancode(SDL_SCANCODE_UNKNOWN), KeyCode::None);
    EXPECT_EQ(keyFromSdlScancode(SDL_SCANCODE_CAPSLOCK), KeyCode::None);
    // A number outside SDL's range gives None too, so callers need not check it before the lookup.
    EXPECT_EQ(keyFromSdlScancode(-5), KeyCode::None);
}

// Letters, digits and function keys carry the same name on both sides, which catches any slip in the table.
TEST(SdlInputMapping, ScancodesMapToTheKeysOfTheSameName) {
    int checked = 0;
    for (int s = 0; s < SDL_NUM_SCANCODES; ++s) {
        const KeyCode k = keyFromSdlScancode(s);
        if (k == KeyCode::None) continue;
        // SDL writes these names in capitals, such as "F1", so they are lowered before comparing
        // with the engine's.
        std::string sdl = SDL_GetScancodeName(static_cast<SDL_Scancode>(s));
        for (char& c : sdl)
            c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        const std::string ours = keyName(k);
        // Accepts one-character names, and an f followed by a digit with at most three characters
        // in all, so "f1" and "f12" pass but a longer word starting with f does not.
        const bool simple = ours.size() == 1 || (ours[0] == 'f' && ours.size() <= 3 && std::isdigit(ours[1]));
        if (!simple || ours == "," || ours == "." || ours == "-" || ours == "=") continue;
        EXPECT_EQ(sdl, ours);
        ++checked;
    }
    // 48 keys in all. Without this count the test would also pass if the table mapped none of
    // them, since the loop would then compare nothing.
    EXPECT_EQ(checked, 26 + 10 + 12);
    // Keys outside the simple set above are spot-checked by hand.
    struct Case {
        SDL_Scancode s;
        KeyCode k;
    };
    for (const Case& c :
         {Case{SDL_SCANCODE_LCTRL, KeyCode::LeftControl}, Case{SDL_SCANCODE_RALT, KeyCode::RightAlt},
          Case{SDL_SCANCODE_KP_ENTER, KeyCode::KeypadEnter}, Case{SDL_SCANCODE_KP_0, KeyCode::Keypad0},
          Case{SDL_SCANCODE_UP, KeyCode::UpArrow}, Case{SDL_SCANCODE_ESCAPE, KeyCode::Escape},
          Case{SDL_SCANCODE_EQUALS, KeyCode::Equals}})
        EXPECT_EQ(keyFromSdlScancode(c.s), c.k) << SDL_GetScancodeName(c.s);
}

TEST(SdlInputMapping, ScreenPositionsCountFromTheLowerLeftCorner) {
    struct Case {
        float x, y;
        int ww, wh, pw, ph;
        Vec2 expected;
    };
    // Positions are first scaled from window units to pixels, then y is flipped. In the last case
    // (400, 300) becomes (800, 600), and 1199 - 600 gives 599.
    const std::vector<Case> cases = {
        {0, 0, 800, 600, 800, 600, {0, 599}},         // top-left pixel
        {799, 599, 800, 600, 800, 600, {799, 0}},     // bottom-right pixel
        {400, 300, 800, 600, 1600, 1200, {800, 599}}, // a high-density screen: twice the pixels
    };
    for (const Case& c : cases)
        EXPECT_EQ(windowToScreen(c.x, c.y, c.ww, c.wh, c.pw, c.ph), c.expected);
    // Finger positions run from 0 to 1 and are spread over the last pixel's index, not the size: 1
    // * 799 = 799, where 1 * 800 would fall off the screen.
    EXPECT_EQ(fingerToScreen(0, 0, 800, 600), (Vec2{0, 599}));
    EXPECT_EQ(fingerToScreen(1, 1, 800, 600), (Vec2{799, 0}));
    EXPECT_EQ(fingerToScreen(0.5f, 0.5f, 801, 601), (Vec2{400, 300}));
    // Values outside 0 to 1 are clamped: x goes to 0, and y to 1, which is the bottom row.
    EXPECT_EQ(fingerToScreen(-0.2f, 1.5f, 800, 600), (Vec2{0, 0}));
}

TEST(SdlInputMapping, PadAxesAndAcceleration) {
    EXPECT_EQ(stickAxisValue(0), 0);
    EXPECT_EQ(stickAxisValue(3000), 0); // inside the dead zone
    EXPECT_FLOAT_EQ(stickAxisValue(32767), 1);
    // The negative side has one step more than the positive, yet full tilt must still be exactly
    // -1.
    EXPECT_FLOAT_EQ(stickAxisValue(-32768), -1);
    EXPECT_GT(stickAxisValue(20000), stickAxisValue(10000));
    // What lies beyond the dead zone is stretched back over 0 to 1, so halfway between its edge
    // and full tilt reads 0.5. With a dead zone of 0.2, for example, that is a raw 0.6. The cast
    // drops the fraction, hence the tolerance.
    EXPECT_NEAR(stickAxisValue(static_cast<int16_t>(32767 * (kStickDeadZone + (1 - kStickDeadZone) / 2))),
                0.5f, 1e-3f);
    EXPECT_FLOAT_EQ(triggerAxisValue(32767), 1);
    EXPECT_FLOAT_EQ(triggerAxisValue(0), 0);
    const float faceUp[3] = {0, 0, SDL_STANDARD_GRAVITY};
    const float upright[3] = {0, SDL_STANDARD_GRAVITY, 0};
    // At rest SDL reports the push against gravity, +9.8 along the axis pointing up. The engine
    // wants the pull itself in units of g, so the value is divided and its sign turned.
    EXPECT_EQ(accelerationInG(faceUp), (Vec3{0, 0, -1}));
    EXPECT_EQ(accelerationInG(upright), (Vec3{0, -1, 0}));
}

// The lowest free number is given out. After the release, 0 is free and goes to {2, 77}; 0 and 1
// are then taken and 2 is reserved, so the next finger gets 3.
TEST(SdlInputMapping, FingerIdsAreSmallAndStable) {
    FingerIds ids;
    EXPECT_EQ(ids.acquire({1, 1001}), 0);
    EXPECT_EQ(ids.acquire({1, 1002}), 1);
    EXPECT_EQ(ids.acquire({1, 1001}), 0); // the same finger keeps its id
    ids.release({1, 1001});
    EXPECT_EQ(ids.acquire({2, 77}), 0);    // the freed id is reused
    EXPECT_EQ(ids.acquire({2, 78}, 2), 3); // a reserved id is skipped
    // A released finger is forgotten, so looking it up finds nothing.
    EXPECT_FALSE(ids.find({1, 1001}));
}

// Made-up SDL events through the backend into a real input system: no display or device needed.
class SdlInputEvents : public ::testing::Test {
protected:
    Engine engine{EngineConfig{}}; // 1280 x 720
    // Not installed as the input system's backend here, so it handles only the events that send
    // gives it.
    SdlInput sdl{SdlInputOptions{false, true}};
    // Refers into engine, so engine has to be declared first.
    InputSystem& in = engine.input();

    void send(SDL_Event e) { sdl.handleEvent(in, e); }
    static SDL_Event ofType(Uint32 type) {
        SDL_Event e{};
        e.type = type;
        return e;
    }
};

TEST_F(SdlInputEvents, PadSticksTriggersAndButtons) {
    auto axis = [&](SDL_GameControllerAxis a, int16_t v) {
        SDL_Event e = ofType(SDL_CONTROLLERAXISMOTION);
        e.caxis.axis = static_cast<Uint8>(a);
        e.caxis.value = v;
        send(e);
    };
    auto button = [&](SDL_GameControllerButton b, bool down) {
        SDL_Event e = ofType(down ? SDL_CONTROLLERBUTTONDOWN : SDL_CONTROLLERBUTTONUP);
        e.cbutton.button = static_cast<Uint8>(b);
        send(e);
    };
    // SDL's stick y grows downward, the engine's vertical axes upward, so -32768 reads as +1 and
    // the right stick's 32767 as -1.
    axis(SDL_CONTROLLER_AXIS_LEFTY, -32768); // pushed up
    axis(SDL_CONTROLLER_AXIS_LEFTX, 32767);
    axis(SDL_CONTROLLER_AXIS_RIGHTY, 32767); // pulled down
    axis(SDL_CONTROLLER_AXIS_TRIGGERRIGHT, 32767);
    button(SDL_CONTROLLER_BUTTON_A, true);
    button(SDL_CONTROLLER_BUTTON_Y, true);
    button(SDL_CONTROLLER_BUTTON_LEFTSHOULDER, true);
    engine.frame();
    EXPECT_FLOAT_EQ(in.getAxisRaw("Vertical"), 1);
    EXPECT_FLOAT_EQ(in.getAxisRaw("Horizontal"), 1);
    EXPECT_FLOAT_EQ(in.getAxisRaw("Vertical2"), -1);
    EXPECT_FLOAT_EQ(in.getAxisRaw("R_Trigger"), 1);
    EXPECT_FLOAT_EQ(in.getAxisRaw("L_Trigger"), 0);
    EXPECT_TRUE(in.getButtonDown("Fire1"));
    EXPECT_TRUE(in.getButton("Jump"));
    EXPECT_FALSE(in.getButton("Fire2"));
    // The shoulder button can be read both as an axis and as a button.
    EXPECT_FLOAT_EQ(in.getAxisRaw("L_Button"), 1);
    EXPECT_TRUE(in.getButton("L_Button"));
    button(SDL_CONTROLLER_BUTTON_A, false);
    // The release needs a frame of its own, because getButtonUp tells of a change in the latest
    // frame.
    engine.frame();
    EXPECT_TRUE(in.getButtonUp("Fire1"));
}

// The events go in before a single frame, so one frame has to take in keys, mouse, wheel and touch
// together.
TEST_F(SdlInputEvents, KeysMouseWheelAndFingers) {
    SDL_Event key = ofType(SDL_KEYDOWN);
    key.key.keysym.scancode = SDL_SCANCODE_W;
    send(key);
    SDL_Event motion = ofType(SDL_MOUSEMOTION);
    motion.motion.x = 10;
    motion.motion.y = 20;
    send(motion);
    SDL_Event press = ofType(SDL_MOUSEBUTTONDOWN);
    // SDL numbers the right button 3; the engine calls it 1.
    press.button.button = SDL_BUTTON_RIGHT;
    press.button.x = 10;
    press.button.y = 20;
    send(press);
    SDL_Event wheel = ofType(SDL_MOUSEWHEEL);
    wheel.wheel.preciseY = 2;
    send(wheel);
    SDL_Event finger = ofType(SDL_FINGERDOWN);
    finger.tfinger.fingerId = 4242;
    finger.tfinger.x = 0.5f;
    finger.tfinger.y = 0.25f;
    send(finger);
    SDL_Event fromTouch = ofType(SDL_MOUSEMOTION); // SDL's mouse copy of a touch: not a mouse
    fromTouch.motion.which = SDL_TOUCH_MOUSEID;
    fromTouch.motion.x = 600;
    // Had this counted as a mouse, the position checked below would have x = 600 and not 10.
    send(fromTouch);
    engine.frame();

    EXPECT_TRUE(in.getKeyDown("w"));
    EXPECT_EQ(in.mousePosition(), (Vec2{10, 719 - 20}));
    EXPECT_TRUE(in.getMouseButtonDown(1));
    EXPECT_TRUE(in.getButton("Fire2"));
    EXPECT_FLOAT_EQ(in.mouseScrollDelta().y, 2 * kScrollPerNotch);
    ASSERT_EQ(in.touchCount(), 1);
    EXPECT_EQ(in.getTouch(0).fingerId, 0);
    // Flipped like the mouse: 0.25 from the top is 0.75 from the bottom. The result is not rounded
    // to a whole pixel, giving (639.5, 539.25).
    EXPECT_EQ(in.getTouch(0).position, (Vec2{1279 * 0.5f, 719 * 0.75f}));

    SDL_Event repeat = ofType(SDL_KEYUP); // a repeat is not a new press or release
    repeat.key.keysym.scancode = SDL_SCANCODE_W;
    repeat.key.repeat = 1;
    send(repeat);
    SDL_Event lift = finger;
    // Keeps the finger id of the press, which is how the lift finds its touch. An ended touch is
    // still listed for one frame so that its end can be seen.
    lift.type = SDL_FINGERUP;
    send(lift);
    engine.frame();
    EXPECT_TRUE(in.getKey("w"));
    ASSERT_EQ(in.touchCount(), 1);
    EXPECT_EQ(in.getTouch(0).phase, TouchPhase::Ended);

    SDL_Event lost = ofType(SDL_WINDOWEVENT); // focus lost: nothing stays held
    lost.window.event = SDL_WINDOWEVENT_FOCUS_LOST;
    // No key or button release was sent for W or the right button, so only the loss of focus can
    // have let go of them.
    send(lost);
    engine.frame();
    EXPECT_FALSE(in.getKey("w"));
    EXPECT_FALSE(in.getMouseButton(1));
}

TEST_F(SdlInputEvents, WindowCloseQuitsAndResizeSetsTheScreenSize) {
    SDL_Event resize = ofType(SDL_WINDOWEVENT);
    resize.window.event = SDL_WINDOWEVENT_SIZE_CHANGED;
    resize.window.data1 = 1024;
    resize.window.data2 = 600;
    // Both the size and the quit request are read back without a frame in between.
    send(resize);
    EXPECT_EQ(engine.screenWidth(), 1024);
    EXPECT_EQ(engine.screenHeight(), 600);
    EXPECT_FALSE(engine.quitRequested());
    send(ofType(SDL_QUIT));
    EXPECT_TRUE(engine.quitRequested());
}

TEST_F(SdlInputEvents, FirstPollMakesTheMouseActAsATouch) {
    in.setBackend(std::make_unique<SdlInput>(SdlInputOptions{false, true}));
    // This frame gives the new backend its first poll. It has to come before the button event,
    // which is turned into a touch only afterwards.
    engine.frame();
    in.mouseButtonEvent(0, true);
    engine.frame();
    ASSERT_EQ(in.touchCount(), 1);
    EXPECT_EQ(in.getTouch(0).fingerId, 0);
}

} // namespace
