// Autoplay: the bot plays the game level after level through the touch screen. It sits in front of the
// input backend (the window's or none) and adds its own fingers' events at each frame start, the way a
// touch screen does; it reads the scene to decide and never writes game state.
//
// In each level it plays the battle (bot/battle.hpp); on the completion screen it goes on to the next
// level, through the main menu's level selection when the game has its menus, else by starting
// "PlayScene" at that level as the level selection would; on the failure screen it taps REPLAY. A level
// that takes longer than the time limit of game time ends the run as failed.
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
    enum class Stage { Start, Playing, Result, Menus, Done };

    void act(double time);
    void startLevel(int level);
    void awaitScene(); // a load was asked for: play on once its scene runs
    void play();
    void onCompleted();
    void onFailed();
    void goOn();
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
    double levelClock_ = 0; // game seconds since the level's scene started
    double lastGameTime_ = 0;
    eng::Ref<eng::Node> sceneTank_; // the tank of the scene last played in, to notice a new one
    bool awaitingScene_ = false;
    double resultAt_ = -1; // unscaled time the result screen was first seen
    double lastTapAt_ = -1e9;
    bool finished_ = false;
    bool allCompleted_ = false;
};

} // namespace bot
