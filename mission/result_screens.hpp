// The buttons of the result screens: each handler loads the scene that comes next. The completion screen of
// the gameplay scene also offers a skip by rewarded video. Every handler is reachable as a named message of
// its own name, so a button can be bound to it.
#pragma once
#include "platform/audio/audio_source.hpp"
#include "platform/core/reflection.hpp"

// What every result screen keeps: its own sound source, taken on the first frame.
class ResultScreen : public eng::Component {
public:
    eng::Ref<eng::AudioSource> audio;
    void onStart() override;

protected:
    ResultScreen() = default;
    ResultScreen(const ResultScreen&) = default;
};

class OnLevelCompletdScene1 : public eng::ComponentOf<OnLevelCompletdScene1, ResultScreen> {
public:
    static void describe(eng::ClassBuilder<OnLevelCompletdScene1>& c);
    void OnNextPressed();   // back to the menu, which opens on the level selection
    void OnMenuPressed();   // the main menu
    void OnReplayPressed(); // the same level again
    void skiplvl();         // a rewarded video; its reward passes the level
};

class OnLevelCompletdScene2 : public eng::ComponentOf<OnLevelCompletdScene2, ResultScreen> {
public:
    static void describe(eng::ClassBuilder<OnLevelCompletdScene2>& c);
    void OnNextPressed();
    void OnMenuPressed();
};

class OnLevelCompletdScene3 : public eng::ComponentOf<OnLevelCompletdScene3, ResultScreen> {
public:
    static void describe(eng::ClassBuilder<OnLevelCompletdScene3>& c);
    void OnNextPressed();
    void OnMenuPressed();
};

class LevelFailedScene1 : public eng::ComponentOf<LevelFailedScene1, ResultScreen> {
public:
    static void describe(eng::ClassBuilder<LevelFailedScene1>& c);
    void OnMenuPressed();
    void ReplayPressed();
};

class LevelFailedScene2 : public eng::ComponentOf<LevelFailedScene2, ResultScreen> {
public:
    static void describe(eng::ClassBuilder<LevelFailedScene2>& c);
    void OnMenuPress();
    void OnReplayPress();
};

class LevelFailedScene3 : public eng::ComponentOf<LevelFailedScene3, ResultScreen> {
public:
    static void describe(eng::ClassBuilder<LevelFailedScene3>& c);
    void MenuPressed();
    void ReplayPressed();
};
