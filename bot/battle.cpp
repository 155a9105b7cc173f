#include "bot/battle.hpp"
#include "bot/touch_hand.hpp"
#include "platform/core/engine.hpp"
#include "platform/math/mathf.hpp"
#include "weapons/bullet_generator.hpp"
#include "weapons/cannon_vertical.hpp"
#include <algorithm>
#include <cmath>
#include <cstdio>

using namespace eng;

namespace bot {

namespace {

constexpr double kEngageGrace = 0.5;     // seconds a lost shot may take to come back before the tank moves on
constexpr double kSpotPeriod = 3;        // seconds between searches for a firing spot
constexpr double kShotSpacing = 0.3;     // seconds between taps on FIRE
constexpr float kStickHysteresis = 1.3f; // a new nearest car must be this much nearer to take over
constexpr float kPitchLooked = 90;       // metres within which a raise of the gun is looked for
constexpr long kPitchPeriod = 6;         // frames between searches for the raise
constexpr float kSmallestRaise = 0.2f;   // degrees; a finer raise is left to the next look
constexpr long kGunSettleFrames = 3;     // frames the gun stands still before the next look through it
constexpr double kSightTapSpacing = 1;   // seconds between taps on AIM
constexpr float kDragReach = 200;        // pixels: the longest drag
constexpr float kSwipeTakenAngle = 0.5f; // degrees the turret turns soon after a swipe the game took ...
constexpr long kSwipeTakenFrames = 8;    // ... within this many frames
// Shorter and shorter pushes of the stick, for one that would reach into another control.
constexpr float kStickReaches[] = {1, 0.8f, 0.6f, 0.45f, 0.3f};

float turretYaw(const PlayerTank& tank) {
    return tank.turret->localEulerAngles().y;
}

float groundDistance(const Vec3& a, const Vec3& b) {
    return Vec2::distance({a.x, a.z}, {b.x, b.z});
}

std::string metres(float m) {
    return std::to_string(static_cast<int>(std::lround(m))) + " m";
}

bool canFire(const ShotForecast& f) {
    return f.hits || (f.blocked && f.blockerBreaks);
}

} // namespace

bool Battle::Look::shootable() const {
    return canFire(asIs) || canFire(laidOn) || pitch.has_value();
}

void Battle::reset() {
    mode_ = Mode::Idle;
    target_ = 0;
    engageLostAt_ = -1;
    spot_.reset();
    spotFor_ = 0;
    spotAt_ = -1e9;
    tracks_.clear();
    lastTrackAt_ = -1;
    stickHeld_ = false;
    swipeStage_ = 0;
    dragStage_ = 0;
    gunStillSince_ = 0;
    pitchCar_ = 0;
    pitchGunAngle_.reset();
    sightTappedAt_ = -1e9;
    driver_ = PathDriver{};
    controls_ = ControlFinder{};
}

std::vector<int> Battle::takeDestroyed() {
    return std::exchange(destroyed_, {});
}

std::vector<std::string> Battle::takeNotes() {
    return std::exchange(notes_, {});
}

void Battle::step(Engine& engine, const PlayerTank& tank, TouchHand& hand, double now) {
    ++frame_;
    now_ = now;
    const TouchControls controls = controls_.find(engine);
    driver_.prepare(engine);
    if (!controls.stick || !controls.fire) {
        releaseStick(hand);
        endSwipe(hand);
        mode_ = Mode::Idle;
        return;
    }
    const std::vector<EnemyCar> cars = liveCars(engine);
    trackCars(cars, now);
    if (cars.empty()) {
        releaseStick(hand);
        endSwipe(hand);
        driver_.clearGoal();
        mode_ = Mode::Idle;
        target_ = 0;
        return;
    }
    std::vector<Look> looks;
    looks.reserve(cars.size());
    for (const EnemyCar& car : cars)
        looks.push_back(look(tank, car));
    Look target = *chooseTarget(looks);
    // Too near or too high for the level gun: the raise that would do.
    // The search is dear: it is made afresh every few frames, and kept meanwhile as the gun angle it
    // asks for.
    if (!canFire(target.asIs) && !canFire(target.laidOn) && target.laidOn.range < kPitchLooked &&
        tank.cannon) {
        if (pitchCar_ != target.car.number || frame_ - pitchFrame_ >= kPitchPeriod) {
            const std::optional<float> up = hittingPitch(tank, target.car, target.yawError);
            pitchCar_ = target.car.number;
            pitchFrame_ = frame_;
            pitchGunAngle_ = up ? std::optional<float>(tank.cannon->Current_Angle - *up) : std::nullopt;
        }
        if (pitchGunAngle_) target.pitch = tank.cannon->Current_Angle - *pitchGunAngle_;
    }
    if (tank.cannon) {
        if (std::fabs(tank.cannon->Current_Angle - gunAngle_) > 1e-3f) gunStillSince_ = frame_;
        gunAngle_ = tank.cannon->Current_Angle;
    }
    target_ = target.car.number;
    const Mode before = mode_;
    const int targetBefore = target_;
    if (target.shootable()) {
        mode_ = Mode::Engaging;
        engageLostAt_ = -1;
    } else if (mode_ == Mode::Engaging) {
        if (engageLostAt_ < 0) engageLostAt_ = now;
        if (now - engageLostAt_ > kEngageGrace) mode_ = Mode::Moving;
    } else {
        mode_ = Mode::Moving;
    }
    if (mode_ == Mode::Engaging && (before != mode_ || targetBefore != target_))
        notes_.push_back("car " + std::to_string(target_) + ": in the open " + metres(target.laidOn.range) +
                         " off, laying the gun on it");
    if (mode_ == Mode::Engaging)
        engage(tank, controls, target, hand);
    else
        move(tank, controls, target, hand, now);
    describe(tank, controls, target);
}

void Battle::describe(const PlayerTank& tank, const TouchControls& controls, const Look& target) {
    auto shot = [](const ShotForecast& f) {
        return f.hits         ? "hits"
               : f.blocked    ? (f.blockerBreaks ? "blocked by a prop" : "blocked")
               : f.passesOver ? "over"
                              : "misses";
    };
    const Vec3 p = tank.body->position();
    char buf[320];
    std::snprintf(
        buf, sizeof buf,
        "%s car %d at %.0f m, turret off by %.1f deg, as laid %s, laid on %s; tank at (%.0f, %.0f); "
        "stick %s, swipe %d, drag %d, sight %s, fire %s",
        mode_ == Mode::Engaging ? "engaging" : "moving to", target.car.number, target.laidOn.range,
        target.yawError, shot(target.asIs), shot(target.laidOn), p.x, p.z, stickHeld_ ? "held" : "free",
        swipeStage_, dragStage_, controls.sightOn ? "on" : "off", controls.fireReady ? "ready" : "reloading");
    state_ = buf;
    if (target.pitch) {
        std::snprintf(buf, sizeof buf, "; the gun to raise by %.1f deg", *target.pitch);
        state_ += buf;
    }
    if (spot_ && mode_ == Mode::Moving) {
        std::snprintf(buf, sizeof buf, "; spot (%.0f, %.0f), %zu corners", spot_->x, spot_->z,
                      driver_.corners().size());
        state_ += buf;
    }
}

void Battle::trackCars(const std::vector<EnemyCar>& cars, double now) {
    const float dt = lastTrackAt_ < 0 ? 0 : static_cast<float>(now - lastTrackAt_);
    lastTrackAt_ = now;
    std::map<int, CarTrack> next;
    for (const EnemyCar& car : cars) {
        CarTrack t{car.centre, {}};
        if (auto it = tracks_.find(car.number); it != tracks_.end() && dt > 0)
            t.velocity = it->second.velocity * 0.8f + (car.centre - it->second.centre) / dt * 0.2f;
        next[car.number] = t;
    }
    for (const auto& [number, track] : tracks_)
        if (!next.count(number)) destroyed_.push_back(number);
    tracks_ = std::move(next);
}

Battle::Look Battle::look(const PlayerTank& tank, const EnemyCar& car) const {
    Look l;
    l.car = car;
    l.yawError = turretYawError(tank, car.centre);
    l.asIs = forecastShot(tank, car);
    l.laidOn = forecastShot(tank, car, l.yawError);
    return l;
}

const Battle::Look* Battle::chooseTarget(const std::vector<Look>& looks) const {
    const Look* current = nullptr;
    const Look* nearestShootable = nullptr;
    const Look* nearest = nullptr;
    for (const Look& l : looks) {
        if (l.car.number == target_) current = &l;
        if (l.shootable() && (!nearestShootable || l.laidOn.range < nearestShootable->laidOn.range))
            nearestShootable = &l;
        if (!nearest || l.laidOn.range < nearest->laidOn.range) nearest = &l;
    }
    if (current && current->shootable()) return current;
    if (nearestShootable) return nearestShootable;
    if (current && current->laidOn.range < nearest->laidOn.range * kStickHysteresis) return current;
    return nearest;
}

std::optional<Vec3> Battle::firingSpot(const PlayerTank& tank, const EnemyCar& car) {
    const std::optional<Vec3> here = driver_.onMesh(tank.body->position(), 4);
    if (!here) return std::nullopt;
    const float sightHeight = tank.muzzle->position().y - here->y;
    // Candidates round the car that see it, nearest first, until one can be reached.
    std::vector<std::pair<float, Vec3>> seeing;
    for (float range : kSpotRanges)
        for (int i = 0; i < kSpotDirections; ++i) {
            const float a = static_cast<float>(i) * 2 * mathf::kPi / kSpotDirections;
            const Vec3 wish = car.centre + Vec3{std::sin(a) * range, 0, std::cos(a) * range};
            const std::optional<Vec3> p = driver_.onMesh({wish.x, car.centre.y, wish.z}, 3);
            if (p && clearLine(*p + Vec3{0, sightHeight, 0}, car, tank.root))
                seeing.emplace_back(groundDistance(*here, *p), *p);
        }
    std::sort(seeing.begin(), seeing.end(), [](const auto& x, const auto& y) { return x.first < y.first; });
    std::optional<Vec3> best;
    float bestWay = 0;
    for (const auto& [straight, p] : seeing) {
        if (best && straight >= bestWay) break; // no shorter way is left
        const std::optional<float> way = driver_.wayLength(*here, p);
        if (way && (!best || *way < bestWay)) best = p, bestWay = *way;
    }
    return best;
}

void Battle::engage(const PlayerTank& tank, const TouchControls& controls, const Look& target,
                    TouchHand& hand) {
    // The stick and a swipe never share the screen: the swipe counts only while it is the first finger.
    if (hand.isDown(Finger::Stick)) {
        releaseStick(hand);
        return;
    }
    const float error = target.yawError;
    if (swipeStage_ == 1) {
        hand.moveTo(Finger::Swipe, hand.where(Finger::Swipe) + Vec2{swipeDirection_ * kSwipeTravel, 0});
        swipeStage_ = 2;
        swipeFrom_ = turretYaw(tank);
        swipeMovedAt_ = frame_;
        return;
    }
    if (swipeStage_ == 2) {
        // A swipe the game did not take (the turret stands still) is lifted and made again.
        const bool taken = std::fabs(mathf::deltaAngle(swipeFrom_, turretYaw(tank))) > kSwipeTakenAngle;
        if (std::fabs(error) < kSwipeStop || mathf::sign(error) != swipeDirection_ ||
            (!taken && frame_ - swipeMovedAt_ > kSwipeTakenFrames))
            endSwipe(hand);
        return;
    }
    if (dragStage_ == 1) {
        hand.moveTo(Finger::Swipe, dragTo_);
        dragStage_ = 2;
        return;
    }
    if (dragStage_ == 2) {
        hand.lift(Finger::Swipe);
        dragStage_ = 0;
        lastFingerFrame_ = frame_;
        return;
    }
    if (canFire(target.asIs) || (std::fabs(error) < kSmallestTurn && canFire(target.laidOn))) {
        fire(controls, hand);
        return;
    }
    if (!fingersQuiet()) return;
    const bool raise = !canFire(target.laidOn) && target.pitch;
    const bool bigTurn = std::fabs(error) >= (controls.sightOn ? kDragTurn : kSmallestTurn);
    if (bigTurn && controls.swipeArea) {
        startSwipe(*controls.swipeArea, mathf::sign(error), hand);
        return;
    }
    if (!raise && !(controls.sightOn && std::fabs(error) >= kSmallestTurn)) return;
    // Through the gun sight: on first, then a drag once the gun stands still.
    if (!controls.sightOn) {
        toggleSight(controls, hand);
        return;
    }
    if (frame_ - gunStillSince_ < kGunSettleFrames) return;
    const float up = raise ? *target.pitch : 0;
    if (std::fabs(up) >= kSmallestRaise || std::fabs(error) >= kSmallestTurn)
        startDrag(controls, {error, up}, hand);
}

void Battle::toggleSight(const TouchControls& controls, TouchHand& hand) {
    if (!controls.aim || now_ - sightTappedAt_ < kSightTapSpacing) return;
    hand.tap(controls.aim->center());
    sightTappedAt_ = now_;
    lastFingerFrame_ = frame_;
}

void Battle::startDrag(const TouchControls& controls, Vec2 degrees, TouchHand& hand) {
    if (!controls.dragStart || controls.sightDegreesPerPixel <= 0) return;
    Vec2 pixels = degrees / controls.sightDegreesPerPixel;
    // A long drag is cut to what the screen holds; the next look lays the rest.
    const float longest = std::max(std::fabs(pixels.x), std::fabs(pixels.y));
    if (longest > kDragReach) pixels = pixels * (kDragReach / longest);
    hand.press(Finger::Swipe, *controls.dragStart);
    dragTo_ = *controls.dragStart + pixels;
    dragStage_ = 1;
    lastFingerFrame_ = frame_;
}

void Battle::move(const PlayerTank& tank, const TouchControls& controls, const Look& target, TouchHand& hand,
                  double now) {
    if (swipeStage_ > 0) {
        endSwipe(hand);
        return;
    }
    if (dragStage_ > 0) {
        hand.lift(Finger::Swipe);
        dragStage_ = 0;
        return;
    }
    // Driving goes by the view round the tank, not the sight.
    if (controls.sightOn && fingersQuiet()) toggleSight(controls, hand);
    if (!spot_ || spotFor_ != target.car.number || now - spotAt_ > kSpotPeriod) {
        const std::optional<Vec3> was = spot_;
        const bool sameCar = spotFor_ == target.car.number;
        spot_ = firingSpot(tank, target.car);
        spotFor_ = target.car.number;
        spotAt_ = now;
        const bool moved = !was || !spot_ || groundDistance(*was, *spot_) > PathDriver::kArrivalRadius;
        if (!sameCar || moved) {
            const std::string why = target.laidOn.passesOver ? " (too close for the gun)" : "";
            notes_.push_back(
                "car " + std::to_string(target_) + ": " + metres(target.laidOn.range) + " off" + why +
                (spot_ ? ", driving to a spot " + metres(groundDistance(*spot_, target.car.centre)) +
                             " from it with a clear shot"
                       : ", no spot with a clear shot found; driving at it"));
        }
    }
    driver_.setGoal(*tank.body, spot_ ? *spot_ : target.car.centre, now);
    const Vec2 deflection = driver_.stick(*tank.body, now);
    if (deflection.x == 0 && deflection.y == 0)
        releaseStick(hand);
    else
        holdStick(*controls.stick, controls.swipeArea, deflection, hand);
    if (canFire(target.asIs)) fire(controls, hand); // a shot on the way
}

void Battle::holdStick(const StickPlace& stick, const std::optional<Rect>& swipeArea, Vec2 d,
                       TouchHand& hand) {
    // Pushed as far as it goes, the way the orders lean: a small push may sit in the stick's dead zone.
    const float longest = std::max(std::fabs(d.x), std::fabs(d.y));
    if (longest > 0) d = d / longest;
    // ... but kept out of the swipe area, where a sliding finger would turn the turret.
    Vec2 at = stick.centre;
    for (float reach : kStickReaches) {
        at = stick.centre + Vec2{d.x * reach * stick.travel.x, d.y * reach * stick.travel.y};
        if (!swipeArea || !swipeArea->contains(at)) break;
    }
    if (!hand.isDown(Finger::Stick)) {
        // Down on the knob first; it follows the finger from the next frame.
        hand.press(Finger::Stick, stick.centre);
        stickHeld_ = true;
        lastFingerFrame_ = frame_;
        return;
    }
    hand.moveTo(Finger::Stick, at);
}

void Battle::releaseStick(TouchHand& hand) {
    if (!hand.isDown(Finger::Stick)) return;
    hand.lift(Finger::Stick);
    stickHeld_ = false;
    lastFingerFrame_ = frame_;
}

void Battle::startSwipe(const Rect& area, float direction, TouchHand& hand) {
    // Low in the middle of the area, clear of the banner and the heads-up display along the top.
    hand.press(Finger::Swipe, {area.x + area.width * 0.5f, area.y + area.height * 0.3f});
    swipeStage_ = 1;
    swipeDirection_ = direction;
    lastFingerFrame_ = frame_;
}

void Battle::endSwipe(TouchHand& hand) {
    if (swipeStage_ == 0) return;
    hand.lift(Finger::Swipe);
    swipeStage_ = 0;
    lastFingerFrame_ = frame_;
}

void Battle::fire(const TouchControls& controls, TouchHand& hand) {
    if (!controls.fireReady || now_ - lastShotAt_ < kShotSpacing || swipeStage_ > 0) return;
    hand.tap(controls.fire->center());
    ++shots_;
    lastShotAt_ = now_;
    lastFingerFrame_ = frame_;
}

} // namespace bot
