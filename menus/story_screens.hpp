// The screens between the menus and play. TypeWriter types the level's target and the story letter by
// letter, then loads the gameplay scene (skip jumps to the loading); sccc only shows a loading overlay;
// LoadingBarManager fills the start-up bar in 10 seconds and then loads scene #1.
#pragma once
#include "platform/audio/audio_clip.hpp"
#include "platform/core/reflection.hpp"
#include "platform/core/routine.hpp"
#include "platform/ui/ui_image.hpp"
#include "platform/ui/ui_text.hpp"
#include <string>

namespace story {
// The story: a blank, a title line, a line feed, one paragraph of five sentences, a line feed and a call
// to start, followed by a blank. 316 characters.
extern const char* const kText;
} // namespace story

class TypeWriter : public eng::ComponentOf<TypeWriter> {
public:
    float letterPause = 0.2f;       // game seconds between letters
    eng::AudioClip::Ptr typeSound1; // played for every letter when set (scene)
    eng::Ref<eng::UiText> textComp; // the text being typed (scene)
    eng::Ref<eng::Node> loadingbgg; // the loading overlay (scene)
    std::string message;            // run time: the text to type
    bool oneb = false;              // run time: skip has been pressed

    static constexpr float kAfterTyping = 1;  // game seconds between the last letter and the loading
    static constexpr int kLoadingFrames = 51; // loading shown -> the gameplay scene starts loading

    static void describe(eng::ClassBuilder<TypeWriter>& c);
    void onStart() override;
    void skipbtnn();

private:
    eng::Routine TypeText();
    eng::Routine Loading();
    void Begin_Loading();
    bool loadingBegun_ = false; // the gameplay scene is loaded once, by the end or by skip
};

class sccc : public eng::ComponentOf<sccc> {
public:
    bool oneb = false;
    eng::Ref<eng::Node> loadingbgg;

    static constexpr int kWaitFrames = 251;
    static constexpr int kSkipFrames = 51;

    static void describe(eng::ClassBuilder<sccc>& c);
    void onStart() override;
    void skipbtnn();
};

class LoadingBarManager : public eng::ComponentOf<LoadingBarManager> {
public:
    eng::Ref<eng::UiImage> LoadingBarImage; // filled 0..1 (scene)

    static constexpr float kFillPerSecond = 0.1f;
    static constexpr float kShowAddDelay = 1; // game seconds

    static void describe(eng::ClassBuilder<LoadingBarManager>& c);
    void onStart() override;
    void onUpdate() override;
    void show_add();
};
