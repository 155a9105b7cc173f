/*
 * Turns moments of the game into show and hide calls on the manager. Banner changes at a menu step
 * are made at once, while interstitials run in routines that first let some frames pass. The
 * manager is looked up again after each wait, since it may have changed meanwhile.
 */
#include "ads/ad_placements.hpp"
#include "ads/ads_manager.hpp"

using namespace eng;

void AdPlacements::layoutA() {
    if (AdsManager* m = AdsManager::Instance()) ad_layouts::showResultLayout(*m);
}

// Names all seven views, so the result does not depend on the layout before it.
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
    if (AdsManager* m = AdsManager::Instance()) ad_layouts::showPlayLayout(*m);
}

void AdPlacements::mainMenuStart(bool openedOnLevelSelection) {
    if (openedOnLevelSelection)
        levelSelectionLayout();
    else
        layoutA();
}

// Swaps the two views that share the bottom-left position and leaves the other five as the
// previous layout set them.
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

// The layout is set after the interstitial call whether or not an advert was ready to show.
Routine AdPlacements::resultAds() {
    co_await Wait::Frames(kResultFrames);
    if (AdsManager* m = AdsManager::Instance()) m->ShowMarletCorvi();
    layoutA();
}

void AdPlacements::skipLevel() {
    if (AdsManager* m = AdsManager::Instance()) m->ShowRewardBasedVideo();
}
