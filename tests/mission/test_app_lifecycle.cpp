// The app sent to the background during a mission, driven by the input script as a headless run plays it.
#include "platform/audio/audio_system.hpp"
#include "platform/core/application.hpp"
#include "platform/input/input_script.hpp"
#include "tests/mission/mission_fixture.hpp"
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <sstream>

using namespace eng;
using mission_test::MissionScene;

namespace {

std::string fileText(const std::string& path) {
    std::ifstream in(path);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

struct AppLifecycle : MissionScene {
    // The script's events start at the next frame, from the clock's current unscaled time.
    void play(const std::string& script) {
        std::string error;
        auto parsed = ScriptedInput::parse(script, error);
        ASSERT_TRUE(parsed) << error;
        engine->input().setBackend(std::make_unique<ScriptedInput>(std::move(*parsed)));
    }
    AudioSystem& audio() const { return *engine->subsystem<AudioSystem>(); }
};

} // namespace

TEST_F(AppLifecycle, BackgroundPausesSavesAndForegroundLeavesThePauseToThePlayer) {
    start(3);
    const std::string store = engine->config().prefsPath;
    Prefs::setInt("leftright", 1); // something waiting to be written, as a running game has
    const std::string before = fileText(store);
    play("0.1 app background\n0.4 app foreground\n");
    AudioSource& siren = *mission::soundOf(pause().SirenSound);

    engine->runSeconds(0.2f);
    EXPECT_TRUE(Application::suspended());
    EXPECT_EQ(Time::timeScale(), 0);
    EXPECT_TRUE(pausedShown());
    EXPECT_TRUE(pause().IsPause);
    EXPECT_EQ(siren.volume, 0);
    EXPECT_TRUE(audio().suspended());
    const std::string after = fileText(store);
    EXPECT_NE(after, before) << "the store is written on the way out";
    EXPECT_NE(after.find("\"leftright\""), std::string::npos) << after;

    engine->runSeconds(0.5f);
    EXPECT_FALSE(Application::suspended());
    EXPECT_FALSE(audio().suspended()) << "sound comes back by itself";
    EXPECT_EQ(Time::timeScale(), 0) << "the game does not";
    EXPECT_TRUE(pausedShown());
    engine->runFrames(30);
    EXPECT_EQ(ads->count("ShowMarletCorvi"), 0) << "no interstitial greets the player on return";

    // The player resumes from the pause screen, and the next pause of their own shows its interstitial.
    pause().OnResumePressed();
    engine->frame();
    EXPECT_EQ(Time::timeScale(), 1);
    EXPECT_FALSE(pausedShown());
    pressBack();
    engine->runFrames(20);
    EXPECT_EQ(ads->count("ShowMarletCorvi"), 1);
}

TEST_F(AppLifecycle, APauseOrAResultScreenAlreadyShownIsLeftAsItIs) {
    start(1);
    OnEscapePause& menu = pause();
    pressBack(); // the player's own pause, with its interstitial on the way
    engine->runFrames(20);
    const int adsBefore = ads->count("ShowMarletCorvi");
    play("0 app background\n0 app foreground\n");
    engine->runFrames(3);
    EXPECT_TRUE(pausedShown());
    EXPECT_EQ(ads->count("ShowMarletCorvi"), adsBefore);
    pressBack();
    EXPECT_FALSE(pausedShown()) << "one press of the back key still resumes";

    destroyCars(1);
    for (int i = 0; i < 400 && !completedShown(); ++i)
        engine->frame();
    ASSERT_TRUE(completedShown());
    engine->setAppSuspended(true);
    EXPECT_FALSE(menu.IsPause);
    EXPECT_FALSE(shown(menu.PauseCanvas)) << "no pause screen over the completion screen";
    EXPECT_TRUE(completedShown());
}
