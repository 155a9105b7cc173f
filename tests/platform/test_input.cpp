/*
 * Tests the input system from raw events to the values a game reads, and the text script that can
 * feed it. Events are queued first and take effect at beginFrame, so a test sends events, steps a
 * frame and then reads held states, edges, axes or touches. The facade tests read the same values
 * through the static Input class, with and without an engine. The script tests parse text or
 * files, check the error messages, and play a script as the backend of an InputSystem.
 */
#include "platform/core/engine.hpp"
#include "platform/core/log.hpp"
#include "platform/input/input.hpp"
#include "platform/input/input_script.hpp"
#include "tests/test_support.hpp"
#include <cstdio>
#include <functional>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace eng;

namespace {

class InputTest : public ::testing::Test {
protected:
    InputSystem in;
    double now = 0;

    // Moves the clock on before the call, so the first frame begins at dt and not at 0. The
    // default of 0.1 s makes the smoothing steps in the axis tests easy to work out.
    void frame(float dt = 0.1f) {
        now += dt;
        in.beginFrame(now, dt);
    }
};

// Bundles one way of pressing something with the three queries that observe it, so the same edge
// tests run over keys, mouse buttons and named buttons.
struct EdgeSource {
    const char* name;
    std::function<void(InputSystem&, bool)> send;
    std::function<bool(const InputSystem&)> held, down, up;
};

// The list is a function-local static, built on the first call, so the returned reference stays
// valid. The key entry asks by name for held and up but by KeyCode for down, which exercises both
// forms of the query.
const std::vector<EdgeSource>& edgeSources() {
    static const std::vector<EdgeSource> sources = {
        {"key", [](InputSystem& i, bool d) { i.keyEvent(KeyCode::LeftControl, d); },
         [](const InputSystem& i) { return i.getKey("left ctrl"); },
         [](const InputSystem& i) { return i.getKeyDown(KeyCode::LeftControl); },
         [](const InputSystem& i) { return i.getKeyUp("left ctrl"); }},
        {"mouse", [](InputSystem& i, bool d) { i.mouseButtonEvent(1, d); },
         [](const InputSystem& i) { return i.getMouseButton(1); },
         [](const InputSystem& i) { return i.getMouseButtonDown(1); },
         [](const InputSystem& i) { return i.getMouseButtonUp(1); }},
        {"pad button", [](InputSystem& i, bool d) { i.buttonEvent("Jump", d); },
         [](const InputSystem& i) { return i.getButton("Jump"); },
         [](const InputSystem& i) { return i.getButtonDown("Jump"); },
         [](const InputSystem& i) { return i.getButtonUp("Jump"); }},
    };
    return sources;
}

} // namespace

TEST_F(InputTest, EdgesLastOneFrameAfterDelivery) {
    for (const EdgeSource& s : edgeSources()) {
        SCOPED_TRACE(s.name);
        s.send(in, true);
        EXPECT_FALSE(s.held(in)) << "events take effect at the next frame start";
        frame();
        EXPECT_TRUE(s.held(in) && s.down(in) && !s.up(in));
        frame();
        EXPECT_TRUE(s.held(in) && !s.down(in) && !s.up(in));
        s.send(in, false);
        frame();
        EXPECT_TRUE(!s.held(in) && !s.down(in) && s.up(in));
        frame();
        EXPECT_TRUE(!s.held(in) && !s.down(in) && !s.up(in));
    }
}

TEST_F(InputTest, TapWithinOnePollKeepsBothEdges) {
    for (const EdgeSource& s : edgeSources()) {
        SCOPED_TRACE(s.name);
        // Three changes of one input arrive before a single frame. They are played back one per
        // frame: down in the first, up in the second, down again in the third. Merging them would
        // lose the tap, because the state before the last event equals the state after it.
        s.send(in, true);
        s.send(in, false);
        s.send(in, true);
        frame();
        EXPECT_TRUE(s.held(in) && s.down(in) && !s.up(in));
        frame();
        EXPECT_TRUE(!s.held(in) && !s.down(in) && s.up(in));
        frame();
        EXPECT_TRUE(s.held(in) && s.down(in));
        s.send(in, false);
        // The first frame delivers the release with its up edge, and the second clears that edge,
        // leaving the source neutral for the next entry's run.
        frame();
        frame();
        EXPECT_FALSE(s.held(in) || s.down(in) || s.up(in));
    }
}

TEST_F(InputTest, NamedButtonCombinesKeyMouseAndPad) {
    in.keyEvent(KeyCode::LeftControl, true);
    frame();
    EXPECT_TRUE(in.getButtonDown("Fire1"));
    // A button name can also be read as an axis, giving 1 while it is held and 0 after release.
    EXPECT_FLOAT_EQ(in.getAxis("Fire1"), 1);
    in.mouseButtonEvent(0, true);
    // Three sources now hold Fire1. The button is down while at least one of them is, so its edges
    // come only from the first press and the last release.
    in.buttonEvent("Fire1", true);
    frame();
    EXPECT_TRUE(in.getButton("Fire1"));
    EXPECT_FALSE(in.getButtonDown("Fire1")) << "already held by the key";
    in.keyEvent(KeyCode::LeftControl, false);
    in.mouseButtonEvent(0, false);
    frame();
    EXPECT_TRUE(in.getButton("Fire1")) << "the pad still holds it";
    EXPECT_FALSE(in.getButtonUp("Fire1"));
    in.buttonEvent("Fire1", false);
    frame();
    EXPECT_TRUE(in.getButtonUp("Fire1"));
    EXPECT_FLOAT_EQ(in.getAxisRaw("Fire1"), 0);

    // The other buttons are bound to their own keys and mouse buttons only.
    in.keyEvent(KeyCode::LeftAlt, true);
    in.mouseButtonEvent(2, true);
    in.keyEvent(KeyCode::Space, true);
    frame();
    EXPECT_TRUE(in.getButton("Fire2") && in.getButton("Fire3") && in.getButton("Jump"));
    EXPECT_FALSE(in.getButton("Fire1"));
}

TEST_F(InputTest, KeyboardAxisSmoothsAndSnapsOnReversal) {
    in.keyEvent(KeyCode::D, true);
    // The smoothed value climbs by 3 per second, which is 0.3 for each 0.1 s frame, and stops at
    // 1: 0.9 + 0.3 is cut to 1.0.
    const float rising[] = {0.3f, 0.6f, 0.9f, 1.0f, 1.0f};
    for (float expected : rising) {
        frame();
        EXPECT_NEAR(in.getAxis("Horizontal"), expected, 1e-5);
        EXPECT_FLOAT_EQ(in.getAxisRaw("Horizontal"), 1);
    }
    // Reversing jumps to 0 first instead of gliding back through it.
    in.keyEvent(KeyCode::D, false);
    in.keyEvent(KeyCode::A, true);
    frame();
    // The value was 1.0, so it is reset to 0 and then moves one step to -0.3; without the reset it
    // would read 0.7.
    EXPECT_NEAR(in.getAxis("Horizontal"), -0.3f, 1e-5);
    EXPECT_FLOAT_EQ(in.getAxisRaw("Horizontal"), -1);
    // This second frame with A held brings the value to -0.6, so the release below has two steps
    // of 0.3 to go: -0.3, then 0.
    frame();
    // Releasing returns toward 0 at the same rate; no snap.
    in.keyEvent(KeyCode::A, false);
    frame();
    EXPECT_NEAR(in.getAxis("Horizontal"), -0.3f, 1e-5);
    EXPECT_FLOAT_EQ(in.getAxisRaw("Horizontal"), 0);
    frame();
    EXPECT_FLOAT_EQ(in.getAxis("Horizontal"), 0);
}

TEST_F(InputTest, KeysFeedTheirAxes) {
    struct Case {
        KeyCode key;
        const char* axis;
        float raw;
    };
    const Case cases[] = {
        {KeyCode::A, "Horizontal", -1},         {KeyCode::D, "Horizontal", 1},
        {KeyCode::LeftArrow, "Horizontal", -1}, {KeyCode::RightArrow, "Horizontal", 1},
        {KeyCode::S, "Vertical", -1},           {KeyCode::W, "Vertical", 1},
        {KeyCode::DownArrow, "Vertical", -1},   {KeyCode::UpArrow, "Vertical", 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(keyName(c.key));
        in.keyEvent(c.key, true);
        frame();
        // The raw value is checked because it shows the full direction at once, while the smoothed
        // one would have moved just 0.3 after this frame.
        EXPECT_FLOAT_EQ(in.getAxisRaw(c.axis), c.raw);
        in.keyEvent(c.key, false);
        frame(1.0f); // long enough for the smoothed value to settle
        EXPECT_FLOAT_EQ(in.getAxis(c.axis), 0);
    }
    in.keyEvent(KeyCode::A, true);
    in.keyEvent(KeyCode::D, true);
    frame();
    EXPECT_FLOAT_EQ(in.getAxisRaw("Horizontal"), 0) << "opposite keys cancel";
}

TEST_F(InputTest, DeviceAxesAreHeldAndTheLargerSourceWins) {
    in.axisEvent("Horizontal", -0.4f);
    // Out of range on purpose: a trigger is limited to 0..1, so 1.7 reads as 1, and the -0.5 sent
    // later reads as 0.
    in.axisEvent("L_Trigger", 1.7f);
    in.axisEvent("Vertical2", 0.25f);
    frame();
    // A second frame without new events shows that device values persist, unlike mouse movement,
    // which lasts one frame.
    frame();
    EXPECT_FLOAT_EQ(in.getAxis("Horizontal"), -0.4f) << "held until changed, not smoothed";
    EXPECT_FLOAT_EQ(in.getAxisRaw("L_Trigger"), 1.0f) << "triggers read 0..1";
    EXPECT_FLOAT_EQ(in.getAxis("Vertical2"), 0.25f);

    in.keyEvent(KeyCode::D, true);
    frame();
    EXPECT_FLOAT_EQ(in.getAxisRaw("Horizontal"), 1) << "the key beats the stick";
    EXPECT_FLOAT_EQ(in.getAxis("Horizontal"), -0.4f) << "smoothed key value 0.3 is still smaller";
    frame();
    // The sources are compared by size without sign. The smoothed key is now 0.6 against the
    // stick's 0.4, so the result jumps from -0.4 to 0.6.
    EXPECT_NEAR(in.getAxis("Horizontal"), 0.6f, 1e-5);

    in.axisEvent("L_Trigger", -0.5f);
    frame();
    EXPECT_FLOAT_EQ(in.getAxis("L_Trigger"), 0);
}

TEST_F(InputTest, UnknownNamesReadNeutralAndWarnOnce) {
    // The capture has to exist before the first lookup, because a repeated lookup of the same name
    // does not warn again.
    LogCapture cap;
    EXPECT_FLOAT_EQ(in.getAxis("Horizonal"), 0);
    EXPECT_FLOAT_EQ(in.getAxis("Horizonal"), 0);
    EXPECT_FALSE(in.getButton("Fire4"));
    EXPECT_FALSE(in.getKey("hyper"));
    EXPECT_TRUE(cap.contains("'Horizonal'", LogLevel::Warning));
    EXPECT_TRUE(cap.contains("'Fire4'", LogLevel::Warning));
    EXPECT_TRUE(cap.contains("'hyper'", LogLevel::Warning));
    // Four lookups give three warnings, since the second read of 'Horizonal' adds none.
    EXPECT_EQ(cap.count(LogLevel::Warning), 3);
}

TEST_F(InputTest, MouseMovementAndScrollAreThisFramesOnly) {
    // This first move and frame set the starting position from which the next frame's movement is
    // measured.
    in.mouseMove({100, 100});
    frame();
    in.mouseMove({110, 105});
    in.mouseMove({130, 80});
    in.mouseScroll(0.5f);
    in.mouseScroll(0.25f);
    frame();
    EXPECT_EQ(in.mousePosition(), Vec2(130, 80));
    // Both moves add up to (30, -20) pixels from (100, 100), and the axes report a tenth of that:
    // 3 and -2. The two scroll events are summed as well, 0.5 + 0.25 = 0.75.
    EXPECT_NEAR(in.getAxis("Mouse X"), 3.0f, 1e-5);
    EXPECT_NEAR(in.getAxisRaw("Mouse Y"), -2.0f, 1e-5);
    EXPECT_FLOAT_EQ(in.getAxis("Mouse ScrollWheel"), 0.75f);
    EXPECT_FLOAT_EQ(in.mouseScrollDelta().y, 0.75f);
    // No events came in, so movement and scroll fall back to 0 instead of keeping their last
    // value.
    frame();
    EXPECT_FLOAT_EQ(in.getAxis("Mouse X"), 0);
    EXPECT_FLOAT_EQ(in.getAxis("Mouse ScrollWheel"), 0);
    EXPECT_FLOAT_EQ(in.mouseScrollDelta().y, 0);
}

TEST_F(InputTest, TouchGoesThroughItsPhases) {
    in.touchEvent(3, TouchPhase::Began, {10, 20});
    frame();
    ASSERT_EQ(in.touchCount(), 1);
    EXPECT_EQ(in.getTouch(0).fingerId, 3);
    EXPECT_EQ(in.getTouch(0).phase, TouchPhase::Began);
    EXPECT_EQ(in.getTouch(0).tapCount, 1);
    // A finger that is down without a new event reads Stationary, so a phase such as Began or
    // Moved lasts for one frame.
    frame();
    EXPECT_EQ(in.getTouch(0).phase, TouchPhase::Stationary);
    in.touchEvent(3, TouchPhase::Moved, {15, 20});
    in.touchEvent(3, TouchPhase::Moved, {18, 24});
    frame();
    EXPECT_EQ(in.getTouch(0).phase, TouchPhase::Moved);
    // Two moves in one frame are merged: the delta runs from (10, 20) at the previous frame to
    // (18, 24), skipping the point in between.
    EXPECT_EQ(in.getTouch(0).deltaPosition, Vec2(8, 4));
    EXPECT_EQ(in.getTouch(0).position, Vec2(18, 24));
    frame();
    EXPECT_EQ(in.getTouch(0).phase, TouchPhase::Stationary);
    EXPECT_EQ(in.getTouch(0).deltaPosition, Vec2(0, 0));
    in.touchEvent(3, TouchPhase::Ended, {18, 24});
    frame();
    // The ended touch is still listed for this one frame so that a game can see the Ended phase;
    // the next frame drops it.
    ASSERT_EQ(in.touchCount(), 1);
    EXPECT_EQ(in.getTouch(0).phase, TouchPhase::Ended);
    frame();
    EXPECT_EQ(in.touchCount(), 0);
}

TEST_F(InputTest, TouchTapWithinOnePollIsSeenBeganThenEnded) {
    in.touchEvent(0, TouchPhase::Began, {5, 5});
    in.touchEvent(0, TouchPhase::Ended, {5, 5});
    // Finger 1 shares the poll with finger 0's whole tap. Its Began must not be delayed by the
    // Ended that is held over for finger 0.
    in.touchEvent(1, TouchPhase::Began, {50, 5});
    frame();
    ASSERT_EQ(in.touchCount(), 2);
    EXPECT_EQ(in.getTouch(0).phase, TouchPhase::Began);
    EXPECT_EQ(in.getTouch(1).phase, TouchPhase::Began);
    frame();
    ASSERT_EQ(in.touchCount(), 2);
    EXPECT_EQ(in.getTouch(0).phase, TouchPhase::Ended);
    EXPECT_EQ(in.getTouch(1).phase, TouchPhase::Stationary);
    frame();
    ASSERT_EQ(in.touchCount(), 1);
    // getTouch takes a position in the current list, not a finger id: once finger 0 is dropped,
    // finger 1 moves from index 1 to index 0.
    EXPECT_EQ(in.getTouch(0).fingerId, 1);
}

TEST_F(InputTest, TapCountCountsQuickNearbyTapsOfOneFinger) {
    // Waits `idle` seconds, then a 0.05 s tap; begin events of back-to-back taps are 0.1 s + idle apart.
    auto tap = [&](int finger, Vec2 at, float idle) {
        frame(idle);
        in.touchEvent(finger, TouchPhase::Began, at);
        frame(0.05f);
        // The count is read in the frame that delivers Began, before the finger is lifted, and is
        // taken from the last entry of the list.
        const int count = in.getTouch(in.touchCount() - 1).tapCount;
        in.touchEvent(finger, TouchPhase::Ended, at);
        frame(0.05f);
        return count;
    };
    EXPECT_EQ(tap(0, {100, 100}, 0), 1);
    // The begins are 0.1 + 0.1 = 0.2 s apart and about 14 px away, which still counts as a repeat.
    // The next pair, at 0.25 s, does too, while 0.35 s starts over at 1.
    EXPECT_EQ(tap(0, {110, 90}, 0.1f), 2);
    EXPECT_EQ(tap(0, {100, 100}, 0.15f), 3);
    EXPECT_EQ(tap(0, {100, 100}, 0.25f), 1) << "0.35 s since the last begin";
    EXPECT_EQ(tap(0, {160, 100}, 0.1f), 1) << "60 px away";
    EXPECT_EQ(tap(1, {160, 100}, 0.1f), 1) << "another finger";
    // Finger 1 now follows its own previous tap after 0.2 s at the same place, so its count goes
    // up.
    EXPECT_EQ(tap(1, {160, 100}, 0.1f), 2);
}

TEST_F(InputTest, LeftMouseButtonCanActAsFingerZero) {
    in.mouseMove({40, 30});
    in.mouseButtonEvent(0, true);
    frame();
    EXPECT_EQ(in.touchCount(), 0) << "off by default";
    // The button is released before the option is switched on, so the press that follows is a
    // fresh one and yields a Began.
    in.mouseButtonEvent(0, false);
    frame();

    in.setMouseActsAsTouch(true);
    in.mouseButtonEvent(0, true);
    frame();
    ASSERT_EQ(in.touchCount(), 1);
    EXPECT_EQ(in.getTouch(0).fingerId, 0);
    EXPECT_EQ(in.getTouch(0).phase, TouchPhase::Began);
    EXPECT_EQ(in.getTouch(0).position, Vec2(40, 30));
    in.mouseMove({50, 30});
    frame();
    EXPECT_EQ(in.getTouch(0).phase, TouchPhase::Moved);
    EXPECT_EQ(in.getTouch(0).deltaPosition, Vec2(10, 0));
    // Pressing another button in the same frame as the release must neither add a second touch nor
    // keep finger 0 down.
    in.mouseButtonEvent(1, true); // other buttons are not fingers
    in.mouseButtonEvent(0, false);
    frame();
    EXPECT_EQ(in.touchCount(), 1);
    EXPECT_EQ(in.getTouch(0).phase, TouchPhase::Ended);
    frame();
    EXPECT_EQ(in.touchCount(), 0);
}

TEST(InputFacade, NeutralWithoutAnEngine) {
    // The test depends on no engine being current, so it stops here if one is still alive.
    ASSERT_EQ(Engine::current(), nullptr);
    EXPECT_FALSE(Input::getKey("a"));
    EXPECT_FLOAT_EQ(Input::getAxis("Horizontal"), 0);
    EXPECT_EQ(Input::touchCount(), 0);
    // Asking for a touch that does not exist gives one in the Ended phase, so a caller does not
    // take it for an active finger.
    EXPECT_EQ(Input::getTouch(0).phase, TouchPhase::Ended);
}

using InputFacadeTest = testing_support::EngineTest;

TEST_F(InputFacadeTest, ReadsTheCurrentEngine) {
    engine->input().keyEvent(KeyCode::D, true);
    // The input system is stepped directly instead of through a whole engine frame; this call is
    // what makes the queued key event visible.
    engine->input().beginFrame(0.1, 0.1f);
    EXPECT_TRUE(Input::getKeyDown("d"));
    EXPECT_FLOAT_EQ(Input::getAxisRaw("Horizontal"), 1);
}

TEST(KeyCodes, NamesAndCodesConvertBothWays) {
    // The round trip also requires distinct names: if two codes shared one, the lookup could lead
    // back to just one of them and the other would fail.
    for (int i = 1; i < kKeyCodeCount; ++i) {
        const auto key = static_cast<KeyCode>(i);
        EXPECT_EQ(keyFromName(keyName(key)), key) << keyName(key);
    }
    EXPECT_EQ(keyFromName("page up"), KeyCode::PageUp);
    EXPECT_EQ(keyFromName("[+]"), KeyCode::KeypadPlus);
    // Upper and lower case are treated alike, but the space matters: "leftctrl" below is not found
    // and gives None.
    EXPECT_EQ(keyFromName("Left Ctrl"), KeyCode::LeftControl);
    // "enter" and "return" are two different keys: the first is the one on the keypad.
    EXPECT_EQ(keyFromName("enter"), KeyCode::KeypadEnter);
    EXPECT_EQ(keyFromName("return"), KeyCode::Return);
    EXPECT_EQ(keyFromName("leftctrl"), KeyCode::None);
    EXPECT_EQ(keyFromName(""), KeyCode::None);
    EXPECT_STREQ(keyName(KeyCode::None), "");
}

// --- the input script ---

TEST(InputScript, ParsesEveryEventFormInTimeOrder) {
    // The lines are out of time order on purpose, so the parser has to sort them. The comment and
    // the blank line yield no event, which leaves ten. Names such as "left ctrl" and "Mouse
    // ScrollWheel" contain spaces, and one line ends in \r\n, which must not spoil its last
    // number.
    const char* text = "# demo\n"
                       "\n"
                       "2.0 mouse scroll -1.5\n"
                       "1.5 key left ctrl down   # fire\n"
                       "0.5 key a down\n"
                       "1.5 key left ctrl up\n"
                       "1 axis Mouse ScrollWheel 0.25\n"
                       "1 button Fire2 down\n"
                       "1 touch 2 move 10.5 20\r\n"
                       "1 mouse move 3 4\n"
                       "1 mouse right down\n"
                       "1 mouse 2 up\n";
    std::string error;
    auto script = ScriptedInput::parse(text, error);
    ASSERT_TRUE(script) << error;
    const auto& ev = script->events();
    ASSERT_EQ(ev.size(), 10u);
    using K = ScriptedInput::Kind;
    EXPECT_EQ(ev[0].kind, K::Key);
    EXPECT_EQ(ev[0].key, KeyCode::A);
    EXPECT_EQ(ev[1].kind, K::Axis);
    EXPECT_EQ(ev[1].name, "Mouse ScrollWheel");
    EXPECT_FLOAT_EQ(ev[1].value, 0.25f);
    EXPECT_EQ(ev[2].kind, K::Button);
    EXPECT_EQ(ev[2].name, "Fire2");
    EXPECT_EQ(ev[3].kind, K::Touch);
    EXPECT_EQ(ev[3].index, 2);
    EXPECT_EQ(ev[3].phase, TouchPhase::Moved);
    EXPECT_EQ(ev[3].position, Vec2(10.5f, 20));
    EXPECT_EQ(ev[4].kind, K::MouseMove);
    EXPECT_EQ(ev[5].kind, K::MouseButton);
    // The word "right" becomes button 1, while the line "mouse 2 up" gives its button as a number.
    EXPECT_EQ(ev[5].index, 1);
    EXPECT_TRUE(ev[5].down);
    EXPECT_EQ(ev[6].index, 2);
    EXPECT_FALSE(ev[6].down);
    EXPECT_EQ(ev[7].key, KeyCode::LeftControl);
    EXPECT_TRUE(ev[7].down) << "equal times keep the written order";
    EXPECT_FALSE(ev[8].down);
    EXPECT_EQ(ev[9].kind, K::MouseScroll);
    EXPECT_FLOAT_EQ(ev[9].value, -1.5f);
    EXPECT_EQ(ev[9].line, 3);
}

TEST(InputScript, MalformedLinesNameTheirLine) {
    struct Case {
        const char* line;
        const char* problem;
    };
    // Each problem is a piece of the expected message, so some entries give only its beginning.
    // The last row fits easily into a float and is still refused, so positions have a tighter
    // limit than the type's own.
    const Case cases[] = {
        {"0.5 key foo down", "unknown key 'foo'"},
        {"0.5 key left control down", "unknown key 'left control'"},
        {"x key a down", "bad time 'x'"},
        {"-1 key a down", "bad time '-1'"},
        {"nan key a down", "bad time"},
        {"1", "expected an event"},
        {"1 jump", "unknown event 'jump'"},
        {"1 key a", "expected 'T key NAME down|up'"},
        {"1 key a pressed", "expected down or up"},
        {"1 button Fire9 down", "unknown button 'Fire9'"},
        {"1 button Horizontal down", "'Horizontal' is an axis"},
        {"1 axis Sideways 1", "unknown axis 'Sideways'"},
        {"1 axis Fire1 1", "'Fire1' is a button"},
        {"1 axis Horizontal fast", "bad axis value 'fast'"},
        {"1 axis Horizontal inf", "bad axis value"},
        {"1 axis Horizontal 1x", "bad axis value '1x'"},
        {"1 touch 0 press 1 2", "unknown touch phase 'press'"},
        {"1 touch a down 1 2", "bad finger 'a'"},
        {"1 touch 1.5 down 1 2", "bad finger"},
        {"1 touch 0 down 1", "expected 'T touch FINGER"},
        {"1 touch 0 down 1 y", "bad position 'y'"},
        {"1 mouse", "expected move, scroll or a button"},
        {"1 mouse move 1", "expected 'T mouse move X Y'"},
        {"1 mouse wheel 3", "unknown mouse button 'wheel'"},
        {"1 mouse left press", "expected down or up"},
        {"1 mouse 3 down", "unknown mouse button '3'"},
        {"1 mouse scroll lots", "bad scroll delta 'lots'"},
        // Finite as doubles, but out of range for the floats that hold them and their differences.
        {"1 axis Horizontal 1e39", "bad axis value '1e39'"},
        {"1 touch 0 down 1e39 2", "bad position '1e39'"},
        {"1 mouse move 0 -1e300", "bad position '-1e300'"},
        {"1 mouse scroll 4e38", "bad scroll delta '4e38'"},
        {"1 mouse move 1000001 0", "bad position '1000001'"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        // The bad line is placed third, indented and followed by a note, between valid lines. This
        // checks that the line number counts the header and that one bad line makes the whole
        // parse fail.
        const std::string text =
            std::string("# header\n0 key a down\n  ") + c.line + "  # note\n9 key a up\n";
        std::string error;
        EXPECT_FALSE(ScriptedInput::parse(text, error));
        EXPECT_NE(error.find("input script line 3: "), std::string::npos) << error;
        EXPECT_NE(error.find(c.problem), std::string::npos) << error;
        // The quoted line comes without its leading spaces but with its trailing note, as it was
        // written in the script.
        EXPECT_NE(error.find(std::string("'") + c.line + "  # note'"), std::string::npos) << error;
    }
}

TEST(InputScript, DeliversEventsAtTheFirstFrameAtOrAfterTheirTime) {
    std::string error;
    auto script = ScriptedInput::parse("1.4 key space down\n"
                                       "2.1 key space up\n"
                                       "0 axis Vertical 0.5\n"
                                       "2.8 touch 0 down 5 5\n",
                                       error);
    ASSERT_TRUE(script) << error;
    InputSystem in;
    // The parsed script is moved into the backend that the input system now holds, so script must
    // not be used after this; the test reaches it through in.backend().
    in.setBackend(std::make_unique<ScriptedInput>(std::move(*script)));
    // 0.7f is a little under 0.7, so frame starts fall just short of the written times.
    const float dt = 0.7f;
    double now = 0;
    auto frame = [&] {
        // The time is passed before it is advanced, so the first frame starts at exactly 0 and
        // delivers the event written for time 0.
        in.beginFrame(now, dt);
        now += dt;
    };
    frame(); // 0
    EXPECT_FLOAT_EQ(in.getAxisRaw("Vertical"), 0.5f);
    frame(); // 0.7
    EXPECT_FALSE(in.getKey(KeyCode::Space));
    // Two steps of 0.7f add up to about 1.39999998, slightly less than the 1.4 in the script. A
    // strict comparison would deliver the key one frame late, so a small tolerance is needed.
    frame(); // 1.4
    EXPECT_TRUE(in.getKeyDown(KeyCode::Space));
    frame(); // 2.1
    EXPECT_TRUE(in.getKeyUp(KeyCode::Space));
    EXPECT_FLOAT_EQ(in.getAxisRaw("Vertical"), 0.5f) << "axis values are held";
    // The cast is valid because the backend set above is a ScriptedInput. One event, the touch at
    // 2.8, is still waiting.
    EXPECT_EQ(static_cast<ScriptedInput*>(in.backend())->remaining(), 1u);
    frame(); // 2.8
    EXPECT_EQ(in.touchCount(), 1);
    EXPECT_EQ(static_cast<ScriptedInput*>(in.backend())->remaining(), 0u);
}

TEST(InputScript, OnlyRegularFilesOfBoundedSizeAreRead) {
    // The process id in the name keeps test processes running at the same time out of each other's
    // directory; mkdir has to create it anew, or the test stops.
    const std::string dir = ::testing::TempDir() + "input_script_files_" + std::to_string(::getpid());
    ASSERT_EQ(::mkdir(dir.c_str(), 0700), 0);
    const std::string fifo = dir + "/pipe", big = dir + "/big.txt";
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    std::FILE* f = std::fopen(big.c_str(), "w");
    ASSERT_TRUE(f);
    // Sets the size to one byte over the limit without writing any content, so the test needs no
    // 16 MiB buffer.
    ASSERT_EQ(::ftruncate(::fileno(f), ScriptedInput::kMaxFileSize + 1), 0);
    std::fclose(f);
    const std::pair<std::string, std::string> cases[] = {
        {"/dev/zero", "is not a regular file"}, // would grow without end
        {fifo, "is not a regular file"},        // would block without a writer
        {dir, "is not a regular file"},
        {big, "is larger than 16 MiB"},
    };
    for (const auto& [path, problem] : cases) {
        std::string error;
        EXPECT_FALSE(ScriptedInput::fromFile(path, error));
        // The whole message is compared here, not just a part, so its wording and the quotes
        // around the path are fixed.
        EXPECT_EQ(error, "input script '" + path + "' " + problem);
    }
    // The files have to go first, because rmdir removes only an empty directory.
    std::remove(fifo.c_str());
    std::remove(big.c_str());
    ::rmdir(dir.c_str());
}

TEST(InputScript, FileErrorsNameTheFile) {
    std::string error;
    EXPECT_FALSE(ScriptedInput::fromFile("/nonexistent/demo.input", error));
    EXPECT_NE(error.find("'/nonexistent/demo.input'"), std::string::npos) << error;

    const std::string path = ::testing::TempDir() + "input_script_test.txt";
    std::FILE* f = std::fopen(path.c_str(), "w");
    ASSERT_TRUE(f);
    std::fputs("0 key a down\n1 key b sideways\n", f);
    std::fclose(f);
    EXPECT_FALSE(ScriptedInput::fromFile(path, error));
    // An error inside the file puts the path in front of the parser's own message, so both the
    // file and the line can be found from it.
    EXPECT_NE(error.find(path + ": input script line 2: "), std::string::npos) << error;
    std::remove(path.c_str());
}
