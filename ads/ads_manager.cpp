/*
 * Creates the advertisement objects through the service, keeps them, and shows or hides them on
 * request. Set-up calls fill the pointers, and a show request on a pointer still empty does
 * nothing. The event handlers attached here load the interstitial and the rewarded video again
 * when they close. A reward from either video source ends in passLevel, which stores the progress
 * and returns to the main menu through lvlLoad, unless the level is an earlier one. Instance and
 * onCreate together keep one manager registered across scenes.
 */
#include "ads/ads_manager.hpp"
#include "core/menu_links.hpp"
#include "platform/ads/ad_network.hpp"
#include "platform/core/class_builder.hpp"
#include "platform/core/class_wide_state.hpp"
#include "platform/core/engine.hpp"
#include "platform/core/log.hpp"
#include "platform/core/prefs.hpp"
#include "platform/core/scenes.hpp"
#include <charconv>

using namespace eng;

namespace {

constexpr const char* kMainMenu = "MainMenuFinal";

// Initialised for its side effect of joining the reset function; the cast to void in that function
// only marks the constant as used.
const bool kJoined = class_wide::join(&AdsManager::resetClassWideState);

std::shared_ptr<BannerView> loadedBanner(const std::string& id, AdSize size, AdPosition position) {
    auto banner = Ads::service().createBanner(id, size, position);
    banner->loadAd(AdRequest{});
    return banner;
}

// An empty pointer is skipped, so a layout may run before the banners are created.
void show(const std::shared_ptr<BannerView>& b) {
    if (b) b->show();
}

void hide(const std::shared_ptr<BannerView>& b) {
    if (b) b->hide();
}

// A double as the shortest text that reads back the same ("1", "2.5").
std::string decimal(double v) {
    // The shortest form of a double needs at most 24 characters, so 32 leave room.
    char buf[32];
    auto [end, ec] = std::to_chars(buf, buf + sizeof buf, v);
    return ec == std::errc() ? std::string(buf, end) : std::to_string(v);
}

// A handler that calls the manager only while it exists.
template <class... A, class F> std::function<void(A...)> bound(AdsManager* m, F method) {
    // Holds a Ref rather than the raw pointer, because the service's rewarded video can outlive
    // the manager; an event that comes after the manager is gone is dropped.
    return [self = Ref<AdsManager>(m), method](A... args) {
        if (AdsManager* p = self.get()) (p->*method)(args...);
    };
}

} // namespace

Ref<AdsManager> AdsManager::_instance;
bool AdsManager::BannerAtLeft = false;

void AdsManager::resetClassWideState() {
    (void)kJoined;
    _instance.reset();
    BannerAtLeft = false;
}

void AdsManager::describe(ClassBuilder<AdsManager>& c) {
    using M = AdsManager;
    c.field("showMarletInsterstitial", &M::showMarletInsterstitial)
        .field("rewardedVideoID", &M::rewardedVideoID)
        .message<&M::showBannerTopLeft>("showBannerTopLeft")
        .message<&M::showBannerTopRight>("showBannerTopRight")
        .message<&M::showBannerTopCenter>("showBannerTopCenter")
        .message<&M::showBannerBottomLeft>("showBannerBottomLeft")
        .message<&M::showBannerBottomRight>("showBannerBottomRight")
        .message<&M::showBannerBottomCenter>("showBannerBottomCenter")
        .message<&M::showBannerMediums>("showBannerMediums")
        .message<&M::hideBannertopLeft>("hideBannertopLeft")
        .message<&M::hideBannertopRight>("hideBannertopRight")
        .message<&M::hideBannertopCentre>("hideBannertopCentre")
        .message<&M::hideBannerbottomLeft>("hideBannerbottomLeft")
        .message<&M::hideBannerbottomRight>("hideBannerbottomRight")
        .message<&M::hideBannerbottomCentre>("hideBannerbottomCentre")
        .message<&M::hideBannerMedium>("hideBannerMedium")
        .message<&M::ShowInterstitail>("ShowInterstitail")
        .message<&M::ShowMarletCorvi>("ShowMarletCorvi")
        .message<&M::ShowCorviADS>("ShowCorviADS")
        .message<&M::showCorviMarlet>("showCorviMarlet")
        .message<&M::showMarlet>("showMarlet")
        .message<&M::HideMarletInterstitial>("HideMarletInterstitial")
        .message<&M::ShowRewardBasedVideo>("ShowRewardBasedVideo")
        .message<&M::showRewardedCorvi>("showRewardedCorvi")
        .message<&M::showCorvi>("showCorvi")
        .message<&M::ShowRewardedCorviADS>("ShowRewardedCorviADS");
}
ENG_COMPONENT_CLASS(AdsManager);

// ---------- the single instance ----------

AdsManager* AdsManager::Instance() {
    if (AdsManager* m = _instance.get(); m && !m->going()) return m;
    // Reached when nothing usable is registered, for example when a caller runs before the
    // manager's onCreate. Registering the one found lets the next call take the short path above.
    Engine* engine = Engine::current();
    if (!engine) return nullptr;
    for (AdsManager* m : engine->findComponents<AdsManager>())
        if (!m->going()) {
            m->registerAsInstance();
            return m;
        }
    return nullptr;
}

// Can run twice for one manager, first from Instance and then from its own onCreate, so each step
// here must bear repeating. Persistence is set on the root, so the parents above the node survive
// with it.
void AdsManager::registerAsInstance() {
    _instance = this;
    AdsManagerOperations::Slot::registerHolder(*this);
    Node* root = node().root();
    if (root != &node())
        Log::warning("AdsManager is not on a root node: all of '" + root->name() + "' survives scene loads.");
    root->setPersistent(true);
}

void AdsManager::onCreate() {
    AdsManager* held = _instance.get();
    // Three cases pass on to registration: nothing held, this manager already held through
    // Instance, or the held one going.
    if (held && held != this && !held->going()) {
        Destroy(&node()); // the manager of an earlier scene lives on
        return;
    }
    registerAsInstance();
}

// ---------- banners ----------

void AdsManager::initMarletBannerTopRight(const std::string& id) {
    bannerViewtopRight = loadedBanner(id, AdSize::Banner, AdPosition::TopRight);
}
void AdsManager::initMarletBannerTopLeft(const std::string& id) {
    bannerViewtopLeft = loadedBanner(id, AdSize::Banner, AdPosition::TopLeft);
}
void AdsManager::initMarletBannerBottomRight(const std::string& id) {
    bannerViewbottomRight = loadedBanner(id, AdSize::Banner, AdPosition::BottomRight);
}
void AdsManager::initMarletBannerBottomLeft(const std::string& id) {
    bannerViewbottomLeft = loadedBanner(id, AdSize::Banner, AdPosition::BottomLeft);
}
void AdsManager::initMarletBannerBottomCentre(const std::string& id) {
    bannerViewbottomCentre = loadedBanner(id, AdSize::Banner, AdPosition::Bottom);
}
void AdsManager::initMarletBannerTopCentre(const std::string& id) {
    bannerViewtopCentre = loadedBanner(id, AdSize::Banner, AdPosition::Top);
}
// Takes the same screen position as the small bottom-left banner, so a layout that shows one has
// to hide the other.
void AdsManager::initMarletBannerMedium(const std::string& id) {
    bannerViewmedium = loadedBanner(id, AdSize::MediumRectangle, AdPosition::BottomLeft);
}

void AdsManager::showBannerTopLeft() {
    show(bannerViewtopLeft);
}
void AdsManager::showBannerTopRight() {
    show(bannerViewtopRight);
}
void AdsManager::showBannerTopCenter() {
    show(bannerViewtopCentre);
}
void AdsManager::showBannerBottomLeft() {
    show(bannerViewbottomLeft);
}
void AdsManager::showBannerBottomRight() {
    show(bannerViewbottomRight);
}
void AdsManager::showBannerBottomCenter() {
    show(bannerViewbottomCentre);
}
void AdsManager::showBannerMediums() {
    show(bannerViewmedium);
}
void AdsManager::hideBannertopLeft() {
    hide(bannerViewtopLeft);
}
void AdsManager::hideBannertopRight() {
    hide(bannerViewtopRight);
}
void AdsManager::hideBannertopCentre() {
    hide(bannerViewtopCentre);
}
void AdsManager::hideBannerbottomLeft() {
    hide(bannerViewbottomLeft);
}
void AdsManager::hideBannerbottomRight() {
    hide(bannerViewbottomRight);
}
void AdsManager::hideBannerbottomCentre() {
    hide(bannerViewbottomCentre);
}
void AdsManager::hideBannerMedium() {
    hide(bannerViewmedium);
}

// ---------- interstitial ----------

void AdsManager::initMarletInterstitial(const std::string& id) {
    interstitial = Ads::service().createInterstitial(id);
    interstitial->loadAd(AdRequest{});
    interstitial->onAdClosed.add(bound<>(this, &AdsManager::HandleInterstitialClosed));
    interstitial->onAdLoaded.add(bound<>(this, &AdsManager::HandleInterstitialLoaded));
}

void AdsManager::ShowInterstitail() {
    if (!interstitial) return;
    if (interstitial->isLoaded()) return interstitial->show();
    // Set before the load, since the loaded handler reads it and must find it true however soon it
    // runs.
    showMarletInsterstitial = true;
    interstitial->loadAd(AdRequest{});
}

// Leaves showMarletInsterstitial alone: if ShowInterstitail set it earlier and the load is still
// pending, the advert appears on arrival even though this call asks only for a load.
void AdsManager::ShowMarletCorvi() {
    if (!interstitial) return;
    if (interstitial->isLoaded())
        interstitial->show();
    else
        interstitial->loadAd(AdRequest{});
}

// Cancels a show that waits for loading. It makes no call on the interstitial, so one already on
// the screen is unaffected.
void AdsManager::HideMarletInterstitial() {
    showMarletInsterstitial = false;
}

void AdsManager::HandleInterstitialLoaded() {
    if (!showMarletInsterstitial) return;
    // Cleared before showing so that one request gives one show; the reload after closing then
    // waits for the next request.
    showMarletInsterstitial = false;
    interstitial->show();
}

void AdsManager::HandleInterstitialClosed() {
    Log::debug("interstitial closed.");
    interstitial->loadAd(AdRequest{});
}

// ---------- rewarded video ----------

RewardedVideoAd& AdsManager::video() {
    // The service owns this object, so the manager keeps a plain pointer and must not delete it.
    if (!rewardBasedVideo) rewardBasedVideo = &Ads::service().rewardedVideo();
    return *rewardBasedVideo;
}

// Must run once per manager: handlers add up on the service's single object, and a second set
// would handle each reward twice.
void AdsManager::attachRewardHandlers(RewardedVideoAd& v) {
    v.onAdLoaded.add(bound<>(this, &AdsManager::HandleRewardBasedVideoLoaded));
    v.onAdFailedToLoad.add(bound<const std::string&>(this, &AdsManager::HandleRewardBasedVideoFailedToLoad));
    v.onAdOpening.add(bound<>(this, &AdsManager::HandleRewardBasedVideoOpened));
    v.onAdStarted.add(bound<>(this, &AdsManager::HandleRewardBasedVideoStarted));
    v.onAdRewarded.add(bound<const AdReward&>(this, &AdsManager::HandleRewardBasedVideoRewarded));
    v.onAdClosed.add(bound<>(this, &AdsManager::HandleRewardBasedVideoClosed));
    rewardHandlersAttached_ = true;
}

void AdsManager::RequestRewardBasedVideo(const std::string& id) {
    // Kept for the reloads, which pass this same string back in; assigning it to itself leaves it
    // unchanged.
    rewardedVideoID = id;
    RewardedVideoAd& v = video();
    if (!rewardHandlersAttached_) attachRewardHandlers(v);
    v.loadAd(AdRequest{}, id);
}

// A video that is not ready is only requested. The loaded handler just logs, so the player has to
// ask again.
void AdsManager::ShowRewardBasedVideo() {
    RewardedVideoAd& v = video();
    if (v.isLoaded()) return v.show();
    RequestRewardBasedVideo(rewardedVideoID);
    Log::debug("Reward based video ad is not ready yet.");
}

void AdsManager::HandleRewardBasedVideoLoaded() {
    Log::debug("HandleRewardBasedVideoLoaded event received.");
}

void AdsManager::HandleRewardBasedVideoFailedToLoad(const std::string& message) {
    Log::debug("HandleRewardBasedVideoFailedToLoad event received with message: " + message);
}

void AdsManager::HandleRewardBasedVideoOpened() {
    Log::debug("HandleRewardBasedVideoOpened event received");
}

void AdsManager::HandleRewardBasedVideoStarted() {
    Log::debug("HandleRewardBasedVideoStarted event received");
}

void AdsManager::HandleRewardBasedVideoClosed() {
    Log::debug("HandleRewardBasedVideoClosed event received");
    RequestRewardBasedVideo(rewardedVideoID);
}

void AdsManager::HandleRewardBasedVideoRewarded(const AdReward& reward) {
    Log::debug("HandleRewardBasedVideoRewarded event received for " + decimal(reward.amount) + " " +
               reward.type);
    // Saved before passLevel, so the reward is on record even when that returns early for an
    // earlier level.
    Prefs::setString("GetReward", "true");
    Prefs::save();
    passLevel();
}

// With levels0 at 5, level 3 changes nothing, while levels 5 and 6 are stored and lead to the main
// menu.
void AdsManager::passLevel() {
    const int level = GuiManagers_Links::Level;
    if (level < Prefs::getInt("levels0")) return; // an earlier level: progress stays, so does the scene
    Prefs::setInt("levels0", level);
    startRoutine(lvlLoad());
}

Routine AdsManager::lvlLoad() {
    co_await Wait::Frames(kLevelLoadFrames);
    // Written before the load, so the value is in place when the menu scene starts.
    Prefs::setInt("completedBack", 10);
    Scenes::load(kMainMenu);
}

// ---------- the video service ----------

void AdsManager::InitCorviadd(const std::string& id) {
    VideoAdService& s = Ads::videoService();
    if (!s.isInitialized()) s.initialize(id);
}

// Passes no callback, so watching earns nothing; ShowRewardedCorviADS is the rewarded form.
void AdsManager::showCorvi() {
    VideoAdService& s = Ads::videoService();
    if (s.isReady()) s.show();
}

void AdsManager::ShowRewardedCorviADS() {
    VideoAdService& s = Ads::videoService();
    if (!s.isReady()) return Log::debug("CorviAD Failed to Fetch");
    s.show(bound<VideoShowResult>(this, &AdsManager::HandleShowResult));
}

void AdsManager::HandleShowResult(VideoShowResult result) {
    const std::string name = videoShowResultName(result);
    Log::debug(name);
    // Only a finished video passes the level. Unlike the rewarded-video handler, this path writes
    // no GetReward.
    if (result == VideoShowResult::Finished)
        passLevel();
    else
        Log::debug("No award given. Result was :: " + name);
}
