#include "bot/autoplay.hpp"
#include "bot/screen_controls.hpp"
#include "core/menu_links.hpp"
#include "core/scene_names.hpp"
#include "mission/level_outcome.hpp"
#include "mission/player_energy.hpp"
#include "mission/target_manager.hpp"
#include "platform/core/engine.hpp"
#include "platform/core/scenes.hpp"
#include <cmath>
#include <cstdio>
#include <iostream>
#include <sstream>

using namespace eng;

namespace bot {

namespace {

constexpr const char* kAdvertRoot = "Ads";
constexpr const char* kAdvertScreen = "Full screen";
constexpr const char* kAdvertButton = "Button";
constexpr const char* kReplayButton = "Replay_Button";
constexpr double kTapSpacing = 0.5;    // unscaled seconds between taps on screens and adverts
constexpr double kResultPatience = 30; // unscaled seconds a result screen may take to offer its button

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
    if (stage_ != Stage::Start) levelClock_ += std::max(0.0, gameTime - lastGameTime_);
    lastGameTime_ = gameTime;

    switch (stage_) {
    case Stage::Start:
        startLevel(settings_.firstLevel);
        return;
    case Stage::Playing:
        if (levelClock_ > settings_.levelTimeLimit) {
            say(levelTag() + "not finished within " + seconds(settings_.levelTimeLimit) + " of game time");
            hand_.liftAll();
            return finish(false);
        }
        if (!inPlayScene()) return; // the load is still to come
        play();
        return;
    case Stage::Result:
        if (closeAdvert()) return;
        if (resultAt_ < 0) resultAt_ = time;
        if (time - lastTapAt_ < kTapSpacing) return;
        if (current_.completed) {
            goOn();
        } else if (auto replay = findButton(engine_, kReplayButton)) {
            say(levelTag() + "tapping REPLAY");
            hand_.tap(replay->center());
            lastTapAt_ = time;
            awaitScene();
        }
        if (time - resultAt_ > kResultPatience) {
            say(levelTag() + "the result screen offers no way on");
            finish(false);
        }
        return;
    case Stage::Menus:
    case Stage::Done:
        return;
    }
}

void Autoplay::startLevel(int level) {
    level_ = level;
    current_ = LevelResult{level, false, 0, 0, 0};
    levelClock_ = 0;
    battle_.reset();
    // Until the game has its menus, the level starts as the level selection would start it.
    GuiManagers_Links::Level = level;
    engine_.scenes().load(scene_names::kPlayScene);
    say(levelTag() + "starting; the goal is " + std::to_string(mission::levelGoal(level)) +
        " destroyed cars");
    awaitScene();
}

void Autoplay::awaitScene() {
    stage_ = Stage::Playing;
    awaitingScene_ = true;
}

void Autoplay::play() {
    const std::optional<PlayerTank> tank = findPlayerTank(engine_);
    if (!tank) return;
    if (tank->root != sceneTank_.get()) {
        // A new scene: the level (again) from its start.
        battle_.reset();
        sceneTank_ = tank->root;
        awaitingScene_ = false;
        ++current_.attempts;
    }
    if (awaitingScene_) return; // the old scene until the load
    battle_.step(engine_, hand_, engine_.clock().time);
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

void Autoplay::goOn() {
    if (level_ >= settings_.lastLevel) return finish(true);
    startLevel(level_ + 1);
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
    if (!completedAll && !current_.completed) results_.push_back(current_);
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
