// The preference keys that join the scenes: each writer stores its key with the key's type and value, and
// each reader acts on the key stored with that type, and not without it.
#include "ads/ads_manager.hpp"
#include "content/menu_art.hpp"
#include "controls/turret_turning.hpp"
#include "core/tank_names.hpp"
#include "enemies/police_shots.hpp"
#include "menus/car_selection.hpp"
#include "menus/gui_managers.hpp"
#include "menus/menu_common.hpp"
#include "mission/level_outcome.hpp"
#include "mission/player_energy.hpp"
#include "mission/result_screens.hpp"
#include "mission/target_manager.hpp"
#include "platform/audio/audio_listener.hpp"
#include "platform/audio/audio_source.hpp"
#include "platform/physics/collider.hpp"
#include "platform/render/mesh_renderer.hpp"
#include "platform/ui/ui_image.hpp"
#include "platform/ui/ui_text.hpp"
#include "tests/menus/menus_fixture.hpp"
#include <climits>
#include <functional>

using namespace eng;
using menus_test::GameRun;
namespace names = content::menu_names;

namespace {

// The type a key is stored with.
std::string storedAs(const char* key) {
    // Each getter is asked with a fallback that no row stores, so any other answer shows that the
    // key holds that type. A missing key is caught first, since it would fall through to "other".
    if (!Prefs::hasKey(key)) return "absent";
    if (Prefs::getInt(key, INT_MIN) != INT_MIN) return "int";
    if (Prefs::getString(key, "\x01") != "\x01") return "text";
    if (Prefs::getFloat(key, -1e30f) != -1e30f) return "float";
    return "other";
}

// A missing node or one without text gives "", so the rows that compare it with a real text fail
// instead of crashing.
std::string textOf(const GameRun& run, const char* node) {
    Node* n = run.node(node);
    auto* t = n ? n->getComponent<UiText>() : nullptr;
    return t ? t->text : "";
}

// The skin on a showpiece's hull, by its place among the tank skins (-1: none of them).
int skinOn(Node* hull) {
    auto* r = hull ? hull->getComponent<MeshRenderer>() : nullptr;
    if (!r || !r->sharedMaterial()) return -1;
    const auto& skins = content::menu_art::tankSkins();
    for (size_t i = 0; i < skins.size(); ++i)
        if (skins[i] == r->sharedMaterial()->mainTexture) return static_cast<int>(i);
    return -1;
}

// Takes the first showpiece that is active up to its root and passes over hidden ones; a null
// result makes skinOn return -1.
Node* shownHull(const Engine& e) {
    for (auto* c : e.findComponents<changetexture>())
        if (c->node().activeInHierarchy()) return &c->node();
    return nullptr;
}

} // namespace

struct KeyWrite {
    const char* key;
    const char* type; // "int" or "text"
    const char* writer;
    std::function<void()> write;
    // Compared only when text is null.
    int value;
    const char* text = nullptr;
};

TEST_F(GameRun, EachWriterStoresItsKeyWithItsTypeAndValue) {
    // These factories return closures that run later, in the loop, after the row's restart;
    // arguments are captured by value because the factory's own copies are gone by then.
    auto completeLevel = [this](int level) {
        return [this, level] {
            GuiManagers::Level = level;
            open("PlayScene");
            GameManager::gm->LevelCompletedScene1();
        };
    };
    // The reward pays out; `key` is waited for (it follows some frames later).
    auto rewarded = [this](const char* key = nullptr) {
        // Without a key it returns right after the reward, so what is checked then was stored at
        // once; with one it runs up to 60 frames until the key appears.
        return [this, key] {
            open("MainMenuFinal");
            GuiManagers::Level = 6;
            AdsManager::Instance()->HandleRewardBasedVideoRewarded({});
            for (int i = 0; key && i < 60 && !Prefs::hasKey(key); ++i)
                engine->frame();
        };
    };
    auto menuStartWith = [this](const char* key) {
        return [this, key] {
            // Starts from 10, so a stored 0 can only be the menu's own write.
            Prefs::setInt(key, 10);
            open("MainMenuFinal");
        };
    };
    auto taps = [this](std::string scene, std::vector<std::string> buttons) {
        return [this, scene, buttons] {
            open(scene);
            for (const std::string& b : buttons)
                tap(b);
        };
    };
    auto turret = [this](const char* order) {
        return [this, order] {
            // 9 is a value that no order stores (1, -1 and 0 are the ones expected), so the 0 of
            // "stop" is seen as a real write.
            Prefs::setInt("leftright", 9);
            make("Turret_Buttons")->addComponent<touchbtn>()->node().send(MessageId(order));
        };
    };
    // Each row starts from empty preferences, so the values are those of a single act: level 3
    // completed stores 3, and one completion scores kScorePerLevel.
    const KeyWrite writes[] = {
        {"levels0", "int", "level completion", completeLevel(3), 3},
        {"Completedscore", "int", "level completion", completeLevel(3), GameManager::kScorePerLevel},
        {"levels0", "int", "rewarded skip", rewarded(), 6},
        {"GetReward", "text", "rewarded video", rewarded(), 0, "true"},
        {"completedBack", "int", "rewarded skip", rewarded("completedBack"), 10},
        {"completedBack", "int", "Next",
         [this] {
             GuiManagers::Level = 1;
             open("PlayScene");
             // The completion screen waits hidden until the level is won.
             OnLevelCompletdScene1* screen = nullptr;
             // Walks the roots with the flag that includes inactive nodes, and keeps the first
             // match.
             for (const auto& r : engine->roots())
                 if (!screen) screen = r->getComponentInChildren<OnLevelCompletdScene1>(true);
             ASSERT_NE(screen, nullptr);
             screen->OnNextPressed();
         },
         10},
        {"completedBack", "int", "main menu start", menuStartWith("completedBack"), 0},
        {"chechstatus", "int", "main menu start", menuStartWith("chechstatus"), 0},
        {"carselectednow", "int", "main menu start", menuStartWith("carselectednow"), 0},
        {"completNext", "int", "ad set-up", taps("MainMenuFinal", {}), 20},
        {"Sound", "int", "SoundOn", taps("MainMenuFinal", {names::kSoundOn}), 2},
        {"Sound", "int", "SoundOff", taps("MainMenuFinal", {names::kSoundOn, names::kSoundOff}), 3},
        {"volume", "int", "ToogleSoundOff", taps("MainMenuFinal", {names::kEffectsOn}), 1},
        {"volume", "int", "ToogleSoundOn", taps("MainMenuFinal", {names::kEffectsOn, names::kEffectsOff}), 0},
        {"music", "int", "ToogleMusicOff", taps("MainMenuFinal", {names::kMusicOn}), 1},
        {"music", "int", "ToogleMusicOn", taps("MainMenuFinal", {names::kMusicOn, names::kMusicOff}), 0},
        {"car", "int", "tank selection, blue", taps("CarSelection", {names::kSelect}), 2},
        {"car", "int", "tank selection, white", taps("CarSelection", {names::kColourNext, names::kSelect}),
         3},
        {"EnergyLoss", "int", "police shot",
         [this] {
             // Calls the trigger by hand with a collider on a node tagged as the player, so no
             // physics step is needed.
             Node* tank = make("Tank");
             tank->setTag(std::string(tank::kTagPlayer));
             auto* body = tank->addComponent<BoxCollider>();
             make("Police_Shot")->addComponent<policebulletFire>()->onTriggerEnter(*body);
         },
         10},
        {"EnergyLoss", "int", "energy bar",
         [this] {
             GuiManagers::Level = 1;
             open("PlayScene");
             // Stored only once the bar is running; one frame later it has taken the loss in and
             // put the key back to 0.
             Prefs::setInt("EnergyLoss", 10);
             engine->frame();
         },
         0},
        {"Level2", "int", "TargetManagerScene2",
         [this] {
             open("Mission_2");
             // Puts the static count straight at the goal; the next frame has to notice it and
             // store 2.
             TargetManager::NoOfTargetsKilled = TargetManagerScene2::kGoal;
             engine->frame();
         },
         2},
        {"leftright", "int", "turret button left", turret("pointleft"), 1},
        {"leftright", "int", "turret button right", turret("pointright"), -1},
        {"leftright", "int", "turret button stop", turret("stop"), 0},
        {"updown", "int", "swipe",
         [this] {
             // 9 again marks the write. The finger moves from x 640 to 700 at the same height, and
             // such a sideways swipe must leave updown at 0. Each touch phase gets its own frame.
             Prefs::setInt("updown", 9);
             make("Swipe")->addComponent<SmoothMoveSwipe>();
             engine->input().touchEvent(0, TouchPhase::Began, {640, 400});
             engine->frame();
             engine->input().touchEvent(0, TouchPhase::Moved, {700, 400});
             engine->frame();
             engine->input().touchEvent(0, TouchPhase::Ended, {700, 400});
             engine->frame();
         },
         0},
    };
    for (const KeyWrite& w : writes) {
        SCOPED_TRACE(std::string(w.key) + " by " + w.writer);
        // Cleared before the restart, so the new run starts from an empty store.
        Prefs::deleteAll();
        restart(); // a program of its own: nothing of the row before goes on
        w.write();
        EXPECT_EQ(storedAs(w.key), w.type);
        if (w.text)
            EXPECT_EQ(Prefs::getString(w.key), w.text);
        else
            EXPECT_EQ(Prefs::getInt(w.key), w.value);
    }
    // The reward is written to the disk at once.
    Prefs::deleteAll();
    // Saves the emptied store first, so that an older GetReward cannot be left in the file.
    engine->prefs().save();
    rewarded()();
    // No frame has run since the reward. A second PrefStore on the same path reads the file, not
    // the running engine's memory, which shows that the reward itself saved.
    EXPECT_EQ(PrefStore(engine->prefs().path()).getString("GetReward"), "true");
}

struct KeyRead {
    const char* key;
    const char* reader;
    int value;
    std::function<void()> run;
    // Has to hold with the key stored and not without it, so a condition true by default would
    // fail the absent run.
    std::function<bool()> acted;
};

TEST_F(GameRun, EachReaderActsOnItsKeyStoredAsAnInteger) {
    // Level 1 is set first so that PlayScene does not take the level left by an earlier test or
    // row.
    auto opens = [this](const char* scene) {
        return [this, scene] {
            GuiManagers::Level = 1;
            open(scene);
        };
    };
    // Progress numbers open one more than they hold: levels0 = 3 opens level 4, levels = 3 opens 4
    // but not 5, and levels4 = 9 gives 10 once carselectednow picks tank 4, whose number ends the
    // key.
    const KeyRead reads[] = {
        {"levels0", "main menu start", 3, opens("MainMenuFinal"), [this] { return interactable(level(4)); }},
        {"completedBack", "main menu start", 10, opens("MainMenuFinal"),
         [this] { return shown("Level_Panel"); }},
        {"Sound", "main menu", 2, opens("MainMenuFinal"), [] { return AudioListener::paused(); }},
        {"Sound", "tank selection", 2, opens("CarSelection"), [] { return AudioListener::paused(); }},
        {"volume", "settings panel", 1, opens("MainMenuFinal"), [this] { return shown(names::kEffectsOff); }},
        {"volume", "gameplay switch", 1, opens("PlayScene"),
         [this] { return node("Police_Siren")->getComponent<AudioSource>()->volume == 0; }},
        {"music", "settings panel", 1, opens("MainMenuFinal"),
         [this] { return node("Sound_Settings")->getComponent<AudioSource>()->volume == 0; }},
        {"music", "music follower", 1, opens(names::kStartUp),
         [this] { return node("Menu_Music")->getComponent<AudioSource>()->volume == 0; }},
        {"EnergyLoss", "energy bar", 10, opens("PlayScene"),
         [this] { return engine->findComponent<MyImageProgressBar>()->fill() < 1; }},
        {"Completedscore", "ACHI", 35, opens("Levels"),
         [this] { return textOf(*this, "SCORE_Value") == "35"; }},
        {"totalCash", "totalCash", 250, opens("Levels"),
         [this] { return textOf(*this, "Cash_Value") == "CASH :250"; }},
        {"carselectednow", "skin switcher in Levels", 7, opens("Levels"),
         [this] { return skinOn(shownHull(*engine)) == 7; }},
        {"carselected", "skin switcher in CarSelection", 7, opens("CarSelection"),
         [this] { return skinOn(shownHull(*engine)) == 7; }},
        {"levels4", "progress of the tank picked", 9, [] { Prefs::setInt("carselectednow", 4); },
         [] { return GuiManagers::unlockedThrough() == 10; }},
        {"Level1", "three-level menu", 11, opens(names::kMissions),
         [this] { return interactable("Mission_2"); }},
        {"Level2", "three-level menu", 2, opens(names::kMissions),
         [this] { return interactable("Mission_3"); }},
        {"levels", "second level selection", 3, opens("Levelselection"),
         [this] { return interactable(level(4)) && !interactable(level(5)); }},
        {"car", "the player's tank", 4, opens("PlayScene"),
         [this] {
             return node("Player_Tank")
                        ->find("MainBody")
                        ->getComponent<MeshRenderer>()
                        ->sharedMaterial()
                        ->color == menus::tankColour(4);
         }},
        {"leftright", "turret turner", 1,
         [this] {
             // Noted before the turner starts, because its start stores 0 and hasKey would then be
             // true in both runs.
             const bool ordered = Prefs::hasKey("leftright");
             make("Turret")->addComponent<turretRotate>()->speed = 10;
             engine->frame(); // the turner sets the order to 0 when it starts: give it again
             if (ordered) Prefs::setInt("leftright", 1);
             // Without an order the key stays 0 and the turret must not turn past 1 degree; with 1
             // this one frame must take it beyond that.
             engine->frame();
         },
         [this] { return node("Turret")->localEulerAngles().y > 1; }},
    };
    for (const KeyRead& r : reads) {
        // The absent run comes first and must show no reaction.
        for (const bool stored : {false, true}) {
            SCOPED_TRACE(std::string(r.key) + (stored ? " = " + std::to_string(r.value) : " absent") +
                         " for the " + r.reader);
            Prefs::deleteAll();
            restart();
            // The pause is global, and the two "Sound" rows read it, so a mute from the run before
            // must not linger.
            AudioListener::setPause(false);
            // Stored after the restart and before run(), so the key is in place when the scene
            // starts.
            if (stored) Prefs::setInt(r.key, r.value);
            r.run();
            EXPECT_EQ(r.acted(), stored);
        }
    }
    // Leaves the global pause off for the tests that follow.
    AudioListener::setPause(false);
}
