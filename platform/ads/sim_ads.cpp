/*
 * Carries out loads and shows for banners, interstitials, rewarded videos and the video service on
 * top of one shared AdCore. A load draws its outcome and advert at once, then posts them to the
 * core with a delay in frames; the posted callback hands them to answer(), which updates the
 * state. A full-screen show gives the core a FullScreenState whose onEnd leads back to closed() or
 * ended(). The objects hold the core weakly and the callbacks hold nothing strongly but their
 * data, so a step does nothing once its object or the core is gone.
 */
#include "platform/ads/sim_ads.hpp"
#include "platform/core/application.hpp"
#include "platform/core/log.hpp"
#include <charconv>

namespace eng {

namespace {

constexpr const char* kNoUnit = "Invalid request: no ad unit id";

// The network's answer to a load, and the advert it fills with, drawn when the load is asked for.
struct Answer {
    // Holds the filled flag, the delay in frames and the error text, in that order.
    LoadOutcome outcome;
    // Stays default-constructed unless the outcome is filled.
    HouseAdvert advert;
};

// Drawing at request time means the order of the loads, not of their arrivals, decides which
// advert each one gets. A load that is not filled draws no advert.
Answer drawAnswer(AdCore& core, AdFormat format, const std::string& unit) {
    Answer a;
    if (unit.empty()) {
        // An empty unit skips the draw and fails with a delay of 1 frame, so even this error
        // reaches the caller through post() like any other answer.
        a.outcome = {false, 1, kNoUnit};
        return a;
    }
    a.outcome = core.drawLoad(format);
    if (a.outcome.filled) a.advert = core.drawAdvert();
    return a;
}

// Gives the shortest text that reads back as the same number: 10 becomes "10" and 2.5 becomes
// "2.5", where std::to_string would write "10.000000". That is the fallback only if the buffer
// were too small.
std::string amountText(double amount) {
    char buf[32];
    auto [end, ec] = std::to_chars(buf, buf + sizeof buf, amount);
    return ec == std::errc() ? std::string(buf, end) : std::to_string(amount);
}

} // namespace

// ---------- banner ----------

SimBanner::SimBanner(std::weak_ptr<AdCore> core, std::string unit, AdSize size, AdPosition position)
    : core_(std::move(core)), unit_(std::move(unit)), size_(size), position_(position) {}

// One load at a time: loading_ blocks a second until answer() clears it. loaded_ is left alone, so
// a banner that already has an advert goes on showing it during a reload.
void SimBanner::loadAd(const AdRequest&) {
    auto core = core_.lock();
    if (!core) return;
    if (loading_) return core->record(AdFormat::Banner, "load", unit_, "ignored: already loading");
    core->record(AdFormat::Banner, "load", unit_);
    loading_ = true;
    Answer a = drawAnswer(*core, AdFormat::Banner, unit_);
    // The callback owns a copy of the answer but only a weak reference to the banner, so a pending
    // load does not keep a dropped banner alive.
    core->post(a.outcome.frames, [self = weak_from_this(), a] {
        if (auto s = self.lock()) s->answer(a.outcome, a.advert);
    });
}

void SimBanner::answer(const LoadOutcome& outcome, const HouseAdvert& advert) {
    auto core = core_.lock();
    if (!core) return;
    // Cleared before the outcome is looked at, so that a failed load can be followed by another.
    loading_ = false;
    if (!outcome.filled) return core->record(AdFormat::Banner, "failed", unit_, outcome.error);
    loaded_ = true; // a failed reload keeps showing the advert it had
    advert_ = advert;
    core->record(AdFormat::Banner, "loaded", unit_, advert.headline);
}

// Only lifts the hidden flag; isShown() also needs loaded_, so calling this before an advert
// arrives is fine and the banner appears when it does.
void SimBanner::show() {
    if (auto core = core_.lock()) core->record(AdFormat::Banner, "show", unit_);
    hidden_ = false;
}

// Keeps the advert and any load in flight. An advert that arrives while hidden stays off the
// screen until show().
void SimBanner::hide() {
    if (auto core = core_.lock()) core->record(AdFormat::Banner, "hide", unit_);
    hidden_ = true;
}

// Clicks count only while the banner is shown. An advert without a url still has its click
// recorded.
void SimBanner::clicked() {
    auto core = core_.lock();
    if (!core || !isShown()) return;
    core->record(AdFormat::Banner, "clicked", unit_, advert_.headline);
    if (!advert_.url.empty()) Application::openUrl(advert_.url);
}

// ---------- interstitial ----------

SimInterstitial::SimInterstitial(std::weak_ptr<AdCore> core, std::string unit)
    : core_(std::move(core)), unit_(std::move(unit)) {}

// Refused while loading or showing. A load while an advert is ready is accepted and gives that
// advert up: isLoaded() turns false until the answer, and a failure then ends in Empty.
void SimInterstitial::loadAd(const AdRequest&) {
    auto core = core_.lock();
    if (!core) return;
    if (state_ == State::Loading)
        return core->record(AdFormat::Interstitial, "load", unit_, "ignored: already loading");
    if (state_ == State::Showing)
        return core->record(AdFormat::Interstitial, "load", unit_, "ignored: on the screen");
    core->record(AdFormat::Interstitial, "load", unit_);
    state_ = State::Loading;
    Answer a = drawAnswer(*core, AdFormat::Interstitial, unit_);
    core->post(a.outcome.frames, [self = weak_from_this(), a] {
        if (auto s = self.lock()) s->answer(a.outcome, a.advert);
    });
}

// A failure is recorded but raises no event, as this interface has no failure signal.
void SimInterstitial::answer(const LoadOutcome& outcome, const HouseAdvert& advert) {
    auto core = core_.lock();
    if (!core) return;
    if (!outcome.filled) {
        state_ = State::Empty;
        return core->record(AdFormat::Interstitial, "failed", unit_, outcome.error);
    }
    state_ = State::Loaded;
    advert_ = advert;
    core->record(AdFormat::Interstitial, "loaded", unit_, advert.headline);
    // Emitted last, with state and advert in place, so a handler may call show() straight away.
    onAdLoaded.emit();
}

void SimInterstitial::show() {
    auto core = core_.lock();
    if (!core) return;
    if (state_ != State::Loaded) {
        Log::warning("The interstitial '" + unit_ + "' was asked to show before an advert loaded.");
        return core->record(AdFormat::Interstitial, "show", unit_, "refused: not loaded");
    }
    FullScreenState s;
    s.kind = FullScreenAd::Interstitial;
    s.unit = unit_;
    s.advert = advert_;
    s.countdown = AdNetwork::kInterstitialCountdown;
    s.running = true;
    // The bool is ignored: an interstitial grants nothing, so every ending is treated alike.
    s.onEnd = [self = weak_from_this()](bool) {
        if (auto p = self.lock()) p->closed();
    };
    // The state changes only after the core accepts. When another advert holds the screen, this
    // one stays Loaded and can be shown later.
    if (!core->openFullScreen(std::move(s)))
        return core->record(AdFormat::Interstitial, "show", unit_,
                            "refused: another advert is on the screen");
    state_ = State::Showing;
    core->record(AdFormat::Interstitial, "show", unit_, advert_.headline);
}

// Reached through onEnd. The state is Empty at once, while the event is posted with a delay of 1,
// so an onAdClosed handler can already call loadAd().
void SimInterstitial::closed() {
    auto core = core_.lock();
    if (!core) return;
    state_ = State::Empty; // each advert shows once
    core->post(1, [self = weak_from_this()] {
        auto s = self.lock();
        auto c = s ? s->core_.lock() : nullptr;
        if (!c) return;
        c->record(AdFormat::Interstitial, "closed", s->unit_);
        s->onAdClosed.emit();
    });
}

// ---------- rewarded video ----------

void SimRewardedVideo::loadAd(const AdRequest&, const std::string& unitId) {
    auto core = core_.lock();
    if (!core) return;
    if (state_ == State::Loading)
        return core->record(AdFormat::Rewarded, "load", unitId, "ignored: already loading");
    if (state_ == State::Showing)
        return core->record(AdFormat::Rewarded, "load", unitId, "ignored: on the screen");
    // Set after the guards, so an ignored load can not rename the unit whose advert is loading or
    // on the screen.
    unit_ = unitId;
    core->record(AdFormat::Rewarded, "load", unit_);
    state_ = State::Loading;
    Answer a = drawAnswer(*core, AdFormat::Rewarded, unit_);
    core->post(a.outcome.frames, [self = weak_from_this(), a] {
        if (auto s = self.lock()) s->answer(a.outcome, a.advert);
    });
}

// Unlike the interstitial, a failure is passed to the game. The state is already Empty by then, so
// the handler may load again at once.
void SimRewardedVideo::answer(const LoadOutcome& outcome, const HouseAdvert& advert) {
    auto core = core_.lock();
    if (!core) return;
    if (!outcome.filled) {
        state_ = State::Empty;
        core->record(AdFormat::Rewarded, "failed", unit_, outcome.error);
        return onAdFailedToLoad.emit(outcome.error);
    }
    state_ = State::Loaded;
    advert_ = advert;
    core->record(AdFormat::Rewarded, "loaded", unit_, advert.headline);
    onAdLoaded.emit();
}

// Opens the screen without setting running, then posts two steps: "opening" after 1 frame and
// "started" after 2. The second step starts the countdown, so onAdOpening comes before
// onAdStarted.
void SimRewardedVideo::show() {
    auto core = core_.lock();
    if (!core) return;
    if (state_ != State::Loaded) {
        Log::warning("The rewarded video was asked to show before a video loaded.");
        return core->record(AdFormat::Rewarded, "show", unit_, "refused: not loaded");
    }
    FullScreenState s;
    s.kind = FullScreenAd::RewardedVideo;
    s.unit = unit_;
    s.advert = advert_;
    s.countdown = AdNetwork::kRewardedSeconds;
    s.skipAfter = 0;
    s.endsByItself = true;
    s.onEnd = [self = weak_from_this()](bool watched) {
        if (auto p = self.lock()) p->ended(watched);
    };
    if (!core->openFullScreen(std::move(s)))
        return core->record(AdFormat::Rewarded, "show", unit_, "refused: another advert is on the screen");
    state_ = State::Showing;
    core->record(AdFormat::Rewarded, "show", unit_, advert_.headline);
    auto self = weak_from_this();
    core->post(1, [self] {
        auto s = self.lock();
        auto c = s ? s->core_.lock() : nullptr;
        if (!c) return;
        c->record(AdFormat::Rewarded, "opening", s->unit_);
        s->onAdOpening.emit();
    });
    core->post(2, [self] {
        auto s = self.lock();
        auto c = s ? s->core_.lock() : nullptr;
        // If the screen no longer holds a rewarded video, neither the countdown nor the started
        // event may happen.
        if (!c || c->screen.kind != FullScreenAd::RewardedVideo) return; // skipped before it started
        c->screen.running = true;                                        // the countdown runs from here
        c->record(AdFormat::Rewarded, "started", s->unit_);
        s->onAdStarted.emit();
    });
}

// Turns the end of the video into events. Watched to the end, the reward comes after 1 frame and
// the close after 2, so handlers learn of the reward first. Skipped, only the close comes, after 1
// frame.
void SimRewardedVideo::ended(bool watched) {
    auto core = core_.lock();
    if (!core) return;
    state_ = State::Empty;
    auto self = weak_from_this();
    if (watched) {
        core->post(1, [self] {
            auto s = self.lock();
            auto c = s ? s->core_.lock() : nullptr;
            if (!c) return;
            // A copy, so every handler gets the same reward even if one of them changes the
            // core's.
            const AdReward reward = c->reward;
            c->record(AdFormat::Rewarded, "rewarded", s->unit_,
                      amountText(reward.amount) + " " + reward.type);
            s->onAdRewarded.emit(reward);
        });
    }
    core->post(watched ? 2 : 1, [self, watched] {
        auto s = self.lock();
        auto c = s ? s->core_.lock() : nullptr;
        if (!c) return;
        c->record(AdFormat::Rewarded, "closed", s->unit_, watched ? "" : "skipped: no reward");
        s->onAdClosed.emit();
    });
}

// ---------- video service ----------

void SimVideoService::initialize(const std::string& gameId) {
    auto core = core_.lock();
    if (!core) return;
    if (initialised_)
        return core->record(AdFormat::Video, "initialise", gameId, "ignored: already initialised");
    // A refused empty id leaves initialised_ false, so a later call with a proper id still works.
    if (gameId.empty()) {
        Log::warning("The video advertising service needs a game id.");
        return core->record(AdFormat::Video, "initialise", gameId, "refused: no game id");
    }
    initialised_ = true;
    gameId_ = gameId;
    core->record(AdFormat::Video, "initialise", gameId_);
    fetch();
}

// The guard keeps at most one fetch in flight and one video cached, which makes extra calls from
// retries harmless.
void SimVideoService::fetch() {
    auto core = core_.lock();
    if (!core || fetching_ || ready_) return;
    fetching_ = true;
    Answer a = drawAnswer(*core, AdFormat::Video, gameId_);
    // This class has no weak_from_this(), so its callbacks hold the core weakly and reach the
    // service through core->video.
    core->post(a.outcome.frames, [weak = core_, a] {
        if (auto c = weak.lock()) c->video->answer(a.outcome, a.advert);
    });
}

void SimVideoService::answer(const LoadOutcome& outcome, const HouseAdvert& advert) {
    auto core = core_.lock();
    if (!core) return;
    fetching_ = false;
    if (!outcome.filled) {
        core->record(AdFormat::Video, "failed", gameId_, outcome.error);
        // fetching_ is already false here, so the delayed fetch() passes its guard unless another
        // fetch has begun meanwhile.
        core->post(kRetryFrames, [weak = core_] {
            if (auto c = weak.lock()) c->video->fetch();
        });
        return;
    }
    ready_ = true;
    advert_ = advert;
    core->record(AdFormat::Video, "ready", gameId_, advert.headline);
}

// Records the refusal now but posts the Failed result, giving the caller its answer the same way
// as after a real show. Without a callback nothing is posted.
void SimVideoService::refuse(const std::string& why, std::function<void(VideoShowResult)> onResult) {
    auto core = core_.lock();
    if (!core) return;
    core->record(AdFormat::Video, "show", gameId_, "refused: " + why);
    if (!onResult) return;
    core->post(1, [weak = core_, onResult = std::move(onResult)] {
        auto c = weak.lock();
        if (!c) return;
        c->record(AdFormat::Video, "failed", c->video->gameId_, "nothing shown");
        onResult(VideoShowResult::Failed);
    });
}

void SimVideoService::show(std::function<void(VideoShowResult)> onResult) {
    auto core = core_.lock();
    if (!core) return;
    if (!initialised_) return refuse("not initialised", std::move(onResult));
    if (!ready_) return refuse("not ready", std::move(onResult));
    FullScreenState s;
    s.kind = FullScreenAd::Video;
    s.unit = gameId_;
    s.advert = advert_;
    s.countdown = AdNetwork::kVideoSeconds;
    s.skipAfter = AdNetwork::kVideoSkipAfter;
    s.endsByItself = true;
    s.running = true;
    // onResult is copied, not moved, because the refusal below still needs it when the screen is
    // taken.
    s.onEnd = [weak = core_, onResult](bool watched) {
        if (auto c = weak.lock()) c->video->ended(watched, onResult);
    };
    if (!core->openFullScreen(std::move(s)))
        return refuse("another advert is on the screen", std::move(onResult));
    // Cleared only once the video is on the screen, so a refused show keeps it. It must be false
    // before ended() runs, or fetch() would return without fetching.
    ready_ = false;
    core->record(AdFormat::Video, "show", gameId_, advert_.headline);
}

// Posts the result and fetches the next video without waiting for the callback to run.
void SimVideoService::ended(bool watched, const std::function<void(VideoShowResult)>& onResult) {
    auto core = core_.lock();
    if (!core) return;
    core->post(1, [weak = core_, watched, onResult] {
        auto c = weak.lock();
        if (!c) return;
        c->record(AdFormat::Video, watched ? "finished" : "skipped", c->video->gameId_);
        if (onResult) onResult(watched ? VideoShowResult::Finished : VideoShowResult::Skipped);
    });
    fetch(); // the service caches the next video by itself
}

} // namespace eng
