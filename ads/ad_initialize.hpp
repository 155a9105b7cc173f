// adInitialize: sets the advertisements up once per run of the program, however often its scene is
// entered: seven banners, the interstitial, the video service and the rewarded video, then layout A half a
// second later. Its button handlers forward to the manager.
#pragma once
#include "platform/core/reflection.hpp"
#include <string>

class adInitialize : public eng::ComponentOf<adInitialize> {
public:
    // --- class-wide ---
    static bool initializeOnce; // true when the program starts
    static void resetClassWideState();

    // --- set per scene ---
    std::string BannerId; // the unit id of all seven banner views
    std::string InterstitialId;
    std::string corviid; // the video service's game id
    std::string marletRewardedVideo;

    static constexpr float kLayoutDelay = 0.5f; // seconds of game time

    static void describe(eng::ClassBuilder<adInitialize>& c);
    void onCreate() override;

    // --- button handlers ---
    void showMarletBanner(); // layout A
    void showMarletInterstitial();
    void hideInterstitial();
    void requestMarletRewarded();
    void showMarletRewarded();
    void showCorviAD();
    void hideMarletBanner() {}
};
