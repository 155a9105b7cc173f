/*
 * Turns the bot's gestures into touch events and remembers for each finger whether it is down and
 * where, so a press is closed by a lift at the finger's last place.
 */
#include "bot/touch_hand.hpp"
#include "platform/input/input.hpp"

using namespace eng;

namespace bot {

void TouchHand::press(Finger f, Vec2 at) {
    if (!input_) return;
    State& s = state(f);
    // A finger that is still down lifts first, so the new press is a fresh touch.
    if (s.down) input_->touchEvent(fingerId(f), TouchPhase::Ended, s.at);
    input_->touchEvent(fingerId(f), TouchPhase::Began, at);
    s = {true, at};
}

void TouchHand::moveTo(Finger f, Vec2 at) {
    State& s = state(f);
    if (!input_ || !s.down || (s.at.x == at.x && s.at.y == at.y)) return;
    input_->touchEvent(fingerId(f), TouchPhase::Moved, at);
    s.at = at;
}

void TouchHand::lift(Finger f) {
    State& s = state(f);
    if (!input_ || !s.down) return;
    input_->touchEvent(fingerId(f), TouchPhase::Ended, s.at);
    // Only `down` is cleared: `at` stays, so where() still gives the last place after a lift.
    s.down = false;
}

void TouchHand::liftAll() {
    for (Finger f : {Finger::Stick, Finger::Swipe, Finger::Tap})
        lift(f);
}

void TouchHand::tap(Vec2 at) {
    press(Finger::Tap, at);
    lift(Finger::Tap);
}

} // namespace bot
