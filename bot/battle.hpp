// The bot's play in a gameplay scene, one frame at a time, with the touch controls only. It picks the
// nearest enemy car it can shoot (else the nearest), drives along the navigation mesh to the nearest spot
// with a clear shot at it from a range the level gun can hit at, stops, swipes the turret onto it and
// taps FIRE when the forecast shell meets the car. Shots come on the way too, whenever one would hit.
#pragma once
#include "bot/battlefield.hpp"
#include "bot/path_driver.hpp"
#include "bot/screen_controls.hpp"
#include <functional>
#include <map>
#include <string>
#include <vector>

namespace bot {

class TouchHand;

class Battle {
public:
    enum class Mode { Idle, Moving, Engaging };

    // One frame: reads the scene, then puts this frame's touches into the hand.
    void step(eng::Engine& engine, TouchHand& hand, double now);
    // Forgets the scene (a new one was loaded); lifts nothing itself.
    void reset();

    // Since the last call: the numbers of the cars that dropped out of the fight.
    std::vector<int> takeDestroyed();
    int shotsFired() const { return shots_; }
    Mode mode() const { return mode_; }
    int targetNumber() const { return target_; }

    // Swipes: the finger travels this far to start a turn, and lifts within this of the aim.
    static constexpr float kSwipeTravel = 60;    // pixels
    static constexpr float kSwipeStop = 1.2f;    // degrees
    static constexpr float kSmallestTurn = 0.7f; // degrees; a finer error is left to the next look
    // Firing spots: this far from the car, along the ground.
    static constexpr float kSpotRanges[3] = {55, 70, 85};
    static constexpr int kSpotDirections = 16;

private:
    struct CarTrack {
        eng::Vec3 centre;
        eng::Vec3 velocity;
    };
    struct Look {
        EnemyCar car;
        float yawError = 0;
        ShotForecast asIs;   // the gun as it points
        ShotForecast laidOn; // after turning the turret onto the car
        bool shootable() const { return laidOn.hits || (laidOn.blocked && laidOn.blockerBreaks); }
    };

    void trackCars(const std::vector<EnemyCar>& cars, double now);
    Look look(const PlayerTank& tank, const EnemyCar& car) const;
    const Look* chooseTarget(const std::vector<Look>& looks) const;
    std::optional<eng::Vec3> firingSpot(const PlayerTank& tank, const EnemyCar& car) const;

    void engage(const PlayerTank& tank, const TouchControls& controls, const Look& target, TouchHand& hand);
    void move(const PlayerTank& tank, const TouchControls& controls, const Look& target, TouchHand& hand,
              double now);
    void holdStick(const StickPlace& stick, eng::Vec2 deflection, TouchHand& hand);
    void releaseStick(TouchHand& hand);
    void startSwipe(const eng::Rect& area, float direction, TouchHand& hand);
    void endSwipe(TouchHand& hand);
    void fire(const TouchControls& controls, TouchHand& hand);
    bool fingersQuiet() const { return frame_ - lastFingerFrame_ >= 3; }

    PathDriver driver_;
    Mode mode_ = Mode::Idle;
    int target_ = 0;
    double engageLostAt_ = -1;
    std::optional<eng::Vec3> spot_;
    int spotFor_ = 0;
    double spotAt_ = -1e9;
    std::map<int, CarTrack> tracks_;
    double lastTrackAt_ = -1;
    std::vector<int> destroyed_;
    int shots_ = 0;

    // Gestures in progress.
    long frame_ = 0;
    long lastFingerFrame_ = -100; // a finger last went down or up
    bool stickPressed_ = false;   // down on the knob, moving from the next frame on
    int swipeStage_ = 0;          // 0 none, 1 pressed, 2 moved (the turret turns)
    float swipeDirection_ = 0;
    double lastShotAt_ = -1e9;
    double now_ = 0;
};

} // namespace bot
