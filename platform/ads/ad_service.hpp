// The display advertising service: banner views at screen positions, a full-screen interstitial and the
// one rewarded-video object. Loads are asynchronous; their outcome arrives as events on the main loop.
#pragma once
#include "platform/ads/ad_signal.hpp"
#include <memory>
#include <string>

namespace eng {

// Standard banner: 320 x 50 points; medium rectangle: 300 x 250 points (points scale with the screen).
enum class AdSize { Banner, MediumRectangle };
enum class AdPosition { Top, Bottom, TopLeft, TopRight, BottomLeft, BottomRight, Center };

const char* adSizeName(AdSize size);
const char* adPositionName(AdPosition position);

// What a load asks for. The game sends empty requests: no keywords, no targeting.
struct AdRequest {};

// What a watched rewarded video grants.
struct AdReward {
    double amount = 0;
    std::string type;
};

// A banner at a fixed screen position. Shown by default: it appears once an advert has loaded, unless
// hidden. Dropping the last reference removes it from the screen.
class BannerView {
public:
    virtual ~BannerView() = default;
    virtual void loadAd(const AdRequest& request) = 0;
    virtual void show() = 0;
    virtual void hide() = 0;

    virtual const std::string& unitId() const = 0;
    virtual AdSize size() const = 0;
    virtual AdPosition position() const = 0;
    virtual bool isLoaded() const = 0; // an advert has arrived
    virtual bool isShown() const = 0;  // loaded and not hidden: on the screen
};

// A full-screen advert with a close button. Each loaded advert can be shown once.
class InterstitialAd {
public:
    virtual ~InterstitialAd() = default;
    virtual void loadAd(const AdRequest& request) = 0;
    virtual bool isLoaded() const = 0;
    // Shows the loaded advert; without one it only logs a warning.
    virtual void show() = 0;
    virtual const std::string& unitId() const = 0;

    AdSignal<> onAdLoaded;
    AdSignal<> onAdClosed;
};

// The service's single rewarded-video object: a video that grants a reward when watched to the end.
class RewardedVideoAd {
public:
    virtual ~RewardedVideoAd() = default;
    virtual void loadAd(const AdRequest& request, const std::string& unitId) = 0;
    virtual bool isLoaded() const = 0;
    virtual void show() = 0;

    AdSignal<> onAdLoaded;
    AdSignal<const std::string&> onAdFailedToLoad; // the service's message
    AdSignal<> onAdOpening;
    AdSignal<> onAdStarted;
    AdSignal<const AdReward&> onAdRewarded;
    AdSignal<> onAdClosed;
};

class AdService {
public:
    virtual ~AdService() = default;
    virtual std::shared_ptr<BannerView> createBanner(const std::string& unitId, AdSize size,
                                                     AdPosition position) = 0;
    virtual std::shared_ptr<InterstitialAd> createInterstitial(const std::string& unitId) = 0;
    virtual RewardedVideoAd& rewardedVideo() = 0;
};

} // namespace eng
