// Where the touch controls are on the screen this frame, found from the nodes that draw them: the drive
// stick's knob, the fire button and its readiness, the swipe area that turns the turret, the aim button and
// the gun sight's state, a free place to drag the view from, and any canvas button by its node's name.
// Nothing is assumed about pixels; a control that is not there reads empty.
#pragma once
#include "platform/core/node.hpp"
#include "platform/math/rect.hpp"
#include <optional>
#include <string_view>
#include <vector>

class Free_Area_Drag;
class Game_Manager;
class SmoothMoveSwipe;
class Tank_Joystick;

namespace eng {
class Engine;
class Node;
} // namespace eng

namespace bot {

struct StickPlace {
    eng::Vec2 centre; // the knob's centre at rest: a finger lands here to take the stick
    eng::Vec2 travel; // how far the finger moves from the centre for a full deflection on each axis
};

struct TouchControls {
    std::optional<StickPlace> stick;
    std::optional<eng::Rect> fire;
    bool fireReady = false; // the reload bar is full and the button takes a touch
    std::optional<eng::Rect> swipeArea;
    std::optional<eng::Rect> aim; // toggles the gun sight
    bool sightOn = false;         // the gun sight is shown: a drag in the free area aims the gun
    float sightDegreesPerPixel = 0;
    std::optional<eng::Vec2> dragStart; // with the sight on: a point no control takes, to drag from
};

// Finds the controls of the scene now and then, and reads them each frame.
class ControlFinder {
public:
    TouchControls find(const eng::Engine& engine);

private:
    static constexpr long kPeriod = 30; // frames between searches of the scene
    void refresh(const eng::Engine& engine);
    std::vector<eng::Ref<Tank_Joystick>> joysticks_;
    eng::Ref<Game_Manager> gameManager_;
    eng::Ref<SmoothMoveSwipe> swipe_;
    eng::Ref<Free_Area_Drag> drag_;
    long frame_ = 0;
    long foundAt_ = -kPeriod;
    std::optional<eng::Vec2> dragStart_; // the free point found while the sight is up
    bool dragSought_ = false;
};

// The screen rectangle of a button the player can press now: an interactable button on an active node
// named `name` below the root nodes of that name (every root when `rootName` is empty). With several, the
// one on top.
std::optional<eng::Rect> findButtonUnder(const eng::Engine& engine, std::string_view rootName,
                                         std::string_view name);

} // namespace bot
