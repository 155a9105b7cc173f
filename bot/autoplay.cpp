#include "bot/autoplay.hpp"
#include "bot/screen_controls.hpp"
#include "content/menu_screens.hpp"
#include "core/menu_links.hpp"
#include "core/scene_names.hpp"
#include "mission/level_outcome.hpp"
#include "mission/player_energy.hpp"
#include "mission/target_manager.hpp"
#include "platform/core/engine.hpp"
#include "platform/core/log.hpp"
#include "platform/core/scenes.hpp"
#include "platform/ui/ui_lookup.hpp"
#include <cmath>
#include <cstdio>
#include <iostream>
#include <sstream>

using namespace eng;

namespace bot {

namespace names = content::menu_names;

namespace {

constexpr const char* kAdvertRoot = "Ads";
constexpr const char* kAdvertScreen = "Full screen";
constexpr const char* kAdvertButton = "Button";
constexpr const char* kReplayButton = "Replay_Button";
constexpr const char* kNextButton = "Next_Button";
constexpr double kMenuPatience = 60;     // unscaled seconds the menus may take to offer the level's button
constexpr double kLastScreenPause = 2.5; // unscaled seconds the last completion screen is shown
constexpr double kCoveredPatience = 2;   // unscaled seconds a covered button is waited for
constexpr double kTapSpacing = 0.5;      // unscaled seconds between taps on screens and adverts
constexpr double kResultPatience = 30;   // unscaled seconds a result screen may take to offer its button
constexpr double kStatePeriod = 2;       // game seconds between state lines in the debug log

std::string seconds(double s) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%.1f s", s);
    return buf;
}

} // namespace

Autoplay::Autoplay(Engine& engine, AutoplaySettings settings, std::unique_ptr<InputBackend> inner)
    : engine_(engine), settings_(std::move(settings)), inner_(std::move(inner)) {}

Autoplay& Autoplay::install(Engine& engine, AutoplaySettings settings) {
    auto bot = std::make_unique<Autoplay>(engine, std::move(settings), engine.input().takeBackend());
    Autoplay& ref = *bot;
    engine.input().setBackend(std::move(bot));
    return ref;
}

bool Autoplay::succeeded() const {
    return finished_ && allCompleted_;
}

void Autoplay::say(const std::string& line) const {
    if (settings_.say)
        settings_.say(line);
    else
        std::cout << line << std::endl;
}

std::string Autoplay::levelTag() const {
    return "level " + std::to_string(level_) + ": ";
}

std::string Autoplay::clock() const {
    return seconds(levelClock_);
}

void Autoplay::poll(InputSystem& input, double time) {
    if (inner_) inner_->poll(input, time);
    hand_.beginFrame(input);
    if (!finished_) act(time);
}

bool Autoplay::inPlayScene() const {
    return engine_.scenes().activeName() == scene_names::kPlayScene;
}

void Autoplay::act(double time) {
    const double gameTime = engine_.clock().time;
    if (stage_ == Stage::Playing || stage_ == Stage::Result)
        levelClock_ += std::max(0.0, gameTime - lastGameTime_);
    lastGameTime_ = gameTime;

    switch (stage_) {
    case Stage::Start:
        // Started in the gameplay scene itself: its level first, and on from there; a level outside the
        // bot's range would be played and counted under another number.
        if (inPlayScene()) {
            const int running = GuiManagers_Links::Level;
            if (running >= settings_.firstLevel && running <= settings_.lastLevel) return startLevel(running);
            say("autoplay: PlayScene runs level " + std::to_string(running) + ", outside the levels " +
                std::to_string(settings_.firstLevel) + " to " + std::to_string(settings_.lastLevel) +
                " to play");
            return finish(false);
        }
        startLevel(settings_.firstLevel);
        return;
    case Stage::Menus:
        menus(time);
        return;
    case Stage::Playing:
        if (levelClock_ > settings_.levelTimeLimit) {
            say(levelTag() + "not finished within " + seconds(settings_.levelTimeLimit) + " of game time");
            hand_.liftAll();
            return finish(false);
        }
        if (closeAdvert()) return;  // the one over the loading may still stand when the scene starts
        if (!inPlayScene()) return; // the load is still to come
        play();
        return;
    case Stage::Result:
        // The screen counts as shown from when no advertisement covers it.
        if (closeAdvert()) {
            resultAt_ = -1;
            return;
        }
        if (resultAt_ < 0) resultAt_ = time;
        if (time - lastTapAt_ < kTapSpacing) return;
        if (current_.completed) {
            goOn(time);
        } else if (tapNamed(kReplayButton, time)) {
            awaitScene();
        }
        if (stage_ == Stage::Result && time - resultAt_ > kResultPatience) {
            say(levelTag() + "the result screen offers no way on");
            finish(false);
        }
        return;
    case Stage::Done:
        return;
    }
}

void Autoplay::startLevel(int level) {
    level_ = level;
    current_ = LevelResult{level, false, 0, 0, 0};
    levelClock_ = 0;
    stateShownAt_ = -1e9;
    battle_.reset();
    menusSince_ = -1;
    stage_ = Stage::Menus;
    const int goal = mission::levelGoal(level);
    say(levelTag() + "the goal is " + std::to_string(goal) + (goal == 1 ? " car" : " cars"));
}

bool Autoplay::tapNamed(const std::string& name, double time) {
    std::string why;
    const std::optional<Vec2> at = uiTapPoint(engine_, name, why);
    if (!at) return false;
    say(levelTag() + "tapping " + name);
    hand_.tap(*at);
    lastTapAt_ = time;
    return true;
}

void Autoplay::menus(double time) {
    if (menusSince_ < 0) menusSince_ = time;
    if (time - menusSince_ > kMenuPatience) {
        say(levelTag() + "the menus did not lead to the level within " + seconds(kMenuPatience) + " (in " +
            engine_.scenes().activeName() + ")");
        return finish(false);
    }
    if (closeAdvert()) return;
    if (inPlayScene()) {
        // The scene of the level before stays until the menu's load; a new tank is the level's scene.
        const std::optional<PlayerTank> tank = findPlayerTank(engine_);
        if (!tank || tank->root == sceneTank_.get()) return;
        if (GuiManagers_Links::Level != level_) {
            say(levelTag() + "PlayScene runs level " + std::to_string(GuiManagers_Links::Level) +
                " instead; it would be counted under the wrong number");
            return finish(false);
        }
        return awaitScene();
    }
    if (engine_.scenes().activeName() != scene_names::kMainMenuFinal) return; // start-up, loading
    if (time - lastTapAt_ < kTapSpacing) return;

    // The level grid: the level's button, else the page that holds it, else PLAY to open the grid.
    const std::string wanted = names::kLevelPrefix + std::to_string(level_);
    int shownHigh = 0;
    bool wantedShown = false, wantedOpen = false;
    const std::string prefix = names::kLevelPrefix;
    for (const VisibleButton& b : uiVisibleButtons(engine_)) {
        if (b.name == wanted) wantedShown = true, wantedOpen = b.interactable;
        if (b.name.rfind(prefix, 0) != 0) continue;
        const int n = std::atoi(b.name.c_str() + prefix.size());
        if (n <= 0) continue;
        shownHigh = std::max(shownHigh, n);
    }
    if (wantedShown && !wantedOpen) {
        say(levelTag() + "locked in the level grid; the levels before it must be completed first");
        return finish(false);
    }
    if (wantedShown) {
        if (tapNamed(wanted, time)) return;
        // Something lies over the button (an advertisement that came late): back to the main panel, and
        // PLAY opens the grid again.
        std::string why;
        uiTapPoint(engine_, wanted, why);
        if (coveredSince_ < 0) coveredSince_ = time;
        if (time - coveredSince_ < kCoveredPatience) return;
        say(levelTag() + wanted + " cannot be tapped (" + why + ")");
        coveredSince_ = -1;
        tapNamed(names::kBack, time);
        return;
    }
    if (shownHigh > 0) {
        tapNamed(level_ > shownHigh ? names::kNextPage : names::kPreviousPage, time);
        return;
    }
    tapNamed(names::kPlay, time);
}

void Autoplay::awaitScene() {
    stage_ = Stage::Playing;
    awaitingScene_ = true;
}

void Autoplay::play() {
    const std::optional<PlayerTank> tank = findPlayerTank(engine_);
    if (!tank) return;
    if (tank->root != sceneTank_.get()) {
        // A new scene: the level (again) from its start; game seconds count from the first.
        if (current_.attempts == 0) levelClock_ = 0;
        battle_.reset();
        sceneTank_ = tank->root;
        awaitingScene_ = false;
        ++current_.attempts;
    }
    if (awaitingScene_) return; // the old scene until the load
    battle_.step(engine_, *tank, hand_, engine_.clock().time);
    for (const std::string& note : battle_.takeNotes())
        say(levelTag() + note + " at " + clock());
    if (levelClock_ - stateShownAt_ >= kStatePeriod && !battle_.state().empty()) {
        stateShownAt_ = levelClock_;
        Log::debug("Autoplay " + levelTag() + clock() + ": " + battle_.state());
    }
    for (int car : battle_.takeDestroyed())
        say(levelTag() + "car " + std::to_string(car) + " destroyed (" +
            std::to_string(static_cast<int>(std::lround(TargetManager::NoOfTargetsKilled))) + "/" +
            std::to_string(mission::levelGoal(level_)) + ") at " + clock());

    const GameManager* outcome = GameManager::gm.get();
    if (!outcome || !outcome->resultScreenShown) return;
    hand_.liftAll();
    current_.shots += battle_.shotsFired();
    resultAt_ = -1;
    stage_ = Stage::Result;
    if (outcome->completionBegun)
        onCompleted();
    else
        onFailed();
}

void Autoplay::onCompleted() {
    current_.completed = true;
    current_.gameSeconds = levelClock_;
    std::string energy;
    if (const MyImageProgressBar* bar = engine_.findComponent<MyImageProgressBar>())
        energy = ", energy " + std::to_string(static_cast<int>(std::lround(bar->Percentage))) + "%";
    say(levelTag() + "completed in " + clock() + " of game time, " + std::to_string(current_.shots) +
        " shots" + energy);
    results_.push_back(current_);
}

void Autoplay::onFailed() {
    say(levelTag() + "failed at " + clock() + "; replaying");
}

void Autoplay::goOn(double time) {
    // The last completion screen stays a moment for whoever watches.
    if (level_ >= settings_.lastLevel) {
        if (time - resultAt_ >= kLastScreenPause) finish(true);
        return;
    }
    // NEXT leads back to the level grid.
    if (tapNamed(kNextButton, time)) startLevel(level_ + 1);
}

bool Autoplay::closeAdvert() {
    for (const auto& root : engine_.roots()) {
        if (root->name() != kAdvertRoot || !root->activeInHierarchy()) continue;
        Node* screen = root->find(kAdvertScreen);
        if (!screen || !screen->activeInHierarchy()) return false;
        const double now = engine_.clock().unscaledTime;
        if (auto button = findButtonUnder(engine_, kAdvertRoot, kAdvertButton);
            button && now - lastTapAt_ > kTapSpacing) {
            say(levelTag() + "closing the advertisement");
            hand_.tap(button->center());
            lastTapAt_ = now;
        }
        return true; // the advert covers the screen until it goes
    }
    return false;
}

void Autoplay::finish(bool completedAll) {
    if (!completedAll && !current_.completed && current_.level > 0) results_.push_back(current_);
    allCompleted_ = completedAll;
    finished_ = true;
    stage_ = Stage::Done;
    say(summary());
}

std::string Autoplay::summary() const {
    std::ostringstream out;
    int done = 0;
    for (const LevelResult& r : results_)
        done += r.completed;
    out << "autoplay: " << done << " of " << (settings_.lastLevel - settings_.firstLevel + 1)
        << " levels completed";
    for (const LevelResult& r : results_)
        out << "; level " << r.level << " " << (r.completed ? seconds(r.gameSeconds) : "not completed");
    return out.str();
}

} // namespace bot
