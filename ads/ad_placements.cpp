#include "ads/ad_placements.hpp"
#include "ads/ads_manager.hpp"

using namespace eng;

void AdPlacements::layoutA() {
    AdsManager* m = AdsManager::Instance();
    if (!m) return;
    m->showBannerTopLeft();
    m->showBannerTopRight();
    m->showBannerMediums();
    m->showBannerBottomRight();
    m->hideBannerbottomCentre();
    m->hideBannerbottomLeft();
    m->hideBannertopCentre();
}

void AdPlacements::levelSelectionLayout() {
    AdsManager* m = AdsManager::Instance();
    if (!m) return;
    m->showBannerTopLeft();
    m->showBannerTopRight();
    m->showBannerBottomRight();
    m->showBannerBottomLeft();
    m->hideBannerbottomCentre();
    m->hideBannertopCentre();
    m->hideBannerMedium();
}

void AdPlacements::playLayout() {
    AdsManager* m = AdsManager::Instance();
    if (!m) return;
    m->hideBannerbottomCentre();
    m->hideBannerbottomLeft();
    m->hideBannerbottomRight();
    m->hideBannertopCentre();
    m->hideBannerMedium();
    m->showBannerTopLeft();
    m->hideBannertopRight();
}

void AdPlacements::mainMenuStart(bool openedOnLevelSelection) {
    if (openedOnLevelSelection)
        levelSelectionLayout();
    else
        layoutA();
}

void AdPlacements::mainMenuPlay() {
    if (AdsManager* m = AdsManager::Instance()) {
        m->hideBannerMedium();
        m->showBannerBottomLeft();
    }
}

void AdPlacements::mainMenuBack() {
    if (AdsManager* m = AdsManager::Instance()) {
        m->showBannerMediums();
        m->hideBannerbottomLeft();
    }
}

void AdPlacements::levelChosen(Component& caller) {
    caller.startRoutine(levelChosenAds());
    if (AdsManager* m = AdsManager::Instance()) {
        m->showBannerMediums();
        m->hideBannerbottomLeft();
    }
}

Routine AdPlacements::levelChosenAds() {
    co_await Wait::Frames(kLevelChosenFrames);
    if (AdsManager* m = AdsManager::Instance()) m->ShowMarletCorvi();
}

Routine AdPlacements::resultAds() {
    co_await Wait::Frames(kResultFrames);
    if (AdsManager* m = AdsManager::Instance()) m->ShowMarletCorvi();
    layoutA();
}

void AdPlacements::skipLevel() {
    if (AdsManager* m = AdsManager::Instance()) m->ShowRewardBasedVideo();
}
