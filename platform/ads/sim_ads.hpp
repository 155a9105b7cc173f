// Internal to the ad network: the simulated advert objects behind the two services' interfaces.
#pragma once
#include "platform/ads/ad_core.hpp"
#include <memory>
#include <string>

namespace eng {

// A banner that must be owned by a shared_ptr, since weak_from_this() gives an empty reference
// otherwise and load answers would be lost. Three independent flags replace a single state,
// because a banner can be loaded, reloading and hidden all at once.
class SimBanner final : public BannerView, public std::enable_shared_from_this<SimBanner> {
public:
    SimBanner(std::weak_ptr<AdCore> core, std::string unit, AdSize size, AdPosition position);
    void loadAd(const AdRequest& request) override;
    void show() override;
    void hide() override;
    const std::string& unitId() const override { return unit_; }
    AdSize size() const override { return size_; }
    AdPosition position() const override { return position_; }
    bool isLoaded() const override { return loaded_; }
    bool isShown() const override { return loaded_ && !hidden_; }
    // Default-constructed until a first load fills. The reference shows the new advert after a
    // reload, so copy it to keep the old one.
    const HouseAdvert& advert() const { return advert_; }
    void clicked();

private:
    void answer(const LoadOutcome& outcome, const HouseAdvert& advert);
    std::weak_ptr<AdCore> core_;
    std::string unit_;
    AdSize size_;
    AdPosition position_;
    HouseAdvert advert_;
    // Once true it stays true: neither a reload nor a failed answer clears it.
    bool loaded_ = false;
    bool loading_ = false;
    bool hidden_ = false;
};

// Goes from Empty through Loading and Loaded to Showing and back to Empty, so each show needs a
// fresh load. Needs shared_ptr ownership for its callbacks, as the banner does.
class SimInterstitial final : public InterstitialAd, public std::enable_shared_from_this<SimInterstitial> {
public:
    SimInterstitial(std::weak_ptr<AdCore> core, std::string unit);
    void loadAd(const AdRequest& request) override;
    bool isLoaded() const override { return state_ == State::Loaded; }
    void show() override;
    const std::string& unitId() const override { return unit_; }

private:
    enum class State { Empty, Loading, Loaded, Showing };
    void answer(const LoadOutcome& outcome, const HouseAdvert& advert);
    void closed();
    std::weak_ptr<AdCore> core_;
    std::string unit_;
    HouseAdvert advert_;
    State state_ = State::Empty;
};

// The same four states as the interstitial, but the unit comes with each load and the ending tells
// watched from skipped.
class SimRewardedVideo final : public RewardedVideoAd, public std::enable_shared_from_this<SimRewardedVideo> {
public:
    explicit SimRewardedVideo(std::weak_ptr<AdCore> core) : core_(std::move(core)) {}
    void loadAd(const AdRequest& request, const std::string& unitId) override;
    bool isLoaded() const override { return state_ == State::Loaded; }
    void show() override;

private:
    enum class State { Empty, Loading, Loaded, Showing };
    void answer(const LoadOutcome& outcome, const HouseAdvert& advert);
    void ended(bool watched);
    std::weak_ptr<AdCore> core_;
    // The unit of the last accepted load; empty before the first.
    std::string unit_;
    HouseAdvert advert_;
    State state_ = State::Empty;
};

// The video service fetches a video after initialising and after each show; a failed fetch is tried
// again after kRetryFrames.
class SimVideoService {
public:
    // At 60 frames a second, 1800 frames are 30 seconds.
    static constexpr int kRetryFrames = 1800;

    explicit SimVideoService(std::weak_ptr<AdCore> core) : core_(std::move(core)) {}
    bool isInitialized() const { return initialised_; }
    void initialize(const std::string& gameId);
    bool isReady() const { return initialised_ && ready_; }
    void show(std::function<void(VideoShowResult)> onResult);

private:
    void fetch();
    void answer(const LoadOutcome& outcome, const HouseAdvert& advert);
    void ended(bool watched, const std::function<void(VideoShowResult)>& onResult);
    // The common way out for every show() that can not open the screen.
    void refuse(const std::string& why, std::function<void(VideoShowResult)> onResult);
    std::weak_ptr<AdCore> core_;
    // Never empty once initialised_ is true, and also used as the unit for loads and records.
    std::string gameId_;
    HouseAdvert advert_;
    bool initialised_ = false;
    // True from a filled fetch until show() puts that video on the screen.
    bool ready_ = false;
    bool fetching_ = false;
    bool showing_ = false;
};

} // namespace eng
