#include "bot/battle.hpp"
#include "bot/touch_hand.hpp"
#include "platform/core/engine.hpp"
#include "platform/math/mathf.hpp"
#include "weapons/bullet_generator.hpp"
#include <algorithm>
#include <cmath>

using namespace eng;

namespace bot {

namespace {

constexpr double kEngageGrace = 0.5;     // seconds a lost shot may take to come back before the tank moves on
constexpr double kSpotPeriod = 3;        // seconds between searches for a firing spot
constexpr double kShotSpacing = 0.3;     // seconds between taps on FIRE
constexpr float kStickHysteresis = 1.3f; // a new nearest car must be this much nearer to take over

float groundDistance(const Vec3& a, const Vec3& b) {
    return Vec2::distance({a.x, a.z}, {b.x, b.z});
}

bool canFire(const ShotForecast& f) {
    return f.hits || (f.blocked && f.blockerBreaks);
}

} // namespace

void Battle::reset() {
    mode_ = Mode::Idle;
    target_ = 0;
    engageLostAt_ = -1;
    spot_.reset();
    spotFor_ = 0;
    spotAt_ = -1e9;
    tracks_.clear();
    lastTrackAt_ = -1;
    stickPressed_ = false;
    swipeStage_ = 0;
    driver_ = PathDriver{};
}

std::vector<int> Battle::takeDestroyed() {
    return std::exchange(destroyed_, {});
}

void Battle::step(Engine& engine, TouchHand& hand, double now) {
    ++frame_;
    now_ = now;
    const std::optional<PlayerTank> tank = findPlayerTank(engine);
    const TouchControls controls = findTouchControls(engine);
    if (!tank || !controls.stick || !controls.fire || !driver_.prepare(engine, *tank->body)) {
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
        looks.push_back(look(*tank, car));
    const Look& target = *chooseTarget(looks);
    target_ = target.car.number;

    if (target.shootable()) {
        mode_ = Mode::Engaging;
        engageLostAt_ = -1;
    } else if (mode_ == Mode::Engaging) {
        if (engageLostAt_ < 0) engageLostAt_ = now;
        if (now - engageLostAt_ > kEngageGrace) mode_ = Mode::Moving;
    } else {
        mode_ = Mode::Moving;
    }
    if (mode_ == Mode::Engaging)
        engage(*tank, controls, target, hand);
    else
        move(*tank, controls, target, hand, now);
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

std::optional<Vec3> Battle::firingSpot(const PlayerTank& tank, const EnemyCar& car) const {
    const std::optional<Vec3> here = PathDriver::onMesh(tank.body->position(), 4);
    if (!here) return std::nullopt;
    const float sightHeight = tank.muzzle->position().y - here->y;
    // Candidates round the car that see it, nearest first, until one can be reached.
    std::vector<std::pair<float, Vec3>> seeing;
    for (float range : kSpotRanges)
        for (int i = 0; i < kSpotDirections; ++i) {
            const float a = static_cast<float>(i) * 2 * mathf::kPi / kSpotDirections;
            const Vec3 wish = car.centre + Vec3{std::sin(a) * range, 0, std::cos(a) * range};
            const std::optional<Vec3> p = PathDriver::onMesh({wish.x, car.centre.y, wish.z}, 3);
            if (p && clearLine(*p + Vec3{0, sightHeight, 0}, car, tank.root))
                seeing.emplace_back(groundDistance(*here, *p), *p);
        }
    std::sort(seeing.begin(), seeing.end(), [](const auto& x, const auto& y) { return x.first < y.first; });
    std::optional<Vec3> best;
    float bestWay = 0;
    for (const auto& [straight, p] : seeing) {
        if (best && straight >= bestWay) break; // no shorter way is left
        const std::optional<float> way = PathDriver::wayLength(*here, p);
        if (way && (!best || *way < bestWay)) best = p, bestWay = *way;
    }
    return best;
}

void Battle::engage(const PlayerTank&, const TouchControls& controls, const Look& target, TouchHand& hand) {
    // The stick and a swipe never share the screen: the swipe counts only while it is the first finger.
    if (hand.isDown(Finger::Stick)) {
        releaseStick(hand);
        return;
    }
    const float error = target.yawError;
    if (swipeStage_ == 1) {
        hand.moveTo(Finger::Swipe, hand.where(Finger::Swipe) + Vec2{swipeDirection_ * kSwipeTravel, 0});
        swipeStage_ = 2;
        return;
    }
    if (swipeStage_ == 2) {
        if (std::fabs(error) < kSwipeStop || mathf::sign(error) != swipeDirection_) endSwipe(hand);
        return;
    }
    if (canFire(target.asIs) || (std::fabs(error) < kSmallestTurn && canFire(target.laidOn))) {
        fire(controls, hand);
        return;
    }
    if (std::fabs(error) >= kSmallestTurn && controls.swipeArea && fingersQuiet())
        startSwipe(*controls.swipeArea, mathf::sign(error), hand);
}

void Battle::move(const PlayerTank& tank, const TouchControls& controls, const Look& target, TouchHand& hand,
                  double now) {
    if (swipeStage_ > 0) {
        endSwipe(hand);
        return;
    }
    if (!spot_ || spotFor_ != target.car.number || now - spotAt_ > kSpotPeriod) {
        spot_ = firingSpot(tank, target.car);
        spotFor_ = target.car.number;
        spotAt_ = now;
    }
    driver_.setGoal(spot_ ? *spot_ : target.car.centre, now);
    const Vec2 deflection = driver_.stick(*tank.body, now);
    if (deflection.x == 0 && deflection.y == 0)
        releaseStick(hand);
    else
        holdStick(*controls.stick, deflection, hand);
    if (canFire(target.asIs)) fire(controls, hand); // a shot on the way
}

void Battle::holdStick(const StickPlace& stick, Vec2 d, TouchHand& hand) {
    if (!hand.isDown(Finger::Stick)) {
        // Down on the knob first; it follows the finger from the next frame.
        hand.press(Finger::Stick, stick.centre);
        lastFingerFrame_ = frame_;
        return;
    }
    hand.moveTo(Finger::Stick, stick.centre + Vec2{d.x * stick.travel.x, d.y * stick.travel.y});
}

void Battle::releaseStick(TouchHand& hand) {
    if (!hand.isDown(Finger::Stick)) return;
    hand.lift(Finger::Stick);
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
