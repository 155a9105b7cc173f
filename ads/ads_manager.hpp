// AdsManager: the program's one advertisement manager. It owns every advertisement object (seven banner
// views, the interstitial, the rewarded video) and offers show and hide operations by screen position.
// Its node survives scene loads; a copy that a later scene brings removes its node. The game's moments
// reach it through AdsManager::Instance() (see ad_placements.hpp).
#pragma once
#include "core/game_links.hpp"
#include "platform/ads/ad_service.hpp"
#include "platform/ads/video_ad_service.hpp"
#include "platform/core/reflection.hpp"
#include "platform/core/routine.hpp"
#include <memory>
#include <string>

class AdsManager : public eng::ComponentOf<AdsManager>, public AdsManagerOperations {
public:
    // --- class-wide, kept across scene loads ---
    static eng::Ref<AdsManager> _instance;
    static bool BannerAtLeft; // set true at set-up; no behaviour reads it
    // The registered manager; without one, the running scene's manager is registered and kept. Null when
    // the program has none.
    static AdsManager* Instance();
    static void resetClassWideState();

    // --- instance ---
    std::shared_ptr<eng::BannerView> bannerViewtopLeft;
    std::shared_ptr<eng::BannerView> bannerViewtopRight;
    std::shared_ptr<eng::BannerView> bannerViewtopCentre;
    std::shared_ptr<eng::BannerView> bannerViewbottomLeft;
    std::shared_ptr<eng::BannerView> bannerViewbottomRight;
    std::shared_ptr<eng::BannerView> bannerViewbottomCentre;
    std::shared_ptr<eng::BannerView> bannerViewmedium; // medium rectangle, bottom-left
    std::shared_ptr<eng::InterstitialAd> interstitial;
    bool showMarletInsterstitial = false;             // show the interstitial as soon as it has loaded
    eng::RewardedVideoAd* rewardBasedVideo = nullptr; // the service's single rewarded-video object
    std::string rewardedVideoID;

    // Frames between the reward and the return to the level selection.
    static constexpr int kLevelLoadFrames = 26;

    AdsManager() = default;
    // A copy is a fresh manager: it carries no advertisement objects and no handlers.
    AdsManager(const AdsManager& o) : ComponentOf(o), rewardedVideoID(o.rewardedVideoID) {}

    static void describe(eng::ClassBuilder<AdsManager>& c);
    void onCreate() override;

    // --- banners: create and load with an empty request ---
    void initMarletBannerTopRight(const std::string& id);
    void initMarletBannerTopLeft(const std::string& id);
    void initMarletBannerBottomRight(const std::string& id);
    void initMarletBannerBottomLeft(const std::string& id);
    void initMarletBannerBottomCentre(const std::string& id);
    void initMarletBannerTopCentre(const std::string& id);
    void initMarletBannerMedium(const std::string& id);
    void showBannerTopLeft() override;
    void showBannerTopRight() override;
    void showBannerTopCenter() override;
    void showBannerBottomLeft() override;
    void showBannerBottomRight() override;
    void showBannerBottomCenter() override;
    void showBannerMediums() override;
    void hideBannertopLeft() override;
    void hideBannertopRight() override;
    void hideBannertopCentre() override;
    void hideBannerbottomLeft() override;
    void hideBannerbottomRight() override;
    void hideBannerbottomCentre() override;
    void hideBannerMedium() override;

    // --- interstitial ---
    void initMarletInterstitial(const std::string& id);
    // Shows it if loaded; otherwise loads it and shows it when the load completes.
    void ShowInterstitail();
    // Shows it if loaded; otherwise only loads it again. ShowCorviADS, showCorviMarlet and showMarlet are
    // the same operation under the names other screens use.
    void ShowMarletCorvi() override;
    void ShowCorviADS() { ShowMarletCorvi(); }
    void showCorviMarlet() { ShowMarletCorvi(); }
    void showMarlet() { ShowMarletCorvi(); }
    void HideMarletInterstitial();

    // --- rewarded video ---
    void RequestRewardBasedVideo(const std::string& id);
    void ShowRewardBasedVideo() override;
    void showRewardedCorvi() { ShowRewardBasedVideo(); }

    // --- the video service ---
    void InitCorviadd(const std::string& id);
    void showCorvi();
    void ShowRewardedCorviADS();

    // After kLevelLoadFrames frames (at any time scale): "completedBack" = 10 and the main menu.
    eng::Routine lvlLoad();

    // --- event handlers ---
    void HandleInterstitialLoaded();
    void HandleInterstitialClosed();
    void HandleRewardBasedVideoLoaded();
    void HandleRewardBasedVideoFailedToLoad(const std::string& message);
    void HandleRewardBasedVideoOpened();
    void HandleRewardBasedVideoStarted();
    void HandleRewardBasedVideoClosed();
    void HandleRewardBasedVideoRewarded(const eng::AdReward& reward);
    void HandleShowResult(eng::VideoShowResult result);

private:
    void registerAsInstance();
    eng::RewardedVideoAd& video();
    void attachRewardHandlers(eng::RewardedVideoAd& v);
    // The level counts as passed: progress, and back to the level selection.
    void passLevel();
    bool rewardHandlersAttached_ = false;
};
