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

    // One frame of the player's tank: reads the scene, then puts this frame's touches into the hand.
    void step(eng::Engine& engine, const PlayerTank& tank, TouchHand& hand, double now);
    // Forgets the scene (a new one was loaded); lifts nothing itself.
    void reset();

    // Since the last call: the numbers of the cars that dropped out of the fight.
    std::vector<int> takeDestroyed();
    // Since the last call: what the bot set out to do ("car 5: driving to a spot 62 m off it").
    std::vector<std::string> takeNotes();
    int shotsFired() const { return shots_; }
    Mode mode() const { return mode_; }
    // The state in one line, for the debug log.
    const std::string& state() const { return state_; }
    int targetNumber() const { return target_; }

    // Turns finer than this go by a drag through the gun sight, once the sight is on anyway.
    static constexpr float kDragTurn = 4; // degrees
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
        // The gun's raise that, laid on the car, hits it (looked for when the level gun misses).
        std::optional<float> pitch;
        // A shot would hit as the gun points or once it is laid on the car.
        bool shootable() const;
    };

    void trackCars(const std::vector<EnemyCar>& cars, double now);
    Look look(const PlayerTank& tank, const EnemyCar& car) const;
    const Look* chooseTarget(const std::vector<Look>& looks) const;
    std::optional<eng::Vec3> firingSpot(const PlayerTank& tank, const EnemyCar& car);

    void describe(const PlayerTank& tank, const TouchControls& controls, const Look& target);
    void engage(const PlayerTank& tank, const TouchControls& controls, const Look& target, TouchHand& hand);
    void move(const PlayerTank& tank, const TouchControls& controls, const Look& target, TouchHand& hand,
              double now);
    void holdStick(const StickPlace& stick, const std::optional<eng::Rect>& swipeArea, eng::Vec2 deflection,
                   TouchHand& hand);
    void releaseStick(TouchHand& hand);
    void startSwipe(const eng::Rect& area, float direction, TouchHand& hand);
    void endSwipe(TouchHand& hand);
    // Lays the gun through the sight: a drag in the free area by these degrees (right, up).
    void startDrag(const TouchControls& controls, eng::Vec2 degrees, TouchHand& hand);
    void toggleSight(const TouchControls& controls, TouchHand& hand);
    void fire(const TouchControls& controls, TouchHand& hand);
    bool fingersQuiet() const { return frame_ - lastFingerFrame_ >= 3; }

    PathDriver driver_;
    ControlFinder controls_;
    Mode mode_ = Mode::Idle;
    int target_ = 0;
    double engageLostAt_ = -1;
    std::optional<eng::Vec3> spot_;
    int spotFor_ = 0;
    double spotAt_ = -1e9;
    std::map<int, CarTrack> tracks_;
    double lastTrackAt_ = -1;
    std::vector<int> destroyed_;
    std::vector<std::string> notes_;
    std::string state_;
    int shots_ = 0;

    // Gestures in progress.
    long frame_ = 0;
    long lastFingerFrame_ = -100; // a finger last went down or up
    bool stickHeld_ = false;      // the stick finger is down
    int swipeStage_ = 0;          // 0 none, 1 pressed, 2 moved (the turret turns)
    float swipeDirection_ = 0;
    float swipeFrom_ = 0; // the turret's yaw on the hull when the swipe moved
    long swipeMovedAt_ = 0;
    int dragStage_ = 0; // 0 none, 1 pressed, 2 moved (lifts next)
    eng::Vec2 dragTo_;
    float gunAngle_ = 0;     // the gun's angle last frame, to see it still moving
    long gunStillSince_ = 0; // frame since which it has not moved
    double sightTappedAt_ = -1e9;
    int pitchCar_ = 0; // the car the raise was last looked for, when, and the gun angle it asks for
    long pitchFrame_ = 0;
    std::optional<float> pitchGunAngle_;
    double lastShotAt_ = -1e9;
    double now_ = 0;
};

} // namespace bot
