// The bot's fingers. Everything the bot does to the game goes through here as touch events into the input
// system, exactly as a touch screen or an input script delivers them: a finger goes down, moves, lifts.
// The ids stay clear of the ones a screen or a mouse gives (0, 1, 2, ...), so a person can still touch.
#pragma once
#include "platform/math/vec.hpp"
#include <array>

namespace eng {
class InputSystem;
}

namespace bot {

enum class Finger { Stick, Swipe, Tap };

class TouchHand {
public:
    static constexpr int kFirstFingerId = 20;

    // The input system the touches go to; call at each frame start, before the gestures of that frame.
    void beginFrame(eng::InputSystem& input) { input_ = &input; }

    void press(Finger f, eng::Vec2 at);
    void moveTo(Finger f, eng::Vec2 at); // a finger that is up is left alone
    void lift(Finger f);
    void liftAll();
    // Down and up at once: the press shows this frame and the release the next.
    void tap(eng::Vec2 at);

    bool isDown(Finger f) const { return state(f).down; }
    eng::Vec2 where(Finger f) const { return state(f).at; }
    int fingerId(Finger f) const { return kFirstFingerId + static_cast<int>(f); }

private:
    struct State {
        bool down = false;
        eng::Vec2 at;
    };
    State& state(Finger f) { return fingers_[static_cast<size_t>(f)]; }
    const State& state(Finger f) const { return fingers_[static_cast<size_t>(f)]; }

    eng::InputSystem* input_ = nullptr;
    std::array<State, 3> fingers_{};
};

} // namespace bot
