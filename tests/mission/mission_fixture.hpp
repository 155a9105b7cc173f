// The mission's test scene on a headless engine, with an ad manager that writes down what it is asked.
#pragma once
#include "content/game_setup.hpp"
#include "content/scenes.hpp"
#include "core/game_links.hpp"
#include "mission/level_outcome.hpp"
#include "mission/pause_menu.hpp"
#include "mission/player_energy.hpp"
#include "mission/scene_sound.hpp"
#include "mission/target_manager.hpp"
#include "platform/core/class_wide_state.hpp"
#include "platform/core/prefs.hpp"
#include "platform/core/scenes.hpp"
#include "platform/input/input.hpp"
#include "tests/test_support.hpp"
#include <string>
#include <vector>

namespace mission_test {

// Records every operation; the interstitial and the rewarded video count as shown.
class RecordingAds : public eng::ComponentOf<RecordingAds>, public AdsManagerOperations {
public:
    std::vector<std::string> calls;
    int count(const std::string& op) const {
        int n = 0;
        for (const auto& c : calls)
            n += c == op;
        return n;
    }
    void ShowMarletCorvi() override { calls.push_back("ShowMarletCorvi"); }
    void ShowRewardBasedVideo() override { calls.push_back("ShowRewardBasedVideo"); }
    void showBannerTopLeft() override { calls.push_back("showBannerTopLeft"); }
    void showBannerTopRight() override { calls.push_back("showBannerTopRight"); }
    void showBannerTopCenter() override { calls.push_back("showBannerTopCenter"); }
    void showBannerBottomLeft() override { calls.push_back("showBannerBottomLeft"); }
    void showBannerBottomRight() override { calls.push_back("showBannerBottomRight"); }
    void showBannerBottomCenter() override { calls.push_back("showBannerBottomCenter"); }
    void showBannerMediums() override { calls.push_back("showBannerMediums"); }
    void hideBannertopLeft() override { calls.push_back("hideBannertopLeft"); }
    void hideBannertopRight() override { calls.push_back("hideBannertopRight"); }
    void hideBannertopCentre() override { calls.push_back("hideBannertopCentre"); }
    void hideBannerbottomLeft() override { calls.push_back("hideBannerbottomLeft"); }
    void hideBannerbottomRight() override { calls.push_back("hideBannerbottomRight"); }
    void hideBannerbottomCentre() override { calls.push_back("hideBannerbottomCentre"); }
    void hideBannerMedium() override { calls.push_back("hideBannerMedium"); }
};

struct MissionScene : testing_support::EngineTest {
    RecordingAds* ads = nullptr;

    // The test scene at the given level, after its first frame.
    void start(int level) {
        content::installSubsystems(*engine, {});
        content::registerScenes(*engine);
        eng::Node* adsNode = make("Ads");
        adsNode->setPersistent(true);
        ads = adsNode->addComponent<RecordingAds>();
        GuiManagers_Links::Level = level;
        ASSERT_TRUE(engine->scenes().loadNow(*engine, engine->scenes().indexOf("Mission_Test")));
        engine->frame();
        ASSERT_TRUE(GameManager::gm);
    }

    GameManager& gm() const { return *GameManager::gm; }
    OnEscapePause& pause() const { return *engine->findComponents<OnEscapePause>().at(0); }
    // On the energy bar's node, which the completion hides.
    MyImageProgressBar& energy() const { return *gm().ProgressImage->getComponent<MyImageProgressBar>(); }
    bool shown(const eng::Ref<eng::Node>& n) const { return n && n->activeInHierarchy(); }
    bool completedShown() const { return shown(gm().MessionCompletedCanvas1); }
    bool failedShown() const { return shown(gm().MessionFailedCanvas1); }
    bool pausedShown() const { return shown(pause().PauseCanvas); }

    void destroyCars(int n) {
        for (int i = 0; i < n; ++i)
            TargetManager::IncreamentTarget();
    }
    // Down in one frame, up in the next.
    void pressBack() {
        engine->input().keyEvent(eng::KeyCode::Escape, true);
        engine->frame();
        engine->input().keyEvent(eng::KeyCode::Escape, false);
        engine->frame();
    }
    // A police hit waits in the store; the bar takes it in the next frame.
    void policeHit() {
        eng::Prefs::setInt("EnergyLoss", 10);
        engine->frame();
    }
};

} // namespace mission_test
