/*
 * Shows the adverts as ordinary UI nodes beneath one persistent canvas. Each sync compares the
 * wanted banners and full-screen view with the nodes that exist: it makes a banner's node when the
 * banner first shows, removes the nodes of banners that are gone and updates the rest. The
 * full-screen nodes are built once and then switched on and off. Layout is written in points, and
 * the canvas scale, set again on each sync, turns them into pixels.
 */
#include "platform/ads/ad_overlay.hpp"
#include "platform/core/engine.hpp"
#include "platform/core/node.hpp"
#include "platform/ui/canvas.hpp"
#include "platform/ui/ui_button.hpp"
#include "platform/ui/ui_image.hpp"
#include "platform/ui/ui_rect.hpp"
#include "platform/ui/ui_text.hpp"
#include <algorithm>
#include <cmath>
#include <memory>

namespace eng {

namespace {

constexpr float kPointsOnShortSide = 360;
constexpr Color kShade{0.03f, 0.03f, 0.04f, 1}; // full screen: nothing of the game shows through
constexpr Color kInk{0.08f, 0.08f, 0.1f, 1};
constexpr Color kButton{0.93f, 0.93f, 0.95f, 1};
constexpr Color kTrack{1, 1, 1, 0.18f};

// Fractions of the screen with the origin at the bottom left, so Top has y = 1. Banners use the
// same value as their own pivot, which puts them flush against the edge or corner.
Vec2 anchorOf(AdPosition p) {
    switch (p) {
    case AdPosition::Top:
        return {0.5f, 1};
    case AdPosition::Bottom:
        return {0.5f, 0};
    case AdPosition::TopLeft:
        return {0, 1};
    case AdPosition::TopRight:
        return {1, 1};
    case AdPosition::BottomLeft:
        return {0, 0};
    case AdPosition::BottomRight:
        return {1, 0};
    case AdPosition::Center:
        break;
    }
    return {0.5f, 0.5f};
}

Node* child(Node& parent, const char* name, const UiRect& rect) {
    Node* n = parent.createChild(name);
    n->addComponent<UiRect>(rect);
    return n;
}

// The text starts empty; callers fill it in afterwards.
UiText* text(Node& parent, const char* name, const UiRect& rect, float size, TextAnchor align,
             Color color = Color::white()) {
    auto* t = child(parent, name, rect)->addComponent<UiText>(std::string(), size);
    t->alignment = align;
    t->color = color;
    return t;
}

// A pill with a caption: the call to action of an advert.
UiText* pill(Node& parent, const UiRect& rect, float size) {
    // The name matters: fillBanner and syncFullScreen look up "Action" to colour the pill.
    Node* n = child(parent, "Action", rect);
    // Touches pass through the pill to what lies beneath it.
    n->addComponent<UiImage>()->raycastTarget = false;
    return text(*n, "Caption", UiRect::stretched(), size, TextAnchor::MiddleCenter, kInk);
}

// Writes only when the string differs, so calling it every frame with the same text changes
// nothing. An empty reference is ignored.
void setText(const Ref<UiText>& t, const std::string& s) {
    if (UiText* p = t.get(); p && p->text != s) p->text = s;
}

// Rounds up, so 4.2 shows as 5 and the display reaches 0 only when the time is up. The small
// amount taken off first keeps a rounding error such as 5.00005 from showing as 6.
std::string wholeSeconds(float s) {
    return std::to_string(static_cast<int>(std::ceil(std::max(0.0f, s) - 1e-4f)));
}

} // namespace

Vec2 AdOverlay::pointSize(AdSize size) {
    return size == AdSize::MediumRectangle ? Vec2{300, 250} : Vec2{320, 50};
}

// The screen's short side counts as 360 points: 720 by 1280 pixels gives a scale of 2, and so does
// 1280 by 720. The lower bound applies when the short side is under 90 pixels.
float AdOverlay::pointScale(float w, float h) {
    const float scale = std::min({std::min(w, h) / kPointsOnShortSide, w / 320, h / 250});
    return std::max(scale, 0.25f);
}

// The anchor shares out the space left over around the banner. On 720 by 1280 pixels a plain
// banner is 640 by 100, so Top puts it at x = 0.5 * 80 = 40 and y = 1180.
Rect AdOverlay::bannerRect(AdSize size, AdPosition position, float w, float h) {
    const float k = pointScale(w, h);
    const Vec2 s = pointSize(size) * k;
    const Vec2 a = anchorOf(position);
    return {a.x * (w - s.x), a.y * (h - s.y), s.x, s.y};
}

Node* AdOverlay::ensureRoot(Engine& engine) {
    if (Node* r = root_.get()) return r;
    // With the root gone, the stored handles belong to the old tree; clearing them makes sync
    // build new nodes.
    banners_.clear();
    full_ = {};
    Node* r = engine.createNode(kRootName);
    r->setPersistent(true);
    auto* canvas = r->addComponent<Canvas>();
    // Automatic scaling is off because sync sets constantScale itself.
    canvas->scaleWithScreen = false;
    canvas->sortingOrder = kSortingOrder;
    root_ = r;
    return r;
}

// Size, position and click handler are taken once, when the node is made; later syncs change only
// its visibility and its advert. The root must exist by now.
AdOverlay::BannerNode AdOverlay::makeBanner(const BannerPlacement& b) {
    const Vec2 anchor = anchorOf(b.position);
    const bool medium = b.size == AdSize::MediumRectangle;
    Node* n =
        child(*root_.get(), (std::string(adPositionName(b.position)) + " " + adSizeName(b.size)).c_str(),
              UiRect::placed(anchor, {0, 0}, pointSize(b.size), anchor));
    n->addComponent<UiImage>();
    auto* button = n->addComponent<UiButton>();
    button->onClick.addListener(b.onClick);

    Node* badge = child(*n, "Badge", UiRect::placed({0, 1}, {3, -3}, {20, 11}, {0, 1}));
    badge->addComponent<UiImage>()->raycastTarget = false;
    text(*badge, "Caption", UiRect::stretched(), 8, TextAnchor::MiddleCenter, kInk)->text = "Ad";

    BannerNode out;
    out.node = n;
    // The medium rectangle stacks its texts above the pill. The narrow banner puts the pill at the
    // right, where it takes 78 points plus a gap of 8, so the texts keep 92 points clear on that
    // side and 28 on the left for the badge.
    if (medium) {
        out.headline = text(*n, "Headline", UiRect::stretched(16, 130, 16, 24), 26, TextAnchor::MiddleCenter);
        out.body = text(*n, "Body", UiRect::stretched(16, 64, 16, 124), 15, TextAnchor::UpperCenter);
        out.action = pill(*n, UiRect::placed({0.5f, 0}, {0, 16}, {170, 36}, {0.5f, 0}), 16);
    } else {
        out.headline = text(*n, "Headline", UiRect::stretched(28, 24, 92, 3), 15, TextAnchor::MiddleLeft);
        out.body = text(*n, "Body", UiRect::stretched(28, 3, 92, 27), 10, TextAnchor::MiddleLeft);
        out.action = pill(*n, UiRect::placed({1, 0.5f}, {-8, 0}, {78, 30}, {1, 0.5f}), 11);
    }
    return out;
}

void AdOverlay::fillBanner(BannerNode& n, const HouseAdvert& advert) {
    // The headline stands for the whole advert: while it stays the same, nothing is rewritten. An
    // empty headline never counts as unchanged, so such an advert is written on every call.
    if (n.shownHeadline == advert.headline && !advert.headline.empty()) return;
    n.shownHeadline = advert.headline;
    Node* node = n.node.get();
    node->getComponent<UiImage>()->color = advert.background;
    node->find("Badge")->getComponent<UiImage>()->color = advert.accent;
    setText(n.headline, advert.headline);
    setText(n.body, advert.body);
    setText(n.action, advert.action);
    if (Node* a = node->find("Action")) a->getComponent<UiImage>()->color = advert.accent;
}

// Builds the nodes only; syncFullScreen supplies the texts, colours and progress each time. The
// root must exist first.
void AdOverlay::makeFullScreen() {
    Node* n = child(*root_.get(), "Full screen", UiRect::stretched());
    n->addComponent<UiImage>(nullptr, kShade); // takes every touch: nothing beneath reacts
    full_.node = n;

    Node* card = child(*n, "Card", UiRect::stretched(36, 44, 36, 56));
    full_.card = card->addComponent<UiImage>();
    full_.card->raycastTarget = false;
    full_.label = text(*card, "Label", UiRect::stretched(12, 0, 12, 8), 12, TextAnchor::UpperLeft);
    full_.headline =
        text(*card, "Headline", UiRect::stretched(24, 150, 24, 40), 34, TextAnchor::MiddleCenter);
    full_.body = text(*card, "Body", UiRect::stretched(24, 90, 24, 110), 18, TextAnchor::UpperCenter);
    full_.action = pill(*card, UiRect::placed({0.5f, 0}, {0, 28}, {200, 40}, {0.5f, 0}), 18);

    // The right inset of 180 keeps the text clear of the button, which is 160 wide and 10 from the
    // edge.
    full_.countdown = text(*n, "Countdown", UiRect::stretched(12, 0, 180, 8), 16, TextAnchor::UpperRight);
    full_.countdown->text.clear();

    Node* track = child(*n, "Progress", UiRect::stretched(36, 20, 36, 0));
    // Moving the upper anchor down to the bottom edge turns the stretched rectangle into a strip
    // along the bottom, and sizeDelta.y then becomes its height.
    track->getComponent<UiRect>()->anchorMax = {1, 0};
    track->getComponent<UiRect>()->sizeDelta.y = 6;
    track->addComponent<UiImage>(nullptr, kTrack)->raycastTarget = false;
    Node* fill = child(*track, "Fill", UiRect::stretched());
    full_.progress = fill->addComponent<UiImage>();
    full_.progress->fillMethod = FillMethod::Horizontal;
    full_.progress->raycastTarget = false;
    full_.progressBar = track;

    Node* button = child(*n, "Button", UiRect::placed({1, 1}, {-10, -8}, {160, 36}, {1, 1}));
    button->addComponent<UiImage>(nullptr, kButton);
    auto* b = button->addComponent<UiButton>();
    // Registered once and forwarded to onButton_, which syncFullScreen replaces on each call, so
    // listeners do not pile up.
    b->onClick.addListener([this] {
        if (onButton_) onButton_();
    });
    full_.buttonText = text(*button, "Caption", UiRect::stretched(), 15, TextAnchor::MiddleCenter, kInk);
    full_.button = button;
}

void AdOverlay::syncFullScreen(const FullScreenView& v) {
    const bool on = v.kind != FullScreenAd::None && v.advert;
    // Nothing is built until a full-screen advert first appears.
    if (!full_.node && !on) return;
    if (!full_.node) makeFullScreen();
    full_.node->setActive(on);
    // Set before the early return, so hiding the advert also drops its old handler.
    onButton_ = v.onButton;
    if (!on) return;
    const bool interstitial = v.kind == FullScreenAd::Interstitial;
    full_.card->color = v.advert->background;
    full_.progress->color = v.advert->accent;
    full_.progress->setFillAmount(v.progress);
    // An interstitial waits for its close button and does not end by itself, so it has no progress
    // bar.
    full_.progressBar->setActive(!interstitial);
    if (Node* a = full_.card->node().find("Action")) a->getComponent<UiImage>()->color = v.advert->accent;
    setText(full_.label, interstitial                            ? "Advertisement"
                         : v.kind == FullScreenAd::RewardedVideo ? "Rewarded video"
                                                                 : "Video advertisement");
    setText(full_.headline, v.advert->headline);
    setText(full_.body, v.advert->body);
    setText(full_.action, v.advert->action);

    // Stays empty for an interstitial whose close button is offered, which clears the old
    // countdown.
    std::string countdown;
    if (interstitial && !v.close)
        countdown = "Close in " + wholeSeconds(v.secondsLeft);
    else if (v.kind == FullScreenAd::RewardedVideo)
        countdown = "Reward in " + wholeSeconds(v.secondsLeft) + " s";
    else if (v.kind == FullScreenAd::Video)
        countdown = "Ends in " + wholeSeconds(v.secondsLeft) + " s";
    setText(full_.countdown, countdown);
    full_.button->setActive(v.close || v.skip);
    setText(full_.buttonText, v.close                                 ? "Close"
                              : v.kind == FullScreenAd::RewardedVideo ? "Skip (no reward)"
                                                                      : "Skip");
    // Must follow the caption change above: the width is measured from the new text, with 40
    // points added as margin.
    full_.button->getComponent<UiRect>()->sizeDelta.x = full_.buttonText->preferredSize().x + 40;
}

// Puts the nodes in the order of the banner list, so later banners lie on top. Banners without a
// node use up no index, and the full-screen advert goes last, above them all.
void AdOverlay::restack(const std::vector<BannerPlacement>& banners) {
    int index = 0;
    for (const BannerPlacement& b : banners)
        if (auto it = banners_.find(b.key); it != banners_.end())
            if (Node* n = it->second.node.get()) n->setSiblingIndex(index++);
    if (Node* f = full_.node.get()) f->setSiblingIndex(root_->childCount() - 1);
}

void AdOverlay::sync(Engine& engine, const std::vector<BannerPlacement>& banners,
                     const FullScreenView& screen) {
    const bool anyShown =
        screen.kind != FullScreenAd::None ||
        std::any_of(banners.begin(), banners.end(), [](const BannerPlacement& b) { return b.shown; });
    // Once the root exists the function carries on even with nothing to show, because nodes still
    // have to be hidden or removed.
    if (!root_ && !anyShown) return;
    Node* root = ensureRoot(engine);
    root->getComponent<Canvas>()->constantScale =
        pointScale(static_cast<float>(engine.screenWidth()), static_cast<float>(engine.screenHeight()));

    // One node per banner object, made when it first shows and removed with the banner.
    for (auto it = banners_.begin(); it != banners_.end();) {
        // An entry goes when its banner has left the list or its node no longer exists.
        const bool live = it->second.node && std::any_of(banners.begin(), banners.end(),
                                                         [&](const auto& b) { return b.key == it->first; });
        if (live) {
            ++it;
            continue;
        }
        if (Node* n = it->second.node.get()) engine.removeNow(n);
        it = banners_.erase(it);
    }
    bool made = false;
    for (const BannerPlacement& b : banners) {
        auto it = banners_.find(b.key);
        if (it == banners_.end()) {
            // A banner that has not been shown yet gets no node; one hidden later keeps its node,
            // switched off.
            if (!b.shown) continue;
            it = banners_.emplace(b.key, makeBanner(b)).first;
            made = true;
        }
        it->second.node->setActive(b.shown);
        if (b.shown) fillBanner(it->second, *b.advert);
    }
    // Read before syncFullScreen, which may build the node; the order needs setting again only
    // when a node has been added.
    const bool hadFullScreen = static_cast<bool>(full_.node);
    syncFullScreen(screen);
    if (made || (!hadFullScreen && full_.node)) restack(banners);
}

AdOverlay::~AdOverlay() {
    // The canvas may outlive the network for a moment: its button must not call back into it.
    if (Node* b = full_.button.get())
        if (auto* button = b->getComponent<UiButton>()) button->onClick.removeAllListeners();
}

} // namespace eng
