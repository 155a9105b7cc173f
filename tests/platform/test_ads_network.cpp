// The simulated ad network: load answers by mode and seed, events on the main loop at any time scale,
// the full-screen adverts and their buttons, and the banners at their screen positions.
#include "platform/ads/ad_network.hpp"
#include "platform/core/class_wide_state.hpp"
#include "platform/ui/ui_button.hpp"
#include "platform/ui/ui_image.hpp"
#include "tests/test_support.hpp"
#include <functional>
#include <gtest/gtest.h>
#include <set>

using namespace eng;
using testing_support::EngineTest;

namespace {

// net points to the network installed on the current engine and goes stale when that engine is
// destroyed. A test that builds a new engine must install a network on it and assign net again
// before using it.
struct AdNetworkTest : EngineTest {
    AdNetwork* net = nullptr;

    // The base SetUp comes first because install() needs the engine it creates. Fill mode and the
    // fixed seed 7 make the answers repeat from run to run.
    void SetUp() override {
        EngineTest::SetUp();
        net = &AdNetwork::install(*engine, {AdMode::Fill, 7});
    }

    // Runs frames until pred holds; returns the frames run, or -1 after `limit` frames.
    int runUntil(const std::function<bool()>& pred, int limit = 3000) {
        // The frame runs before the predicate is asked, so a condition that already holds still
        // costs one frame and returns 1. Zero is never returned, which is why callers test for a
        // result above 0 to rule out a timeout.
        for (int i = 1; i <= limit; ++i) {
            engine->frame();
            if (pred()) return i;
        }
        return -1;
    }
    // Returns copies in the order the network recorded them, so the result stays valid while later
    // frames add records.
    std::vector<AdRecord> recordsOf(std::string_view format, std::string_view event) const {
        std::vector<AdRecord> out;
        for (const AdRecord& r : net->records())
            if (r.format == format && r.event == event) out.push_back(r);
        return out;
    }
    // The banner's node in the overlay while it is drawn, by position and size ("top-left banner").
    Node* bannerNode(const std::string& name) const {
        // A node that exists but is inactive, itself or through a parent, counts as not drawn and
        // gives null, just like a missing one.
        Node* n = engine->findNode("Ads/" + name);
        return n && n->activeInHierarchy() ? n : nullptr;
    }
};

} // namespace

TEST_F(AdNetworkTest, LoadsAnswerAfterFramesEvenWhileTheClockStandsStill) {
    auto ad = net->createInterstitial("unit-i");
    int loaded = 0;
    ad->onAdLoaded.add([&] { ++loaded; });
    // The load delay is counted in frames, so a time scale of 0 must not hold it up.
    Time::setTimeScale(0);
    const int64_t asked = Time::frameCount();
    ad->loadAd({});
    EXPECT_FALSE(ad->isLoaded());
    EXPECT_EQ(loaded, 0) << "no event inside the call";
    const int frames = runUntil([&] { return loaded > 0; });
    ASSERT_GT(frames, 0);
    EXPECT_GE(frames, 40); // an interstitial takes 40..100 frames to fill
    EXPECT_LE(frames, 100);
    EXPECT_TRUE(ad->isLoaded());
    const auto rec = recordsOf("interstitial", "loaded");
    ASSERT_EQ(rec.size(), 1u);
    // The record carries the frame in which the answer arrived: a load asked for at frame 10 and
    // answered 55 frames later is recorded at 65.
    EXPECT_EQ(rec[0].frame, asked + frames);
    EXPECT_EQ(rec[0].service, "ads");
    EXPECT_EQ(rec[0].unit, "unit-i");
    // 200 frames is twice the longest interstitial delay, so an answer delivered a second time
    // would have arrived by now.
    engine->runFrames(200);
    EXPECT_EQ(loaded, 1);
}

TEST_F(AdNetworkTest, ModesAndFillRateDecideTheAnswers) {
    struct Case {
        AdMode mode;
        float fillRate; // negative: the mode's own
        int minFrames, maxFrames;
        bool fills, fails;
        std::vector<std::string> messages;
    };
    // The frame range of a case has to span both kinds of answer. In the last one a refusal takes
    // 10 to 30 frames and a fill 60 to 150, which gives 10 to 150. That case is also the only one
    // that overrides the fill rate, and being last it can't influence another.
    const Case cases[] = {
        {AdMode::Fill, -1, 60, 150, true, false, {}},
        {AdMode::NoFill, -1, 10, 30, false, true, {"No fill"}},
        {AdMode::Slow, -1, 480, 1200, true, false, {}},
        {AdMode::Flaky, -1, 30, 600, true, true, {"Network error", "Request timed out"}},
        {AdMode::Fill, 0.25f, 10, 150, true, true, {"No fill"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(adModeName(c.mode));
        net->setMode(c.mode);
        if (c.fillRate >= 0) net->setFillRate(c.fillRate);
        RewardedVideoAd& v = net->rewardedVideo();
        int fills = 0, fails = 0;
        std::set<std::string> messages;
        const int a = v.onAdLoaded.add([&] { ++fills; });
        const int b = v.onAdFailedToLoad.add([&](const std::string& m) { ++fails, messages.insert(m); });
        // Forty loads make both outcomes turn up where both are possible: at a fill rate of 0.25
        // the chance of forty refusals in a row is about 1 in 100,000.
        for (int i = 0; i < 40; ++i) {
            // The sum of both counters is watched, so either answer ends the wait. The slowest
            // one, 1200 frames, fits within runUntil's limit of 3000.
            const int before = fills + fails;
            v.loadAd({}, "unit-r");
            const int frames = runUntil([&] { return fills + fails > before; });
            EXPECT_GE(frames, c.minFrames);
            EXPECT_LE(frames, c.maxFrames);
        }
        // The handlers capture this iteration's counters and message set by reference, but the
        // video object belongs to the network and lives on. Left in place, they would write to
        // dead locals during the next case.
        v.onAdLoaded.remove(a);
        v.onAdFailedToLoad.remove(b);
        EXPECT_EQ(fills > 0, c.fills);
        EXPECT_EQ(fails > 0, c.fails);
        // Comparing whole sets checks two things: every listed message occurred at least once, and
        // no other did.
        EXPECT_EQ(messages, std::set<std::string>(c.messages.begin(), c.messages.end()));
    }
}

TEST_F(AdNetworkTest, TheSameSeedGivesTheSameAnswersAtTheSameFrames) {
    auto run = [&](uint64_t seed) {
        // The old engine is destroyed before the new one is constructed. The assignment alone
        // would build the second engine while the first still existed.
        engine.reset();
        engine = std::make_unique<Engine>(config());
        net = &AdNetwork::install(*engine, {AdMode::Flaky, seed});
        auto banner = net->createBanner("b", AdSize::Banner, AdPosition::Top);
        auto inter = net->createInterstitial("i");
        // 700 frames is longer than the slowest Flaky answer of the test above, 600 frames for a
        // rewarded video, so the requests of one round are meant to be settled before the next
        // begins.
        for (int i = 0; i < 6; ++i) {
            banner->loadAd({});
            inter->loadAd({});
            net->rewardedVideo().loadAd({}, "r");
            engine->runFrames(700);
        }
        std::vector<std::string> out;
        // Each record becomes one string of frame, format, event and detail, so a difference in
        // timing counts as much as a difference in outcome.
        for (const AdRecord& r : net->records())
            out.push_back(std::to_string(r.frame) + r.format + r.event + r.detail);
        return out;
    };
    // The second run with 11 must repeat the first although a network has lived and died in
    // between, so the answers depend on the seed alone. Seed 12 shows that the seed matters at
    // all.
    const auto first = run(11);
    EXPECT_EQ(run(11), first);
    EXPECT_NE(run(12), first);
}

TEST_F(AdNetworkTest, AnInterstitialOffersItsCloseButtonAfterTheCountdownAndShowsOnce) {
    auto ad = net->createInterstitial("unit-i");
    int closed = 0;
    ad->onAdClosed.add([&] { ++closed; });
    ad->show(); // not loaded yet: refused
    EXPECT_EQ(net->fullScreen(), FullScreenAd::None);
    EXPECT_TRUE(log->contains("asked to show before an advert loaded", LogLevel::Warning));
    ASSERT_EQ(recordsOf("interstitial", "show").at(0).detail, "refused: not loaded");

    ad->loadAd({});
    ASSERT_GT(runUntil([&] { return ad->isLoaded(); }), 0);
    Time::setTimeScale(0); // a result screen: the countdown runs on real time
    ad->show();
    EXPECT_EQ(net->fullScreen(), FullScreenAd::Interstitial);
    // Showing uses the advert up at once, not on closing, so isLoaded() is false while it is still
    // on the screen.
    EXPECT_FALSE(ad->isLoaded());
    // At 60 frames a second this stops two frames short of the countdown's end, and the three
    // frames further down pass it by one. The margin keeps the test independent of the exact frame
    // in which rounding lets the countdown finish.
    engine->runFrames(static_cast<int>(AdNetwork::kInterstitialCountdown * 60) - 2);
    EXPECT_FALSE(net->closeOffered());
    EXPECT_FALSE(net->pressClose());
    EXPECT_FALSE(net->pressSkip());
    engine->runFrames(3);
    ASSERT_TRUE(net->closeOffered());

    // The player's button is the overlay's: a click on it closes the advert.
    Node* button = engine->findNode("Ads/Full screen/Button");
    ASSERT_TRUE(button);
    // Goes through the button component instead of pressClose(), so the link from the overlay to
    // the network is covered as well.
    button->getComponent<UiButton>()->click();
    EXPECT_EQ(net->fullScreen(), FullScreenAd::None);
    EXPECT_EQ(closed, 0) << "the closed event comes at the next frame start";
    engine->frame();
    EXPECT_EQ(closed, 1);
    EXPECT_FALSE(button->activeInHierarchy());
    ad->show(); // the advert was used up
    EXPECT_EQ(net->fullScreen(), FullScreenAd::None);
    // The refused show must not queue a closed event either. Ten frames give one the time to
    // arrive.
    engine->runFrames(10);
    EXPECT_EQ(closed, 1);
}

TEST_F(AdNetworkTest, ARewardedVideoRewardsOnlyWhenWatchedToTheEnd) {
    // The handlers are added once, outside the loop, and serve both passes. Each pass clears the
    // event list instead.
    RewardedVideoAd& v = net->rewardedVideo();
    std::vector<std::string> events;
    v.onAdOpening.add([&] { events.push_back("opening"); });
    v.onAdStarted.add([&] { events.push_back("started"); });
    v.onAdRewarded.add(
        [&](const AdReward& r) { events.push_back("rewarded " + std::to_string(r.amount) + r.type); });
    v.onAdClosed.add([&] { events.push_back("closed"); });
    // The amount is a fraction on purpose: std::to_string writes six decimals, so 2.5 with the
    // type "skip" becomes "2.500000skip" in the expected list.
    net->setReward({2.5, "skip"});

    for (bool watch : {true, false}) {
        SCOPED_TRACE(watch ? "watched" : "skipped");
        events.clear();
        v.loadAd({}, "unit-r");
        ASSERT_GT(runUntil([&] { return v.isLoaded(); }), 0);
        v.show();
        EXPECT_EQ(net->fullScreen(), FullScreenAd::RewardedVideo);
        EXPECT_FALSE(net->skipOffered()) << "not before the video starts";
        // Opening and started are delivered in the frames after show(), and skipping is offered
        // from the start of the video on.
        engine->runFrames(2);
        EXPECT_EQ(events, (std::vector<std::string>{"opening", "started"}));
        EXPECT_TRUE(net->skipOffered());
        if (watch) {
            // Two frames of the video have already run and the end may fall a frame to either
            // side, hence the tolerance of 2.
            const int frames = runUntil([&] { return net->fullScreen() == FullScreenAd::None; });
            EXPECT_NEAR(frames, AdNetwork::kRewardedSeconds * 60, 2);
            // The advert leaves the screen before its last events are delivered. These frames let
            // them through, and the reward must come ahead of the closing.
            engine->runFrames(2);
            EXPECT_EQ(events,
                      (std::vector<std::string>{"opening", "started", "rewarded 2.500000skip", "closed"}));
        } else {
            // Skipping still closes the video, but no rewarded event may appear between started
            // and closed.
            EXPECT_TRUE(net->pressSkip());
            engine->runFrames(2);
            EXPECT_EQ(events, (std::vector<std::string>{"opening", "started", "closed"}));
        }
        EXPECT_FALSE(v.isLoaded());
    }
}

TEST_F(AdNetworkTest, BannersSitAtTheirScreenPositionsScaledToTheScreen) {
    auto topLeft = net->createBanner("b", AdSize::Banner, AdPosition::TopLeft);
    auto topRight = net->createBanner("b", AdSize::Banner, AdPosition::TopRight);
    auto medium = net->createBanner("b", AdSize::MediumRectangle, AdPosition::BottomLeft);
    auto centre = net->createBanner("b", AdSize::Banner, AdPosition::Bottom);
    for (auto* b : {&topLeft, &topRight, &medium, &centre})
        (*b)->loadAd({});
    centre->hide(); // before it loads: it stays off the screen
    engine->frame();
    EXPECT_TRUE(net->bannersShown().empty()) << "nothing shows before it loads";
    // Three of the four banners are expected, as the hidden one never counts as shown. The 100
    // frames that follow give it time to finish loading, so that it ends up loaded but not shown.
    ASSERT_GT(runUntil([&] { return net->bannersShown().size() == 3; }), 0);
    engine->runFrames(100);
    EXPECT_EQ(net->bannersShown().size(), 3u);
    EXPECT_FALSE(centre->isShown());
    EXPECT_TRUE(centre->isLoaded());

    // The origin is the lower left corner. A banner is 320 x 50 points, so at 2 pixels a point it
    // measures 640 x 100 and a top one starts at y = 720 - 100 = 620. At 1.5 it is 480 x 75, and
    // the top-right one sits at x = 960 - 480 and y = 540 - 75 = 465.
    struct Case {
        int w, h;
        const char* node;
        Rect rect;
    };
    // 1280 x 720: 2 pixels a point; 960 x 540: 1.5.
    const Case cases[] = {
        {1280, 720, "top-left banner", {0, 620, 640, 100}},
        {1280, 720, "top-right banner", {640, 620, 640, 100}},
        {1280, 720, "bottom-left medium rectangle", {0, 0, 600, 500}},
        {960, 540, "top-right banner", {480, 465, 480, 75}},
        {960, 540, "bottom-left medium rectangle", {0, 0, 450, 375}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.node) + " at " + std::to_string(c.w));
        // The size changes while the banners are up, and the frame after it lets the layout
        // follow. No banner is loaded again.
        engine->setScreenSize(c.w, c.h);
        engine->frame();
        Node* n = bannerNode(c.node);
        ASSERT_TRUE(n);
        auto* image = n->getComponent<UiImage>();
        ASSERT_TRUE(image->isShown());
        const Rect r = image->screenRect();
        EXPECT_NEAR(r.x, c.rect.x, 0.01f);
        EXPECT_NEAR(r.y, c.rect.y, 0.01f);
        EXPECT_NEAR(r.width, c.rect.width, 0.01f);
        EXPECT_NEAR(r.height, c.rect.height, 0.01f);
    }
    EXPECT_FALSE(bannerNode("bottom banner")) << "never shown, never drawn";

    topRight->hide();
    engine->frame();
    EXPECT_FALSE(bannerNode("top-right banner"));
    topLeft.reset(); // the last reference: the banner leaves the screen
    engine->frame();
    EXPECT_FALSE(bannerNode("top-left banner"));
    // What remains is the medium rectangle: one banner is hidden, one was released, and the centre
    // one is loaded but was never shown.
    EXPECT_EQ(net->bannersShown().size(), 1u);
    EXPECT_TRUE(engine->findNode("Ads")->persistent());
}

TEST_F(AdNetworkTest, TheVideoServiceFetchesAfterInitialisingAndReportsHowAVideoEnded) {
    std::vector<VideoShowResult> results;
    auto onResult = [&](VideoShowResult r) { results.push_back(r); };
    // The failure isn't reported inside the call. It reaches the callback in the frame that runs
    // before the check.
    net->show(onResult); // not initialised
    net->initialize(""); // no game id: refused
    EXPECT_FALSE(net->isInitialized());
    engine->frame();
    EXPECT_EQ(results, std::vector<VideoShowResult>{VideoShowResult::Failed});

    net->initialize("game-1");
    EXPECT_TRUE(net->isInitialized());
    EXPECT_FALSE(net->isReady());
    // Nobody asks for a load here: initialising starts the fetch by itself, and it takes 90 to 180
    // frames.
    const int frames = runUntil([&] { return net->isReady(); });
    EXPECT_GE(frames, 90);
    EXPECT_LE(frames, 180);

    // Watched to the end, then skipped once the skip button comes.
    for (VideoShowResult want : {VideoShowResult::Finished, VideoShowResult::Skipped}) {
        results.clear();
        ASSERT_GT(runUntil([&] { return net->isReady(); }), -1);
        net->show(onResult);
        EXPECT_EQ(net->fullScreen(), FullScreenAd::Video);
        EXPECT_FALSE(net->isReady());
        if (want == VideoShowResult::Skipped) {
            engine->runFrames(static_cast<int>(AdNetwork::kVideoSkipAfter * 60) - 2);
            EXPECT_FALSE(net->pressSkip());
            engine->runFrames(3);
            EXPECT_TRUE(net->pressSkip());
        }
        // The return value may be ignored here: after a timeout results is empty and the
        // comparison below fails.
        runUntil([&] { return !results.empty(); }, 1000);
        EXPECT_EQ(results, std::vector<VideoShowResult>{want});
    }
}

TEST_F(AdNetworkTest, AdvertsThatOutliveTheirNetworkDoNothing) {
    auto banner = net->createBanner("b", AdSize::Banner, AdPosition::Top);
    auto inter = net->createInterstitial("i");
    banner->loadAd({});
    inter->loadAd({});
    engine->runFrames(200);
    // The handles keep the adverts alive while the network goes away with the engine. The calls
    // that follow must find out that it is gone instead of reaching into it. Nothing is asserted,
    // so the test passes by getting through them.
    engine.reset();
    banner->loadAd({});
    banner->hide();
    inter->loadAd({});
    inter->show();
    engine = std::make_unique<Engine>(config()); // for the fixture's tear-down
}
