// The ad network the game runs on: both advertising services, served by our own simulation. It behaves as
// a real network does: loads are answered after a delay of frames (frames pass at any time scale), fill
// or fail by the mode and fill rate, and every event reaches its handlers on the main loop at a frame
// start. Every fill is one of our own house adverts. What the player sees: banners at their screen
// positions, the interstitial as a full-screen advert with a close button after a countdown, videos as a
// full-screen countdown with a skip button. Draws come from the network's own generator, seeded from the
// run's seed, so the same seed and inputs give the same answers at the same frames.
#pragma once
#include "platform/ads/ad_mode.hpp"
#include "platform/ads/ad_service.hpp"
#include "platform/ads/video_ad_service.hpp"
#include "platform/core/engine.hpp"
#include "platform/math/color.hpp"
#include <cstdint>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>
#include <vector>

namespace eng {

// One of our own adverts, the creative of every fill.
struct HouseAdvert {
    std::string headline;
    std::string body;
    std::string action = "Learn more"; // the call to action
    Color background{0.11f, 0.19f, 0.3f, 1};
    Color accent{0.96f, 0.66f, 0.12f, 1};
    std::string url; // opened when the advert is clicked; empty: the click is only recorded
};

// One advertisement operation or event.
struct AdRecord {
    int64_t frame = 0;
    std::string service; // "ads" (banners, interstitials, rewarded videos) or "video"
    std::string format;  // "banner", "interstitial", "rewarded" or "video"
    std::string event;   // operations: "create", "load", "show", "hide", "initialise"; events: "loaded",
                         // "failed", "opened", "opening", "started", "rewarded", "closed", "ready",
                         // "finished", "skipped", "clicked"
    std::string unit;    // the ad unit id, or the game id of the video service
    std::string detail;  // position and size, failure message, reward, refusal
};

enum class FullScreenAd { None, Interstitial, RewardedVideo, Video };

struct AdCore;

class AdNetwork final : public Subsystem, public AdService, public VideoAdService {
public:
    struct Settings {
        AdMode mode = AdMode::Fill;
        uint64_t seed = 1;
    };

    // What the player watches, in seconds of real time (the game clock may stand still meanwhile).
    static constexpr float kInterstitialCountdown = 5; // then the close button appears
    static constexpr float kRewardedSeconds = 15;      // skippable at once, rewarded at the end
    static constexpr float kVideoSeconds = 12;
    static constexpr float kVideoSkipAfter = 5;
    // The list keeps this many records; later ones are counted, logged, and dropped.
    static constexpr size_t kMaxRecords = 5000;

    AdNetwork(Engine& engine, Settings settings);
    ~AdNetwork() override;

    // The engine's network; joins one (fill mode, the engine's seed) on first use.
    static AdNetwork& of(Engine& engine);
    static AdNetwork* find(const Engine& engine);
    // Joins a network with these settings, or configures the one already joined.
    static AdNetwork& install(Engine& engine, Settings settings);

    AdMode mode() const;
    // Also sets the mode's fill rate (1, 0, 1, 0.5).
    void setMode(AdMode mode);
    float fillRate() const;
    void setFillRate(float rate); // clamped to 0..1
    void setReward(AdReward reward);
    void setHouseAdverts(std::vector<HouseAdvert> adverts);

    const std::vector<AdRecord>& records() const;
    // The mode, fill rate and records, for the run report.
    nlohmann::json report() const;

    // The full-screen advert on the screen and its button, pressed as the player would.
    FullScreenAd fullScreen() const;
    float fullScreenSecondsLeft() const;
    bool closeOffered() const;
    bool skipOffered() const;
    bool pressClose(); // false when no close button is offered
    bool pressSkip();  // false when no skip button is offered
    // The banners on the screen, later created on top.
    std::vector<const BannerView*> bannersShown() const;

    // --- the display service ---
    std::shared_ptr<BannerView> createBanner(const std::string& unitId, AdSize size,
                                             AdPosition position) override;
    std::shared_ptr<InterstitialAd> createInterstitial(const std::string& unitId) override;
    RewardedVideoAd& rewardedVideo() override;

    // --- the video service ---
    bool isInitialized() const override;
    void initialize(const std::string& gameId) override;
    bool isReady() const override;
    void show() override;
    void show(std::function<void(VideoShowResult)> onResult) override;

    // Delivers the events due and advances what is on the screen.
    void beginFrame() override;

private:
    std::shared_ptr<AdCore> core_;
};

// Facade over the current engine's network.
struct Ads {
    static AdNetwork& network();
    static AdService& service();
    static VideoAdService& videoService();
};

} // namespace eng
