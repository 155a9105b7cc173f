// The ad placements over the simulated network: set-up once per run, the banner layouts of the menu and
// of play, interstitials at pauses, the rewarded skip and the failure paths, driven by the network's modes.
#include "ads/ad_initialize.hpp"
#include "ads/ad_placements.hpp"
#include "ads/ads_manager.hpp"
#include "ads/hideallbanners.hpp"
#include "ads/more_and_share_click.hpp"
#include "ads/store_pages.hpp"
#include "core/menu_links.hpp"
#include "platform/ads/ad_network.hpp"
#include "platform/core/application.hpp"
#include "platform/core/class_wide_state.hpp"
#include "platform/core/prefs.hpp"
#include "platform/core/scenes.hpp"
#include "tests/test_support.hpp"
#include <fstream>
#include <functional>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>
#include <set>

using namespace eng;
using testing_support::EngineTest;

namespace {

// What the main menu does with the advertisements on its first frame.
class MenuStart : public ComponentOf<MenuStart> {
public:
    void onStart() override {
        // 10 is the mark left by a passed level. It is cleared before use, so the next entry to
        // the menu opens on the plain menu again.
        const bool back = Prefs::getInt("completedBack") == 10;
        if (back) Prefs::setInt("completedBack", 0);
        AdPlacements::mainMenuStart(back);
    }
};

// The pause controller's part in the advertisements: one interstitial for the first pause after each
// resume.
class PauseControl : public ComponentOf<PauseControl> {
public:
    // True while the next pause may ask for an advert. pause() clears it and only resume() sets it
    // again, so repeated pauses ask once.
    bool check_ad = true;
    void pause() {
        if (check_ad) AdPlacements::pause(*this);
        check_ad = false;
        // Game time stops here, so the wait before the advert has to be counted in frames.
        Time::setTimeScale(0);
    }
    void resume() {
        Time::setTimeScale(1);
        AdPlacements::resume();
        check_ad = true;
    }
};

using Shown = std::set<std::string>;
// The entries are spelled as shown() builds them: position name, a space, size name. As sets they
// compare without regard to order.
const Shown kLayoutA{"top-left banner", "top-right banner", "bottom-left medium rectangle",
                     "bottom-right banner"};
const Shown kPlay{"top-left banner"};
const Shown kLevelSelection{"top-left banner", "top-right banner", "bottom-left banner",
                            "bottom-right banner"};

// Fixture shared by the tests below. start() must run first: it installs the network that the
// counting helpers read and loads the menu that creates the manager.
struct AdsGame : EngineTest {
    AdNetwork* net = nullptr;

    void SetUp() override {
        EngineTest::SetUp();
        // State held per class is not tied to one engine, so it is reset after the base set-up and
        // again after the base tear-down. Otherwise one test could see what another left.
        class_wide::resetAll();
    }
    void TearDown() override {
        EngineTest::TearDown();
        class_wide::resetAll();
    }

    // The menu (with the manager and the set-up) and the gameplay scene; the run starts in the menu.
    void start(AdMode mode, uint64_t seed = 3) {
        // Installed before the menu loads, because the menu's components create their banners and
        // send their first requests within the first frame.
        net = &AdNetwork::install(*engine, {mode, seed});
        engine->scenes().add("MainMenuFinal", [](Engine& e) {
            e.createNode("AdsManager")->addComponent<AdsManager>();
            // Built outside the scene and added once the ids are set, so the component never joins
            // the scene without them.
            auto init = Node::make("AdInit");
            auto* a = init->addComponent<adInitialize>();
            a->BannerId = "banner-unit";
            a->InterstitialId = "interstitial-unit";
            a->corviid = "game-7";
            a->marletRewardedVideo = "rewarded-unit";
            e.addRoot(init);
            e.createNode("Menu")->addComponent<MenuStart>();
        });
        engine->scenes().add("PlayScene", [](Engine& e) {
            e.createNode("HUD")->addComponent<hideallbanners>();
            e.createNode("Pause")->addComponent<PauseControl>();
        });
        // Index 0 is the menu, the first scene added above.
        engine->scenes().loadNow(*engine, 0);
        engine->frame();
    }
    void enter(const char* scene) {
        Scenes::load(scene);
        engine->frame();
        // A fatal assertion in a helper ends only the helper. The test itself goes on after a
        // failure here.
        ASSERT_EQ(Scenes::activeName(), scene);
    }
    // Valid only while PlayScene is active, since the component found is dereferenced unchecked.
    PauseControl& pauser() const { return *engine->findComponent<PauseControl>(); }

    // Returns the number of frames run until the predicate held, or -1 at the limit. A frame runs
    // before each check, so a condition that already holds usually gives 1, and callers test for a
    // result above 0.
    int runUntil(const std::function<bool()>& pred, int limit = 3000) {
        for (int i = 1; i <= limit; ++i) {
            engine->frame();
            if (pred()) return i;
        }
        return -1;
    }
    // The default detail "*" matches any record, while an empty detail matches only records
    // without one. Counting loads with "" therefore leaves out those marked "ignored: already
    // loading".
    int count(std::string_view format, std::string_view event, std::string_view detail = "*") const {
        int n = 0;
        for (const AdRecord& r : net->records())
            n += r.format == format && r.event == event && (detail == "*" || r.detail == detail);
        return n;
    }
    // Searches from the newest record backwards and returns null when there is none.
    const AdRecord* last(std::string_view format, std::string_view event) const {
        const auto& rs = net->records();
        for (auto it = rs.rbegin(); it != rs.rend(); ++it)
            if (it->format == format && it->event == event) return &*it;
        return nullptr;
    }
    Shown shown() const {
        Shown out;
        for (const BannerView* b : net->bannersShown())
            out.insert(std::string(adPositionName(b->position())) + " " + adSizeName(b->size()));
        return out;
    }
    // A refused show is recorded as a "show" too, so those are taken off the total.
    int interstitialsShown() const { return count("interstitial", "show") - refusedShows(); }
    int refusedShows() const {
        int n = 0;
        // rfind at position 0 tests whether the detail starts with "refused".
        for (const AdRecord& r : net->records())
            n += r.format == "interstitial" && r.event == "show" && r.detail.rfind("refused", 0) == 0;
        return n;
    }
    bool interstitialLoaded() const { return AdsManager::Instance()->interstitial->isLoaded(); }
    bool videoLoaded() const { return net->rewardedVideo().isLoaded(); }
    // Counts lines equal to the whole text, so repeated events can be told from a single one.
    int logged(const std::string& text) const {
        int n = 0;
        for (const LogLine& l : log->lines())
            n += l.text == text;
        return n;
    }
    // Reads the file instead of the preferences in memory, which shows that a value was really
    // saved. Parsing does not throw: a missing file gives null and a malformed one a discarded
    // value.
    nlohmann::json prefsOnDisk() const {
        std::ifstream in(engine->prefs().path());
        return in ? nlohmann::json::parse(in, nullptr, false) : nlohmann::json();
    }
};

} // namespace

// Follows one manager from menu to play and back. The create counts taken on the first entry must
// be the same after the second, while the banners shown change with the place.
TEST_F(AdsGame, EnteringTheMenuTwiceCreatesTheBannersOnceAndPlayShowsOnlyTheTopLeftBanner) {
    start(AdMode::Fill);
    AdsManager* first = AdsManager::Instance();
    ASSERT_TRUE(first);
    EXPECT_TRUE(first->node().persistent());
    // Seven banners exist although no layout here shows more than four. Layouts choose among
    // banners already made, so the count stays at 7.
    EXPECT_EQ(count("banner", "create"), 7);
    EXPECT_EQ(count("interstitial", "create"), 1);
    EXPECT_EQ(count("rewarded", "load"), 1);
    EXPECT_EQ(count("video", "initialise"), 1);
    EXPECT_EQ(Prefs::getInt("completNext"), 20);
    // Banners appear only as their loads complete, so the layout is awaited. The 200 frames after
    // it would reveal one that turns up late and does not belong.
    ASSERT_GT(runUntil([&] { return shown() == kLayoutA; }), 0);
    engine->runFrames(200);
    EXPECT_EQ(shown(), kLayoutA);

    enter("PlayScene");
    EXPECT_EQ(shown(), kPlay);
    EXPECT_EQ(AdsManager::Instance(), first) << "the manager lives on through scene loads";

    // Loading the menu again builds another AdsManager and another set-up node, which must leave
    // the first manager and its banners in place.
    enter("MainMenuFinal");
    engine->runFrames(200);
    EXPECT_EQ(count("banner", "create"), 7);
    EXPECT_EQ(count("interstitial", "create"), 1);
    EXPECT_EQ(count("video", "initialise"), 1);
    EXPECT_EQ(engine->findComponents<AdsManager>().size(), 1u) << "the menu's second copy removed itself";
    EXPECT_EQ(AdsManager::Instance(), first);
    EXPECT_EQ(shown(), kLayoutA);

    // "Play", then "Back"; then a return from a passed level opens on the level selection.
    AdPlacements::mainMenuPlay();
    EXPECT_EQ(shown(),
              (Shown{"top-left banner", "top-right banner", "bottom-left banner", "bottom-right banner"}));
    AdPlacements::mainMenuBack();
    EXPECT_EQ(shown(), kLayoutA);
    // The same mark a passed level leaves. MenuStart reads it on the next entry and asks for the
    // level selection.
    Prefs::setInt("completedBack", 10);
    enter("MainMenuFinal");
    EXPECT_EQ(shown(), kLevelSelection);
}

// Each round goes through pause, wait, advert, close and resume, and the second must behave like
// the first.
TEST_F(AdsGame, PauseResumePauseShowsTwoInterstitials) {
    start(AdMode::Fill);
    ASSERT_GT(runUntil([&] { return interstitialLoaded(); }), 0);
    enter("PlayScene");
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        // In the second round this waits for the load that the previous close started.
        ASSERT_GT(runUntil([&] { return interstitialLoaded(); }), 0);
        pauser().pause();
        // Stops one frame short of the delay to show that the advert does not come early. The next
        // frame completes it.
        engine->runFrames(AdPlacements::kResultFrames - 1);
        EXPECT_EQ(net->fullScreen(), FullScreenAd::None);
        engine->frame(); // 16 frames, at time scale 0
        EXPECT_EQ(net->fullScreen(), FullScreenAd::Interstitial);
        EXPECT_EQ(shown(), kLayoutA);
        pauser().pause(); // the back key again while paused: no second advert
        ASSERT_GT(runUntil([&] { return net->closeOffered(); }), 0);
        net->pressClose();
        engine->frame();
        EXPECT_TRUE(log->contains("interstitial closed."));
        pauser().resume();
        EXPECT_EQ(shown(), kPlay);
    }
    // The extra pause in each round added no show, so two rounds give exactly two.
    EXPECT_EQ(interstitialsShown(), 2);
    EXPECT_EQ(count("interstitial", "load"), 3) << "the first load, and one after each close";
}

// A pause without a loaded advert must leave the screen free, ask for a new load and let the game
// run on.
TEST_F(AdsGame, WithNoFillNothingShowsANewLoadStartsAndNothingBlocks) {
    start(AdMode::NoFill);
    ASSERT_GT(runUntil([&] { return count("interstitial", "failed") == 1; }), 0);
    engine->runFrames(60);
    EXPECT_TRUE(shown().empty());
    EXPECT_TRUE(log->contains("HandleRewardBasedVideoFailedToLoad event received with message: No fill"));
    EXPECT_EQ(count("video", "failed", "No fill"), 1);

    enter("PlayScene");
    pauser().pause();
    engine->runFrames(AdPlacements::kResultFrames);
    EXPECT_EQ(net->fullScreen(), FullScreenAd::None);
    // One load came from the menu and failed; the pause made the second.
    EXPECT_EQ(count("interstitial", "load"), 2) << "the pause asked for a new load";
    // The request carries the current frame number, so it went out on the last frame of the delay
    // and not when pause() was called.
    EXPECT_EQ(last("interstitial", "load")->frame, Time::frameCount());
    pauser().resume();
    engine->runFrames(60); // the game runs on; the new load fails in its turn
    EXPECT_EQ(Time::timeScale(), 1);
    EXPECT_EQ(count("interstitial", "failed"), 2);
    EXPECT_EQ(interstitialsShown(), 0);
    pauser().pause(); // the next pause tries again
    engine->runFrames(AdPlacements::kResultFrames);
    EXPECT_EQ(count("interstitial", "load"), 3);

    // Not loaded when asked: the rewarded video is requested again, the video service reports it.
    AdPlacements::skipLevel();
    EXPECT_EQ(logged("Reward based video ad is not ready yet."), 1);
    // The first request dates from entering the menu, the second from this skip.
    EXPECT_EQ(count("rewarded", "load"), 2);
    AdsManager::Instance()->ShowRewardedCorviADS();
    EXPECT_TRUE(log->contains("CorviAD Failed to Fetch"));
    EXPECT_EQ(net->fullScreen(), FullScreenAd::None);
}

TEST_F(AdsGame, TheRewardedSkipPassesTheLevelAndReturnsToTheLevelSelection) {
    // The level being played, the stored progress before the video, and whether the reward should
    // count as passing.
    struct Case {
        int level, levels0;
        bool passes;
    };
    // Level 3 over progress 2 raises it to 3. Level 2 over 2 leaves the number at 2 but still
    // returns to the menu. Level 1 over 2 changes nothing and stays in play.
    for (const Case c : {Case{3, 2, true}, Case{2, 2, true}, Case{1, 2, false}}) {
        SCOPED_TRACE(c.level);
        // The test framework has already run SetUp once and will run TearDown after the last case.
        // Calling the pair here gives each case its own engine and keeps those calls balanced.
        TearDown();
        SetUp();
        log->clear();
        start(AdMode::Fill);
        Prefs::setInt("levels0", c.levels0);
        // Set after SetUp, whose reset of class-wide state could otherwise undo it.
        GuiManagers_Links::Level = c.level;
        ASSERT_GT(runUntil([&] { return videoLoaded(); }), 0);
        enter("PlayScene");
        AdPlacements::skipLevel();
        EXPECT_EQ(net->fullScreen(), FullScreenAd::RewardedVideo);
        ASSERT_GT(runUntil([&] { return Prefs::getString("GetReward") == "true"; }), 0);
        // The frame of the reward, from which the delay before the level load is measured.
        const int64_t rewarded = Time::frameCount();
        EXPECT_EQ(prefsOnDisk().value("GetReward", ""), "true") << "saved at once";
        EXPECT_EQ(logged("HandleRewardBasedVideoRewarded event received for 1 Reward"), 1);
        EXPECT_EQ(Prefs::getInt("levels0"), c.passes ? c.level : c.levels0);

        // One frame before the delay ends the mark must not be set yet, so the next frame pins the
        // moment exactly.
        engine->runFrames(AdsManager::kLevelLoadFrames - 1);
        EXPECT_NE(Prefs::getInt("completedBack"), 10);
        engine->frame();
        EXPECT_EQ(Time::frameCount(), rewarded + AdsManager::kLevelLoadFrames);
        // Read before another frame runs, because MenuStart sets the mark back to 0 once the menu
        // loads.
        EXPECT_EQ(Prefs::getInt("completedBack"), c.passes ? 10 : 0);
        engine->frame();
        EXPECT_EQ(Scenes::activeName(), c.passes ? "MainMenuFinal" : "PlayScene");
        if (c.passes) {
            // Seeing the level selection shows that the mark reached the menu.
            EXPECT_EQ(shown(), kLevelSelection);
        }
    }
}

// Two videos are watched to the end and a third is skipped. All three log a close, but only the
// first two log a reward.
TEST_F(AdsGame, TwoVideosInARowRewardOnceEachAndASkippedOneRewardsNothing) {
    start(AdMode::Fill);
    Prefs::setInt("levels0", 5);
    GuiManagers_Links::Level = 2; // an earlier level: the reward leaves the scene as it is
    enter("PlayScene");
    const std::string reward = "HandleRewardBasedVideoRewarded event received for 1 Reward";
    for (int video = 1; video <= 2; ++video) {
        ASSERT_GT(runUntil([&] { return videoLoaded(); }), 0);
        AdPlacements::skipLevel();
        ASSERT_GT(runUntil([&] { return net->fullScreen() == FullScreenAd::None; }), 0);
        // Leaves two frames after the video goes for its reward and close events to arrive.
        engine->runFrames(2);
        EXPECT_EQ(logged(reward), video);
        EXPECT_EQ(logged("HandleRewardBasedVideoClosed event received"), video);
    }
    // The earlier rewards left "true" here. Removing it lets the empty value below prove that the
    // skipped video wrote nothing.
    Prefs::deleteKey("GetReward");
    ASSERT_GT(runUntil([&] { return videoLoaded(); }), 0);
    AdPlacements::skipLevel();
    ASSERT_GT(runUntil([&] { return net->skipOffered(); }), 0);
    EXPECT_TRUE(net->pressSkip());
    engine->runFrames(30);
    EXPECT_EQ(logged(reward), 2);
    EXPECT_EQ(Prefs::getString("GetReward"), "");
    EXPECT_EQ(logged("HandleRewardBasedVideoClosed event received"), 3);
    // The first load and one after each of the three closes make four.
    EXPECT_EQ(count("rewarded", "load"), 4) << "a new video after each close";
    EXPECT_EQ(Prefs::getInt("levels0"), 5);
    EXPECT_EQ(Scenes::activeName(), "PlayScene");
}

// Separates asking for a load from asking for a show. Only the second leaves a request standing
// that a completed load fulfils.
TEST_F(AdsGame, AnInterstitialAskedForBeforeItLoadedShowsOnlyThroughShowInterstitail) {
    start(AdMode::Slow); // nothing has loaded for a while
    AdsManager* m = AdsManager::Instance();
    m->ShowMarletCorvi(); // loads (already loading: the network keeps the first request), never shows
    ASSERT_GT(runUntil([&] { return interstitialLoaded(); }), 0);
    engine->frame();
    EXPECT_EQ(net->fullScreen(), FullScreenAd::None);

    // Uses up the loaded advert, since the case of interest needs one that is still loading.
    m->interstitial->show();
    ASSERT_GT(runUntil([&] { return net->closeOffered(); }), 0);
    net->pressClose(); // closed: a new load starts
    engine->frame();
    EXPECT_FALSE(interstitialLoaded());
    m->ShowInterstitail(); // not loaded: shown when the load completes
    // The flag holds the request until the load completes, and is down again once the advert
    // shows. Left up, it would show the following load unasked.
    EXPECT_TRUE(m->showMarletInsterstitial);
    ASSERT_GT(runUntil([&] { return net->fullScreen() == FullScreenAd::Interstitial; }), 0);
    EXPECT_FALSE(m->showMarletInsterstitial);
    ASSERT_GT(runUntil([&] { return net->closeOffered(); }), 0);
    net->pressClose();
    engine->frame();

    m->ShowInterstitail();
    // Withdraws the waiting show but not the load, so the advert becomes ready and stays hidden.
    m->HideMarletInterstitial(); // changed its mind: the load completes unseen
    ASSERT_GT(runUntil([&] { return interstitialLoaded(); }), 0);
    engine->frame();
    EXPECT_EQ(net->fullScreen(), FullScreenAd::None);
}

TEST_F(AdsGame, FlakyLoadFailuresAreOnlyLoggedAndTheNextShowAttemptRetries) {
    start(AdMode::Flaky, 5);
    enter("PlayScene");
    AdsManager* m = AdsManager::Instance();
    // True when no request is outstanding: each accepted load has either loaded or failed. Ignored
    // loads carry a detail and are not counted, as they get no answer.
    auto answered = [&] {
        return count("rewarded", "loaded") + count("rewarded", "failed") == count("rewarded", "load", "");
    };
    // The skip button, pressed whenever the last load has been answered: a filled video is replaced by a
    // new request so the network keeps answering.
    for (int i = 0; i < 40 && count("rewarded", "failed") < 3; ++i) {
        // Asking again only after an answer is what keeps the count of ignored loads at 0 below.
        // The loop ends at three failures or after 40 turns.
        ASSERT_GT(runUntil(answered, 700), 0);
        if (videoLoaded())
            m->RequestRewardBasedVideo(m->rewardedVideoID);
        else
            AdPlacements::skipLevel();
        EXPECT_EQ(net->fullScreen(), FullScreenAd::None) << "nothing shows";
    }
    ASSERT_EQ(count("rewarded", "failed"), 3);
    // With failures and fills both present, both branches of the loop have run.
    EXPECT_GT(count("rewarded", "loaded"), 0);
    for (const AdRecord& r : net->records())
        if (r.format == "rewarded" && r.event == "failed") {
            // The reason in each failure record must also have reached the log.
            EXPECT_TRUE(
                log->contains("HandleRewardBasedVideoFailedToLoad event received with message: " + r.detail));
        }
    EXPECT_GT(logged("Reward based video ad is not ready yet."), 0)
        << "each failure waited for the next attempt";
    EXPECT_EQ(count("rewarded", "load", "ignored: already loading"), 0);
}

TEST_F(AdsGame, TheVideoServiceResultPassesTheLevelOnlyWhenFinished) {
    start(AdMode::Fill);
    Prefs::setInt("levels0", 1);
    // Level 4 lies above the stored progress of 1, so an award would show as a change to 4. The
    // skipped video must leave it at 1.
    GuiManagers_Links::Level = 4;
    enter("PlayScene");
    AdsManager* m = AdsManager::Instance();
    ASSERT_GT(runUntil([&] { return net->isReady(); }), 0);
    m->ShowRewardedCorviADS();
    ASSERT_GT(runUntil([&] { return net->skipOffered(); }), 0);
    net->pressSkip();
    engine->frame();
    EXPECT_TRUE(log->contains("No award given. Result was :: Skipped"));
    EXPECT_EQ(Prefs::getInt("levels0"), 1);

    // The service must become ready again after the skip before it can be asked a second time.
    ASSERT_GT(runUntil([&] { return net->isReady(); }), 0);
    m->ShowRewardedCorviADS();
    ASSERT_GT(runUntil([&] { return logged("Finished") == 1; }), 0);
    EXPECT_EQ(Prefs::getInt("levels0"), 4);
    // The delay after the award, plus one frame for the menu to become the active scene.
    engine->runFrames(AdsManager::kLevelLoadFrames + 1);
    EXPECT_EQ(Scenes::activeName(), "MainMenuFinal");
}

TEST_F(AdsGame, MoreGamesAndRateOpenThisBuildsStorePages) {
    std::vector<std::string> opened;
    // Catches the addresses in a list so that the test opens no browser. Returning true reports
    // the page as opened.
    Application::setUrlOpener([&](const std::string& url) {
        opened.push_back(url);
        return true;
    });
    Node* n = make("Links");
    auto* source = n->addComponent<AudioSource>();
    // Without this the source could start by itself, and playing would no longer prove a click.
    source->playOnAwake = false;
    source->setClip(SynthClip::Click);
    auto* links = n->addComponent<MoreAndShareClick>();
    // One frame lets the components start before their handlers are called.
    engine->frame();
    Prefs::setInt("volume", 1); // sound off: no click
    links->OnMoreGamesClick();
    EXPECT_FALSE(source->isPlaying());
    Prefs::setInt("volume", 0);
    links->OnShareClick();
    EXPECT_TRUE(source->isPlaying());
    links->rateus();
    // The opener refers to a local list, so it must be removed before the test returns. The checks
    // above are non-fatal, so a failed one still reaches this line.
    Application::setUrlOpener(nullptr);
    // Three handlers ran but two pages are expected, in this order, so one of them opens none.
    EXPECT_EQ(opened, (std::vector<std::string>{store_pages::kPublisherPage, store_pages::kGamePage}));
}
