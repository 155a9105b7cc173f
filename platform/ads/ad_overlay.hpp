// Internal to the ad network: what the player sees. A persistent canvas over everything else carries the
// banners at their screen positions and the full-screen advert with its countdown and button. Sizes are
// in points: a banner is 320 x 50 points, a medium rectangle 300 x 250, and a point is 1/360 of the
// screen's short side (smaller on screens too narrow for them). The canvas takes the pointer where it
// draws, so touches on an advert never reach the game's buttons beneath it.
#pragma once
#include "platform/ads/ad_network.hpp"
#include "platform/core/object.hpp"
#include "platform/math/rect.hpp"
#include <functional>
#include <map>
#include <string>
#include <vector>

namespace eng {

class Node;
class UiText;
class UiImage;
class UiButton;

struct BannerPlacement {
    const void* key; // the banner object, the same every frame
    AdSize size;
    AdPosition position;
    bool shown;
    const HouseAdvert* advert;
    std::function<void()> onClick;
};

struct FullScreenView {
    FullScreenAd kind = FullScreenAd::None;
    const HouseAdvert* advert = nullptr;
    float secondsLeft = 0;
    float progress = 0; // 0..1 of the countdown
    bool close = false; // the close button is offered
    bool skip = false;  // the skip button is offered
    std::function<void()> onButton;
};

class AdOverlay {
public:
    AdOverlay() = default;
    ~AdOverlay();
    AdOverlay(const AdOverlay&) = delete;
    AdOverlay& operator=(const AdOverlay&) = delete;

    static constexpr int kSortingOrder = 30000; // above every canvas of the game
    static constexpr const char* kRootName = "Ads";

    static Vec2 pointSize(AdSize size);
    // Pixels per point on a screen of this size.
    static float pointScale(float screenWidth, float screenHeight);
    // Where a banner sits, in pixels from the lower-left corner.
    static Rect bannerRect(AdSize size, AdPosition position, float screenWidth, float screenHeight);

    // Brings the screen up to date: every live banner, in order of creation (later ones on top), and the
    // full-screen advert. The canvas is made on the first call that has something to show.
    void sync(Engine& engine, const std::vector<BannerPlacement>& banners, const FullScreenView& screen);
    Node* root() const { return root_.get(); }

private:
    struct BannerNode {
        Ref<Node> node;
        Ref<UiText> headline, body, action;
        std::string shownHeadline;
    };
    struct FullScreenNodes {
        Ref<Node> node, progressBar, button;
        Ref<UiImage> card, progress;
        Ref<UiText> label, headline, body, action, countdown, buttonText;
    };
    Node* ensureRoot(Engine& engine);
    BannerNode makeBanner(const BannerPlacement& b);
    void fillBanner(BannerNode& n, const HouseAdvert& advert);
    void makeFullScreen();
    void syncFullScreen(const FullScreenView& v);
    void restack(const std::vector<BannerPlacement>& banners);

    Ref<Node> root_;
    std::map<const void*, BannerNode> banners_;
    FullScreenNodes full_;
    std::function<void()> onButton_;
};

} // namespace eng
