/*
 * Simulates both advertising services on one shared state. Work posted for later waits in a queue
 * ordered by frame, and each frame start delivers what is due, advances the full-screen advert's
 * time and then hands the resulting picture to the overlay, in that order. Load answers and the
 * choice of the first advert are drawn from one private random stream. The screen holds one
 * full-screen advert at a time, and buttons, the countdown and the press functions end it through
 * the same function, which tells its owner.
 */
#include "platform/ads/ad_network.hpp"
#include "platform/ads/ad_core.hpp"
#include "platform/ads/sim_ads.hpp"
#include "platform/core/log.hpp"
#include <algorithm>
#include <array>

namespace eng {

namespace {

// Both ends are included.
struct FrameRange {
    int lo, hi;
};

// How long a filled load takes at 60 frames a second, by format; a "No fill" answer comes sooner.
constexpr std::array<FrameRange, 4> kFillFrames{{{20, 60}, {40, 100}, {60, 150}, {90, 180}}};
constexpr FrameRange kNoFillFrames{10, 30};
constexpr int kSlowFactor = 8;
// Ten seconds at 60 frames a second; it replaces the drawn delay and is not added to it.
constexpr int kTimeoutFrames = 600;
constexpr float kFlakyFillRate = 0.5f;

const char* formatName(AdFormat f) {
    switch (f) {
    case AdFormat::Banner:
        return "banner";
    case AdFormat::Interstitial:
        return "interstitial";
    case AdFormat::Rewarded:
        return "rewarded";
    case AdFormat::Video:
        break;
    }
    return "video";
}

// Slow fills as often as Fill; drawLoad applies its longer delay.
float defaultFillRate(AdMode m) {
    switch (m) {
    case AdMode::NoFill:
        return 0;
    case AdMode::Flaky:
        return kFlakyFillRate;
    case AdMode::Fill:
    case AdMode::Slow:
        break;
    }
    return 1;
}

// Our own adverts until the game gives its own: the network never shows anyone else's.
std::vector<HouseAdvert> neutralAdverts() {
    return {{"Your advert here",
             "Reach players in every level.",
             "Learn more",
             {0.11f, 0.19f, 0.3f, 1},
             {0.96f, 0.66f, 0.12f, 1},
             {}}};
}

std::string sizeAndPosition(AdSize s, AdPosition p) {
    return std::string(adPositionName(p)) + " " + adSizeName(s);
}

} // namespace

const char* adSizeName(AdSize size) {
    return size == AdSize::MediumRectangle ? "medium rectangle" : "banner";
}

const char* adPositionName(AdPosition p) {
    switch (p) {
    case AdPosition::Top:
        return "top";
    case AdPosition::Bottom:
        return "bottom";
    case AdPosition::TopLeft:
        return "top-left";
    case AdPosition::TopRight:
        return "top-right";
    case AdPosition::BottomLeft:
        return "bottom-left";
    case AdPosition::BottomRight:
        return "bottom-right";
    case AdPosition::Center:
        break;
    }
    return "centre";
}

const char* videoShowResultName(VideoShowResult r) {
    switch (r) {
    case VideoShowResult::Finished:
        return "Finished";
    case VideoShowResult::Skipped:
        return "Skipped";
    case VideoShowResult::Failed:
        break;
    }
    return "Failed";
}

// ---------- the shared state ----------

AdCore::AdCore() = default;
// Defined here because the unique_ptr to SimVideoService needs the complete type to destroy it,
// and ad_core.hpp only declares that class.
AdCore::~AdCore() = default;

// Without an engine the frame counts as 0.
int64_t AdCore::frame() const {
    return engine ? engine->clock().frameCount : 0;
}

void AdCore::record(AdFormat format, std::string event, const std::string& unit, std::string detail) {
    AdRecord r{frame(),
               format == AdFormat::Video ? "video" : "ads",
               formatName(format),
               std::move(event),
               unit,
               std::move(detail)};
    // Must come before the push_back below, which moves the strings out of r.
    Log::debug("Ad network, frame " + std::to_string(r.frame) + ": " + r.format + " " + r.event + " '" +
               r.unit + "'" + (r.detail.empty() ? "" : " (" + r.detail + ")"));
    // The count rises for each record past the limit, but the warning appears only for the first,
    // when the old count is still 0.
    if (records.size() < AdNetwork::kMaxRecords) {
        records.push_back(std::move(r));
    } else if (droppedRecords++ == 0) {
        Log::warning("The ad network's list is full; later records are only logged.");
    }
}

// A delay of 0 or less is raised to 1: posted in frame 100, it is due in frame 101. The rising
// order number keeps entries due in the same frame in the order they were posted.
void AdCore::post(int frames, std::function<void()> fn) {
    queue.push_back({frame() + std::max(1, frames), nextOrder++, std::move(fn)});
}

// Moves the due entries out of the queue before running any of them, because a callback may post
// again and so change the queue while it is being walked.
void AdCore::deliverDue() {
    const int64_t now = frame();
    std::vector<Pending> due;
    for (auto it = queue.begin(); it != queue.end();) {
        if (it->due <= now) {
            due.push_back(std::move(*it));
            it = queue.erase(it);
        } else {
            ++it;
        }
    }
    // The order number settles ties, since std::sort does not keep equal entries in sequence.
    std::sort(due.begin(), due.end(), [](const Pending& a, const Pending& b) {
        return a.due != b.due ? a.due < b.due : a.order < b.order;
    });
    for (Pending& p : due)
        p.fn(); // events posted from here wait for the next frame
}

uint64_t AdCore::nextRandom() {
    // splitmix64: small, and the same numbers on every platform
    uint64_t z = (rng += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
}

// The top 53 bits divided by 2 to the 53rd give 0 up to, but not including, 1. With the strict
// comparison in drawLoad, a fill rate of 1 therefore fills every time and a rate of 0 never does.
double AdCore::nextUnit() {
    return static_cast<double>(nextRandom() >> 11) * (1.0 / 9007199254740992.0);
}

LoadOutcome AdCore::drawLoad(AdFormat format) {
    const FrameRange base = kFillFrames[static_cast<size_t>(format)];
    // The 1 added to the span makes hi reachable: for 20 to 60 the remainder runs from 0 to 40.
    auto within = [this](FrameRange r) {
        return r.lo + static_cast<int>(nextRandom() % static_cast<uint64_t>(r.hi - r.lo + 1));
    };
    LoadOutcome out;
    out.filled = nextUnit() < fillRate;
    // The factor runs from 0.5 to just under 3, so a banner's 20 to 60 frames become 10 to 179.
    if (mode == AdMode::Flaky) {
        // Uneven networks: anything from a quick answer to three times the usual wait.
        out.frames = static_cast<int>(within(base) * (0.5 + 2.5 * nextUnit()));
        if (!out.filled) {
            // About three failures in ten are timeouts; the rest are network errors that keep the
            // drawn delay.
            const bool timeout = nextUnit() < 0.3;
            out.error = timeout ? "Request timed out" : "Network error";
            if (timeout) out.frames = kTimeoutFrames;
        }
    } else if (out.filled) {
        // A slow interstitial takes 320 to 800 frames instead of 40 to 100.
        out.frames = within(base) * (mode == AdMode::Slow ? kSlowFactor : 1);
    } else {
        // In Fill and Slow modes a load gets here only once the fill rate has been set below 1.
        out.frames = within(kNoFillFrames) * (mode == AdMode::Slow ? kSlowFactor : 1);
        out.error = "No fill";
    }
    out.frames = std::max(1, out.frames);
    return out;
}

// A count of 0 means that no starting point has been drawn yet, and the added 1 keeps a draw of 0
// from looking like that. With three adverts and a drawn count of 3, the indexes run 0, 1, 2, 0.
// The returned reference points into the list, so it ends when setHouseAdverts replaces that list.
const HouseAdvert& AdCore::drawAdvert() {
    if (adverts.empty()) adverts = neutralAdverts();
    // In turn from a drawn start, so the adverts on the screen together differ.
    if (advertsServed == 0) advertsServed = nextRandom() % adverts.size() + 1;
    return adverts[advertsServed++ % adverts.size()];
}

// A refused state is dropped without a call to its onEnd, so the caller has to act on the false
// result.
bool AdCore::openFullScreen(FullScreenState state) {
    if (screen.kind != FullScreenAd::None) return false;
    screen = std::move(state);
    return true;
}

// The handler is moved out and the screen cleared before the handler runs, so it finds the screen
// free and may open another advert at once. With nothing on the screen the call does nothing, so
// an owner is not told twice.
void AdCore::endFullScreen(bool watched) {
    if (screen.kind == FullScreenAd::None) return;
    auto onEnd = std::move(screen.onEnd);
    screen = {};
    if (onEnd) onEnd(watched);
}

bool AdCore::closeOffered() const {
    return screen.kind == FullScreenAd::Interstitial && screen.elapsed >= screen.countdown;
}

// A skipAfter of 0 offers the button as soon as the countdown runs; a negative one never offers
// it.
bool AdCore::skipOffered() const {
    return screen.kind != FullScreenAd::None && screen.kind != FullScreenAd::Interstitial && screen.running &&
           screen.skipAfter >= 0 && screen.elapsed >= screen.skipAfter;
}

// Time stands still until running is set. An interstitial's elapsed time goes on growing past its
// countdown while it waits for the close button.
void AdCore::tick(float dt) {
    if (screen.kind == FullScreenAd::None || !screen.running) return;
    screen.elapsed += dt;
    if (screen.endsByItself && screen.elapsed >= screen.countdown) endFullScreen(true);
}

void AdCore::syncOverlay() {
    if (!engine) return;
    std::vector<BannerPlacement> placed;
    // Dropping the expired banners first lets the loop below use each locked pointer without a
    // check.
    std::erase_if(banners, [](const std::weak_ptr<SimBanner>& w) { return w.expired(); });
    for (const auto& w : banners) {
        auto b = w.lock();
        // The banner's address serves as the key by which the overlay finds its node again. The
        // click handler holds only a weak pointer, so the overlay never keeps a banner alive.
        placed.push_back({b.get(), b->size(), b->position(), b->isShown(), &b->advert(), [w] {
                              if (auto s = w.lock()) s->clicked();
                          }});
    }
    FullScreenView view;
    view.kind = screen.kind;
    if (screen.kind != FullScreenAd::None) {
        view.advert = &screen.advert;
        view.secondsLeft = screen.countdown - screen.elapsed;
        // A countdown of 0 counts as complete, which also avoids dividing by zero.
        view.progress = screen.countdown > 0 ? std::clamp(screen.elapsed / screen.countdown, 0.0f, 1.0f) : 1;
        view.close = closeOffered();
        view.skip = skipOffered();
        // One button serves both cases, and the offer is tested again at the moment of the press.
        // Only an interstitial can offer close, so closing reports watched and skipping a video
        // reports not watched.
        view.onButton = [this] {
            if (closeOffered() || skipOffered()) endFullScreen(closeOffered());
        };
    }
    overlay.sync(*engine, placed, view);
}

// ---------- the network ----------

AdNetwork::AdNetwork(Engine& engine, Settings settings) : core_(std::make_shared<AdCore>()) {
    core_->engine = &engine;
    core_->rng = settings.seed ^ 0xA5D1C0DEull; // its own stream: ads never shift the game's random draws
    core_->rewarded = std::make_shared<SimRewardedVideo>(core_);
    core_->video = std::make_unique<SimVideoService>(core_);
    setMode(settings.mode);
}

AdNetwork::~AdNetwork() = default;

AdNetwork* AdNetwork::find(const Engine& engine) {
    return engine.subsystem<AdNetwork>();
}

AdNetwork& AdNetwork::of(Engine& engine) {
    if (AdNetwork* n = find(engine)) return *n;
    return install(engine, {AdMode::Fill, engine.config().seed});
}

// Configuring an existing network restarts its random stream and resets the fill rate to the
// mode's own. Its records, adverts, reward and queued events stay.
AdNetwork& AdNetwork::install(Engine& engine, Settings settings) {
    if (AdNetwork* n = find(engine)) {
        n->core_->rng = settings.seed ^ 0xA5D1C0DEull;
        n->setMode(settings.mode);
        return *n;
    }
    auto owned = std::make_unique<AdNetwork>(engine, settings);
    // The reference is taken before the move below, which leaves owned empty.
    AdNetwork& n = *owned;
    engine.addSubsystem(std::move(owned));
    return n;
}

AdMode AdNetwork::mode() const {
    return core_->mode;
}

// Overwrites any rate given earlier, so a custom fill rate must be set after the mode.
void AdNetwork::setMode(AdMode mode) {
    core_->mode = mode;
    core_->fillRate = defaultFillRate(mode);
}

float AdNetwork::fillRate() const {
    return core_->fillRate;
}

void AdNetwork::setFillRate(float rate) {
    core_->fillRate = std::clamp(rate, 0.0f, 1.0f);
}

void AdNetwork::setReward(AdReward reward) {
    core_->reward = std::move(reward);
}

// Resetting the count makes the next drawAdvert choose a new starting point in the new list. An
// empty list brings back the neutral advert.
void AdNetwork::setHouseAdverts(std::vector<HouseAdvert> adverts) {
    core_->adverts = std::move(adverts);
    core_->advertsServed = 0;
}

const std::vector<AdRecord>& AdNetwork::records() const {
    return core_->records;
}

nlohmann::json AdNetwork::report() const {
    nlohmann::json events = nlohmann::json::array();
    for (const AdRecord& r : core_->records)
        events.push_back({{"frame", r.frame},
                          {"service", r.service},
                          {"format", r.format},
                          {"event", r.event},
                          {"unit", r.unit},
                          {"detail", r.detail}});
    return {{"mode", adModeName(core_->mode)},
            {"fill_rate", core_->fillRate},
            {"events", events},
            {"events_dropped", core_->droppedRecords}};
}

FullScreenAd AdNetwork::fullScreen() const {
    return core_->screen.kind;
}

// Clamped because an interstitial stays on the screen after its countdown has run out.
float AdNetwork::fullScreenSecondsLeft() const {
    const FullScreenState& s = core_->screen;
    return s.kind == FullScreenAd::None ? 0 : std::max(0.0f, s.countdown - s.elapsed);
}

bool AdNetwork::closeOffered() const {
    return core_->closeOffered();
}

bool AdNetwork::skipOffered() const {
    return core_->skipOffered();
}

bool AdNetwork::pressClose() {
    if (!core_->closeOffered()) return false;
    core_->endFullScreen(true);
    return true;
}

bool AdNetwork::pressSkip() {
    if (!core_->skipOffered()) return false;
    core_->endFullScreen(false);
    return true;
}

// The pointers are plain ones: they last only as long as somebody else holds the banners.
std::vector<const BannerView*> AdNetwork::bannersShown() const {
    std::vector<const BannerView*> out;
    for (const auto& w : core_->banners)
        if (auto b = w.lock(); b && b->isShown()) out.push_back(b.get());
    return out;
}

// The network keeps only a weak pointer, so the banner lives as long as the caller holds the
// result; once it is released, the next syncOverlay drops it.
std::shared_ptr<BannerView> AdNetwork::createBanner(const std::string& unitId, AdSize size,
                                                    AdPosition position) {
    auto b = std::make_shared<SimBanner>(core_, unitId, size, position);
    core_->banners.push_back(b);
    core_->record(AdFormat::Banner, "create", unitId, sizeAndPosition(size, position));
    return b;
}

std::shared_ptr<InterstitialAd> AdNetwork::createInterstitial(const std::string& unitId) {
    core_->record(AdFormat::Interstitial, "create", unitId);
    return std::make_shared<SimInterstitial>(core_, unitId);
}

RewardedVideoAd& AdNetwork::rewardedVideo() {
    return *core_->rewarded;
}

bool AdNetwork::isInitialized() const {
    return core_->video->isInitialized();
}

void AdNetwork::initialize(const std::string& gameId) {
    core_->video->initialize(gameId);
}

bool AdNetwork::isReady() const {
    return core_->video->isReady();
}

void AdNetwork::show() {
    core_->video->show(nullptr);
}

void AdNetwork::show(std::function<void(VideoShowResult)> onResult) {
    core_->video->show(std::move(onResult));
}

// Events come first, so an advert opened by one is drawn in the same frame. The unscaled time step
// keeps countdowns running while the game clock is stopped.
void AdNetwork::beginFrame() {
    core_->deliverDue();
    core_->tick(core_->engine->clock().unscaledDeltaTime);
    core_->syncOverlay();
}

// ---------- facade ----------

AdNetwork& Ads::network() {
    return AdNetwork::of(Engine::require());
}
AdService& Ads::service() {
    return network();
}
VideoAdService& Ads::videoService() {
    return network();
}

} // namespace eng
