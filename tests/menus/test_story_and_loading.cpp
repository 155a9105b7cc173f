// The screens between the menus and play: the story typed letter by letter in game time and loaded after 51
// frames, once, whether it ends or is skipped; the second story screen that loads nothing; the start-up
// bar that fills at a tenth per game second and then loads scene #1.
#include "audio/game_clips.hpp"
#include "core/scene_names.hpp"
#include "menus/gui_managers.hpp"
#include "menus/story_screens.hpp"
#include "platform/audio/audio_source.hpp"
#include "platform/ui/ui_image.hpp"
#include "tests/menus/menus_fixture.hpp"

using namespace eng;
using menus_test::GameRun;

namespace {

constexpr float kDt = 1.0f / 60;
constexpr int kStoryLoadingFrames = 51; // the loading shown -> PlayScene begins to load
constexpr float kStoryWait = 1;         // game seconds after the last letter's pause

// Visits of the named scene from the `from`-th visit on.
int visitsOf(const Engine& e, const std::string& name, size_t from) {
    int n = 0;
    const auto& visits = e.scenes().visits();
    for (size_t i = from; i < visits.size(); ++i)
        n += visits[i].name == name;
    return n;
}

// The frame the named scene was last built in (-1: never).
long long builtAt(const Engine& e, const std::string& name) {
    long long at = -1;
    for (const SceneVisit& v : e.scenes().visits())
        if (v.name == name) at = v.frame;
    return at;
}

// A background load takes a quarter of a second after it begins: the scene runs 14 to 17 frames later.
void expectLoadBegan(long long began, long long built, const char* what) {
    EXPECT_GE(built - began, 14) << what;
    EXPECT_LE(built - began, 17) << what;
}

} // namespace

struct StoryCase {
    const char* what;
    int level;
    float letterPause; // 0: as the scene has it
    float timeScale;
    float skipAfterTyping; // game seconds after the last letter; -1: no skip
    float skipAt;          // game seconds after the first letter; -1: no skip
};

TEST_F(GameRun, TheStoryTypesTheTargetThenTheStoryInGameTimeAndLoadsPlaySceneOnceSkippedOrNot) {
    const StoryCase cases[] = {
        {"typed to the end", 7, 0, 1, -1, -1},
        {"skipped at the first letter", 1, 0, 1, -1, 0},
        {"skipped at half speed", 2010, 0, 0.5f, -1, 2.0f},
        {"skipped while it waits after the last letter", 12, 0.01f, 1, 0.7f, -1},
    };
    for (const StoryCase& c : cases) {
        SCOPED_TRACE(c.what);
        GuiManagers::Level = c.level;
        ASSERT_TRUE(engine->scenes().loadNow(*engine, engine->scenes().indexOf(scene_names::kStory)));
        Time::setTimeScale(c.timeScale);
        auto* writer = engine->findComponent<TypeWriter>();
        ASSERT_TRUE(writer && writer->textComp && writer->loadingbgg);
        if (c.letterPause > 0) writer->letterPause = c.letterPause;
        const float pause = writer->letterPause;
        const Ref<UiText> text = writer->textComp;
        const Ref<Node> overlay = writer->loadingbgg;
        const Ref<AudioSource> voice(writer->getComponent<AudioSource>());
        writer->typeSound1 = game_clips::menuMusic(); // a tick that lasts, to be counted

        const long long start = engine->clock().frameCount;
        const size_t visitsBefore = engine->scenes().visits().size();
        std::vector<long long> letters; // the frame each letter appeared in
        long long shownAt = -1, skippedAt = -1;
        std::string expected;
        for (int i = 0; i < 90 * 60 && scene() == scene_names::kStory; ++i) {
            const float since = static_cast<float>(engine->clock().frameCount - start) * kDt * c.timeScale;
            const bool typed = !expected.empty() && text->text.size() == expected.size();
            const float sinceLast =
                typed ? static_cast<float>(engine->clock().frameCount - letters.back()) * kDt * c.timeScale
                      : -1;
            if (skippedAt < 0 && ((c.skipAt >= 0 && i > 0 && since >= c.skipAt) ||
                                  (c.skipAfterTyping >= 0 && sinceLast >= c.skipAfterTyping))) {
                writer->skipbtnn();
                writer->skipbtnn(); // a second press loads nothing more
                skippedAt = engine->clock().frameCount;
                EXPECT_TRUE(overlay->activeSelf()) << "the overlay shows at once";
                EXPECT_TRUE(writer->oneb);
            }
            engine->frame();
            if (expected.empty()) expected = writer->message;
            if (!text) break;
            while (letters.size() < text->text.size())
                letters.push_back(engine->clock().frameCount);
            if (shownAt < 0 && overlay && overlay->activeSelf()) shownAt = engine->clock().frameCount;
            if (voice && letters.size() <= 20) {
                EXPECT_EQ(voice->oneShotCount(), static_cast<int>(letters.size())) << "a tick per letter";
            }
        }
        ASSERT_EQ(scene(), "PlayScene");
        EXPECT_EQ(expected, "Target : " + std::to_string(c.level) + story::kText);
        EXPECT_EQ(std::string(story::kText).size(), 316u);
        ASSERT_FALSE(letters.empty());
        EXPECT_EQ(letters.front(), start + 1) << "the first letter comes with the first frame";
        // One letter per pause of game time, the frame that reaches it.
        for (size_t i = 1; i < letters.size(); ++i) {
            const float gap = static_cast<float>(letters[i] - letters[i - 1]) * kDt * c.timeScale;
            ASSERT_GE(gap, pause - 1e-4f) << "letter " << i;
            ASSERT_LT(gap, pause + kDt * c.timeScale + 1e-4f) << "letter " << i;
        }
        if (skippedAt < 0) {
            EXPECT_EQ(letters.size(), expected.size()) << "typed to the last letter";
            EXPECT_EQ(pause, 0.2f) << "the scene types at the default pace";
            const float typing = static_cast<float>(letters.back() - start) * kDt;
            EXPECT_GT(typing, 60) << "a little over a minute";
            EXPECT_LT(typing, 75) << "a little over a minute";
            // The last letter's pause, one second, then the overlay and 51 frames.
            const float wait = static_cast<float>(shownAt - letters.back()) * kDt * c.timeScale;
            EXPECT_GE(wait, pause + kStoryWait - 1e-4f);
            EXPECT_LT(wait, pause + kStoryWait + 2 * kDt);
            expectLoadBegan(shownAt + kStoryLoadingFrames, builtAt(*engine, "PlayScene"), "at the end");
        } else {
            EXPECT_EQ(shownAt, skippedAt + 1) << "shown by the skip itself";
            EXPECT_LE(letters.back(), skippedAt) << "no letter after the skip";
            // Frames, at any time scale.
            expectLoadBegan(skippedAt + kStoryLoadingFrames, builtAt(*engine, "PlayScene"), "skipped");
        }
        for (int i = 0; i < 60; ++i)
            engine->frame();
        EXPECT_EQ(visitsOf(*engine, "PlayScene", visitsBefore), 1) << "loaded once";
        Time::setTimeScale(1);
    }
}

TEST_F(GameRun, AStoryWithoutATickStillTypes) {
    GuiManagers::Level = 3;
    ASSERT_TRUE(engine->scenes().loadNow(*engine, engine->scenes().indexOf(scene_names::kStory)));
    auto* writer = engine->findComponent<TypeWriter>();
    writer->typeSound1 = nullptr;
    engine->runSeconds(2.1f);
    EXPECT_EQ(writer->textComp->text, "Target : 3 ") << "a letter each 0.2 s from the first frame";
    EXPECT_EQ(writer->getComponent<AudioSource>()->oneShotCount(), 0);
}

TEST_F(GameRun, TheSecondStoryScreenShowsItsOverlayOnSkipAndLoadsNothing) {
    Node* overlay = make("Overlay");
    overlay->setActive(false);
    Node* screen = make("Second_Story");
    auto* second = screen->addComponent<sccc>();
    second->loadingbgg = overlay;
    second->oneb = true;
    engine->frame();
    EXPECT_FALSE(second->oneb) << "cleared on its first frame";
    EXPECT_FALSE(overlay->activeSelf());
    second->skipbtnn();
    EXPECT_TRUE(second->oneb);
    EXPECT_TRUE(overlay->activeSelf());
    for (int i = 0; i < sccc::kWaitFrames + 60; ++i)
        engine->frame();
    EXPECT_TRUE(engine->scenes().visits().empty()) << "neither routine loads a scene";
}

struct BarCase {
    float startFill;
    float timeScale;
    float seconds; // real seconds until scene #1 (frame time x frames)
};

TEST_F(GameRun, TheStartUpBarFillsATenthPerGameSecondThenLoadsSceneOneOnTheNextFrame) {
    const BarCase cases[] = {{0.5f, 1, 5}, {0.9f, 1, 1}, {0.5f, 0.5f, 10}, {1, 1, 0}};
    for (const BarCase& c : cases) {
        SCOPED_TRACE("fill " + std::to_string(c.startFill) + " at time scale " + std::to_string(c.timeScale));
        ASSERT_TRUE(engine->scenes().loadNow(*engine, scene_names::kStartUpIndex));
        Time::setTimeScale(c.timeScale);
        auto* manager = engine->findComponent<LoadingBarManager>();
        ASSERT_TRUE(manager && manager->LoadingBarImage);
        const Ref<UiImage> bar = manager->LoadingBarImage;
        bar->setFillAmount(c.startFill);
        const long long start = engine->clock().frameCount;
        const int before = static_cast<int>(engine->scenes().visits().size());
        float last = c.startFill;
        while (static_cast<int>(engine->scenes().visits().size()) == before &&
               engine->clock().frameCount - start < 20 * 60) {
            engine->frame();
            if (!bar) break;
            EXPECT_LE(bar->fillAmount(), 1.0f);
            EXPECT_GE(bar->fillAmount(), last) << "the bar never goes back";
            last = bar->fillAmount();
        }
        EXPECT_EQ(engine->scenes().activeIndex(), scene_names::kAfterStartUpIndex);
        // Full after (1 - start) / 0.1 game seconds; scene #1 is built at the start of the frame after.
        const long long frames = engine->scenes().visits().back().frame - start;
        EXPECT_NEAR(static_cast<float>(frames), c.seconds * 60 + 1, 2);
    }
}

TEST_F(GameRun, TheStartUpScreenCallsForItsAdvertOneGameSecondIn) {
    ASSERT_TRUE(engine->scenes().loadNow(*engine, scene_names::kStartUpIndex));
    engine->runSeconds(0.9f);
    EXPECT_FALSE(log->contains("Ads Function call"));
    engine->runSeconds(0.2f);
    EXPECT_TRUE(log->contains("Ads Function call"));
}
