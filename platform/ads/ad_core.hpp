// Internal to the ad network: the state the network and its advert objects share. The objects hold it
// weakly, so an advert that outlives its network does nothing.
#pragma once
#include "platform/ads/ad_network.hpp"
#include "platform/ads/ad_overlay.hpp"
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace eng {

enum class AdFormat { Banner, Interstitial, Rewarded, Video };

// What is on the whole screen. Interstitials count down to their close button; videos count down to
// their end and may offer a skip button part way.
struct FullScreenState {
    FullScreenAd kind = FullScreenAd::None;
    std::string unit;
    HouseAdvert advert;
    float countdown = 0;       // seconds
    float skipAfter = -1;      // seconds of countdown before skip is offered; negative: never
    bool endsByItself = false; // videos end when the countdown runs out; interstitials wait for close
    bool running = false;      // the countdown runs (videos: from their start event)
    float elapsed = 0;
    std::function<void(bool watched)> onEnd; // watched: to the end (or closed after the countdown)
};

struct LoadOutcome {
    bool filled = false;
    int frames = 1;
    std::string error; // when not filled
};

class SimBanner;
class SimRewardedVideo;
class SimVideoService;

struct AdCore {
    Engine* engine = nullptr;
    AdMode mode = AdMode::Fill;
    float fillRate = 1;
    AdReward reward{1, "Reward"};
    uint64_t rng = 0;
    std::vector<HouseAdvert> adverts;
    uint64_t advertsServed = 0;
    std::vector<AdRecord> records;
    int64_t droppedRecords = 0;

    struct Pending {
        int64_t due;
        uint64_t order;
        std::function<void()> fn;
    };
    std::vector<Pending> queue;
    uint64_t nextOrder = 0;

    std::vector<std::weak_ptr<SimBanner>> banners;
    std::shared_ptr<SimRewardedVideo> rewarded;
    std::unique_ptr<SimVideoService> video;
    FullScreenState screen;
    AdOverlay overlay;

    AdCore();
    ~AdCore();

    int64_t frame() const;
    void record(AdFormat format, std::string event, const std::string& unit, std::string detail = {});
    // Runs fn at the frame start `frames` frames from now; at the earliest the next one.
    void post(int frames, std::function<void()> fn);
    void deliverDue();

    // The network's answer to a load of this format, drawn from its generator.
    LoadOutcome drawLoad(AdFormat format);
    const HouseAdvert& drawAdvert();
    uint64_t nextRandom();
    double nextUnit(); // 0..1

    // Puts an advert on the whole screen; false (and nothing changes) while another one is there.
    bool openFullScreen(FullScreenState state);
    // Ends what is on the screen and tells its owner.
    void endFullScreen(bool watched);
    bool closeOffered() const;
    bool skipOffered() const;
    void tick(float unscaledDt);
    void syncOverlay();
};

} // namespace eng
