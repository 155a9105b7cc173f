/*
 * Starts the advertisements on the first scene entry that finds an AdsManager, and turns the
 * scene's button messages into calls on that manager. onCreate hands over the ids set in the
 * scene, then schedules the first banner layout. The static flag initializeOnce is shared by every
 * instance, so later entries only set the time scale. The handlers look the manager up again at
 * each press and do nothing without one.
 */
#include "ads/ad_initialize.hpp"
#include "ads/ad_placements.hpp"
#include "ads/ads_manager.hpp"
#include "platform/core/class_builder.hpp"
#include "platform/core/class_wide_state.hpp"
#include "platform/core/engine.hpp"
#include "platform/core/log.hpp"
#include "platform/core/prefs.hpp"

using namespace eng;

namespace {
const bool kJoined = class_wide::join(&adInitialize::resetClassWideState);
}

bool adInitialize::initializeOnce = true;

void adInitialize::resetClassWideState() {
    (void)kJoined;
    // Class-wide state outlives the instances, so without this the set-up would stay skipped after
    // a reset.
    initializeOnce = true;
}

void adInitialize::describe(ClassBuilder<adInitialize>& c) {
    using A = adInitialize;
    c.field("BannerId", &A::BannerId)
        .field("InterstitialId", &A::InterstitialId)
        .field("corviid", &A::corviid)
        .field("marletRewardedVideo", &A::marletRewardedVideo)
        .message<&A::showMarletBanner>("showMarletBanner")
        .message<&A::showMarletInterstitial>("showMarletInterstitial")
        .message<&A::hideInterstitial>("hideInterstitial")
        .message<&A::requestMarletRewarded>("requestMarletRewarded")
        .message<&A::showMarletRewarded>("showMarletRewarded")
        .message<&A::showCorviAD>("showCorviAD")
        .message<&A::hideMarletBanner>("hideMarletBanner");
}
ENG_COMPONENT_CLASS(adInitialize);

void adInitialize::onCreate() {
    // Comes before the guard so that each entry gets it, even after a scene that left time at 0;
    // the delayed layout below counts game time.
    Time::setTimeScale(1);
    if (!initializeOnce) return;
    AdsManager* m = AdsManager::Instance();
    if (!m) {
        // Left for a later entry, which may bring a manager.
        Log::warning("adInitialize finds no AdsManager; the advertisements are not set up.");
        return;
    }
    // Cleared only once a manager is found, so an entry without one does not use up the set-up.
    initializeOnce = false;
    AdsManager::BannerAtLeft = true;
    // The views must exist before the layout runs, because showing a view that was not created
    // does nothing.
    m->initMarletBannerMedium(BannerId);
    m->initMarletBannerTopLeft(BannerId);
    m->initMarletBannerTopRight(BannerId);
    m->initMarletBannerBottomLeft(BannerId);
    m->initMarletBannerBottomRight(BannerId);
    m->initMarletBannerBottomCentre(BannerId);
    m->initMarletBannerTopCentre(BannerId);
    m->initMarletInterstitial(InterstitialId);
    m->InitCorviadd(corviid);
    m->RequestRewardBasedVideo(marletRewardedVideo);
    Prefs::setInt("completNext", 20);
    invoke(
        "showMarletBanner", [this] { showMarletBanner(); }, kLayoutDelay);
}

void adInitialize::showMarletBanner() {
    AdPlacements::layoutA();
}

void adInitialize::showMarletInterstitial() {
    if (AdsManager* m = AdsManager::Instance()) m->ShowInterstitail();
}

void adInitialize::hideInterstitial() {
    if (AdsManager* m = AdsManager::Instance()) m->HideMarletInterstitial();
}

void adInitialize::requestMarletRewarded() {
    if (AdsManager* m = AdsManager::Instance()) m->RequestRewardBasedVideo(marletRewardedVideo);
}

void adInitialize::showMarletRewarded() {
    if (AdsManager* m = AdsManager::Instance()) m->ShowRewardBasedVideo();
}

// Goes to the interstitial, not the video service. If it is not loaded this only starts a load,
// whereas showMarletInterstitial also shows it on arrival.
void adInitialize::showCorviAD() {
    if (AdsManager* m = AdsManager::Instance()) m->ShowCorviADS();
}
