// Autoplay: the bot plays the game level after level through the touch screen. It sits in front of the
// input backend (the window's or none) and adds its own fingers' events at each frame start, the way a
// touch screen does; it reads the scene to decide and never writes game state.
//
// From wherever the run starts (scene #0, the start-up screen) it waits for the main menu, taps PLAY and
// the level's button in the level grid (turning its pages), closes the advertisement that covers the
// loading and plays the battle in PlayScene (bot/battle.hpp). On the completion screen it taps NEXT, which
// leads back to the level grid, for the next level; on the failure screen it taps REPLAY. A level that
// takes longer than the time limit of game time, a locked level or menus that lead nowhere end the run
// as failed. A run started in PlayScene itself plays that scene's level first.
#pragma once
#include "bot/battle.hpp"
#include "bot/touch_hand.hpp"
#include "platform/input/input.hpp"
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace bot {

struct AutoplaySettings {
    int firstLevel = 1;
    int lastLevel = 1;
    float levelTimeLimit = 600; // seconds of game time per level
    // Where the bot's lines go ("level 2: car 3 destroyed (1/2) at 14.2 s").
    std::function<void(const std::string&)> say;
};

struct LevelResult {
    int level = 0;
    bool completed = false;
    double gameSeconds = 0; // from the level's start to its result screen
    int attempts = 0;
    int shots = 0;
};

class Autoplay : public eng::InputBackend {
public:
    Autoplay(eng::Engine& engine, AutoplaySettings settings, std::unique_ptr<eng::InputBackend> inner);
    // Puts an Autoplay in front of the engine's input backend and returns it (owned by the input system).
    static Autoplay& install(eng::Engine& engine, AutoplaySettings settings);

    void poll(eng::InputSystem& input, double time) override;

    bool finished() const { return finished_; }
    bool succeeded() const;
    const std::vector<LevelResult>& results() const { return results_; }
    // One line: the levels, each one's game seconds, and the outcome.
    std::string summary() const;

private:
    enum class Stage { Start, Menus, Playing, Result, Done };

    void act(double time);
    void startLevel(int level);
    void menus(double time);
    bool tapNamed(const std::string& name, double time); // false when it is not there to tap
    void awaitScene();                                   // a load was asked for: play on once its scene runs
    void play();
    void onCompleted();
    void onFailed();
    void goOn(double time);
    bool closeAdvert();
    bool inPlayScene() const;
    void say(const std::string& line) const;
    std::string levelTag() const;
    std::string clock() const;
    void finish(bool completedAll);

    eng::Engine& engine_;
    AutoplaySettings settings_;
    std::unique_ptr<eng::InputBackend> inner_;
    TouchHand hand_;
    Battle battle_;

    Stage stage_ = Stage::Start;
    int level_ = 0;
    LevelResult current_;
    std::vector<LevelResult> results_;
    double levelClock_ = 0; // game seconds since the level's PlayScene first started
    double lastGameTime_ = 0;
    double stateShownAt_ = -1e9;
    eng::Ref<eng::Node> sceneTank_; // the tank of the scene last played in, to notice a new one
    bool awaitingScene_ = false;
    double resultAt_ = -1;     // unscaled time the result screen was first seen
    double menusSince_ = -1;   // unscaled time the bot began to look for the level's button
    double coveredSince_ = -1; // unscaled time the level's button was first seen covered
    double lastTapAt_ = -1e9;
    bool finished_ = false;
    bool allCompleted_ = false;
};

} // namespace bot
