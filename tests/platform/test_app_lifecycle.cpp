// The engine's lifecycle signal: what the scene, the subsystems, the sound and the store hear of it, and
// the platform events and script lines that raise it.
#include "platform/audio/audio_system.hpp"
#include "platform/core/application.hpp"
#include "platform/core/class_builder.hpp"
#include "platform/core/prefs.hpp"
#include "platform/input/input.hpp"
#include "platform/input/input_script.hpp"
#include "platform/input/sdl_input.hpp"
#include "tests/test_support.hpp"
#include <SDL.h>
#include <filesystem>
#include <gtest/gtest.h>
#include <vector>

using namespace eng;
using testing_support::EngineTest;

namespace {

// Records every value the message brings, in order, so a test can tell a missed signal from a
// repeated one. The method is connected to the message through describe().
struct Listener : ComponentOf<Listener> {
    std::vector<bool> heard;
    static void describe(ClassBuilder<Listener>& c) {
        c.message<&Listener::AppSuspended>(kAppSuspendedMessage);
    }
    void AppSuspended(bool suspended) { heard.push_back(suspended); }
};

// The engine owns the hook, but the vector behind calls stays with the test, which can read it
// without holding on to the hook.
struct LifecycleHook : Subsystem {
    std::vector<bool>* calls;
    explicit LifecycleHook(std::vector<bool>* c) : calls(c) {}
    void appSuspended(bool s) override { calls->push_back(s); }
};

} // namespace

TEST_F(EngineTest, SuspendTellsTheSceneAndTheSubsystemsOnceAndSavesTheStore) {
    std::vector<bool> hooked;
    engine->addSubsystem(std::make_unique<LifecycleHook>(&hooked));
    Node* root = make("Root");
    // The listener sits two levels below the root, so a message sent to root nodes alone would
    // miss it.
    auto* deep = make("Child", make("Middle", root))->addComponent<Listener>();
    auto* inactive = make("Off")->addComponent<Listener>();
    inactive->node().setActive(false);
    Prefs::setInt("k", 7);

    engine->setAppSuspended(true);
    engine->setAppSuspended(true); // no change, no news
    EXPECT_TRUE(std::filesystem::exists(engine->config().prefsPath));
    // A second store opened on the same file can know the value only if suspending wrote it to
    // disk. Asking Prefs would answer from the running store.
    EXPECT_EQ(PrefStore(engine->config().prefsPath).getInt("k"), 7);
    engine->setAppSuspended(false);

    EXPECT_EQ(deep->heard, (std::vector<bool>{true, false})) << "a broadcast reaches below the roots";
    EXPECT_TRUE(inactive->heard.empty());
    EXPECT_EQ(hooked, (std::vector<bool>{true, false}));
    EXPECT_FALSE(Application::suspended());
}

TEST_F(EngineTest, SuspendHoldsSoundWithoutUndoingTheGamesOwnPause) {
    // The engine takes ownership below. The raw pointer is kept for the checks and is valid as
    // long as the engine lives.
    auto* audio = new AudioSystem(false);
    engine->addSubsystem(std::unique_ptr<Subsystem>(audio));
    engine->runFrames(2);
    audio->setPaused(true); // a pause screen's
    engine->setAppSuspended(true);
    // Pause and suspension are two separate flags, and the clock advances only while both are off.
    // From here on the suspension ends first and the clock still stands, then the pause is lifted
    // and it runs.
    const double clock = audio->clock();
    engine->runFrames(10);
    EXPECT_DOUBLE_EQ(audio->clock(), clock) << "the audio clock stands";
    engine->setAppSuspended(false);
    EXPECT_TRUE(audio->paused()) << "coming back does not lift the game's pause";
    engine->runFrames(10);
    EXPECT_DOUBLE_EQ(audio->clock(), clock);
    audio->setPaused(false);
    engine->runFrames(10);
    EXPECT_GT(audio->clock(), clock);

    engine->setAppSuspended(true);
    // Suspending must not borrow the game's flag: paused() stays false while suspended() turns
    // true.
    EXPECT_FALSE(audio->paused());
    EXPECT_TRUE(audio->suspended());
    engine->setAppSuspended(false);
    EXPECT_FALSE(audio->suspended());
}

TEST_F(EngineTest, ScriptLinesForTheAppParseAndPlay) {
    std::string error;
    auto script = ScriptedInput::parse("0.05 app background\n0.2 app foreground # back\n", error);
    ASSERT_TRUE(script) << error;
    engine->input().setBackend(std::make_unique<ScriptedInput>(std::move(*script)));
    // Script times are seconds. At 60 frames a second, 5 frames reach about 0.08, past the 0.05 of
    // the first line, and 15 frames reach 0.25, past the 0.2 of the second.
    engine->runFrames(5);
    EXPECT_TRUE(engine->appSuspended());
    engine->runFrames(10);
    EXPECT_FALSE(engine->appSuspended());

    // A missing word, an unknown word and a surplus word must all be refused with the same
    // message, which names the form the line should have.
    for (const char* bad : {"1 app", "1 app away", "1 app background now"}) {
        EXPECT_FALSE(ScriptedInput::parse(bad, error)) << bad;
        EXPECT_NE(error.find("expected 'T app background|foreground'"), std::string::npos) << error;
    }
}

TEST_F(EngineTest, SdlWindowAndAppEventsSuspendAndResume) {
    SdlInput sdl(SdlInput::Options{false, false});
    struct Case {
        uint32_t type;
        uint8_t windowEvent;
        bool suspended;
    };
    // The expected state flips with every row, starting from an engine that isn't suspended. An
    // event that was ignored would leave the previous state and fail its own row.
    const Case cases[] = {
        {SDL_WINDOWEVENT, SDL_WINDOWEVENT_FOCUS_LOST, true},
        {SDL_WINDOWEVENT, SDL_WINDOWEVENT_FOCUS_GAINED, false},
        {SDL_WINDOWEVENT, SDL_WINDOWEVENT_MINIMIZED, true},
        {SDL_APP_WILLENTERFOREGROUND, 0, false},
        {SDL_APP_WILLENTERBACKGROUND, 0, true},
        {SDL_APP_DIDENTERFOREGROUND, 0, false},
        {SDL_APP_DIDENTERBACKGROUND, 0, true},
    };
    for (const Case& c : cases) {
        SDL_Event e{};
        e.type = c.type;
        // SDL_Event is a union, but this field lies behind the type, so writing it for the app
        // events too, with 0, leaves their type intact.
        e.window.event = c.windowEvent;
        sdl.handleEvent(engine->input(), e);
        EXPECT_EQ(engine->appSuspended(), c.suspended) << c.type << " " << int(c.windowEvent);
    }
}

TEST(SdlKeys, APhonesBackKeyIsEscape) {
    EXPECT_EQ(keyFromSdlScancode(SDL_SCANCODE_AC_BACK), KeyCode::Escape);
    EXPECT_EQ(keyFromSdlScancode(SDL_SCANCODE_ESCAPE), KeyCode::Escape);
}
