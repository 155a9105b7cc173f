// The desktop input backend: drains SDL's event queue at each frame start into the InputSystem.
// Keys by physical position (scancode), mouse and wheel, touch-screen fingers, game controllers (sticks,
// triggers, shoulders, face buttons) and the accelerometer. Window close asks the engine to quit; a resize
// updates the engine's screen size. Focus loss, minimising and a phone's "entering background" suspend
// the app (Engine::setAppSuspended); focus coming back and "entering foreground" end that. Positions are
// pixels from the lower-left corner.
// The window belongs to the renderer; this backend only brings up SDL's controller and sensor parts.
#pragma once
#include "platform/input/input.hpp"
#include <bitset>
#include <cstdint>
#include <map>
#include <optional>
#include <utility>
#include <vector>

union SDL_Event;
struct _SDL_GameController;
struct _SDL_Sensor;

namespace eng {

class Engine;

// --- the pure mappings, also used by tests ---

// KeyCode for an SDL scancode; None for keys the game has no code for.
KeyCode keyFromSdlScancode(int scancode);
// A point in window coordinates (origin top-left) as drawable pixels from the lower-left corner.
// The window and pixel sizes differ on high-density screens.
Vec2 windowToScreen(float x, float y, int windowWidth, int windowHeight, int pixelWidth, int pixelHeight);
// A finger position normalised to the window (0..1, origin top-left) in pixels from the lower-left corner.
Vec2 fingerToScreen(float x, float y, int pixelWidth, int pixelHeight);
// A stick axis (-32768..32767) as -1..1 with a small dead zone round the centre.
float stickAxisValue(int16_t raw);
// A trigger (0..32767) as 0..1.
float triggerAxisValue(int16_t raw);
// The accelerometer's m/s^2 in units of g, in the convention the game reads: the device lying face up
// at rest reads (0, 0, -1).
Vec3 accelerationInG(const float metresPerSecondSquared[3]);
inline constexpr float kScrollPerNotch = 0.1f; // "Mouse ScrollWheel" per wheel notch
inline constexpr float kStickDeadZone = 0.15f;

// Small stable ids for fingers: the smallest id not in use, kept until the finger lifts.
class FingerIds {
public:
    using Key = std::pair<int64_t, int64_t>; // touch device, finger
    // `reserved` is an id that must not be handed out now (the mouse's emulated finger), or -1.
    int acquire(Key finger, int reserved = -1);
    std::optional<int> find(Key finger) const;
    void release(Key finger);
    std::vector<Key> all() const;
    void clear() { ids_.clear(); }

private:
    std::map<Key, int> ids_;
};

struct SdlInputOptions {
    bool initSubsystems = true;   // bring up SDL's game controller and sensor parts
    bool mouseActsAsTouch = true; // desktop play: the left button also acts as finger 0
};

class SdlInput final : public InputBackend {
public:
    using Options = SdlInputOptions;

    SdlInput();
    explicit SdlInput(Options options);
    ~SdlInput() override;
    SdlInput(const SdlInput&) = delete;
    SdlInput& operator=(const SdlInput&) = delete;

    // Makes this the engine's input backend, with the mouse acting as a touch for desktop play.
    static void install(Engine& engine, Options options = {});

    void poll(InputSystem& input, double time) override;
    // One event, as poll() handles it (tests feed made-up events here).
    void handleEvent(InputSystem& input, const SDL_Event& event);

    int controllerCount() const { return static_cast<int>(controllers_.size()); }

private:
    struct Controller {
        _SDL_GameController* handle = nullptr;
        std::bitset<8> held; // by index into the pad button table
    };
    struct ScreenSize {
        int windowWidth, windowHeight, pixelWidth, pixelHeight;
    };
    ScreenSize screenSize(uint32_t windowId) const;
    void openController(int deviceIndex);
    void closeController(int32_t instanceId, InputSystem& input);
    void openSensors();
    void releaseEverything(InputSystem& input);
    // One kind of event each, as handleEvent sorts them.
    void onWindowEvent(InputSystem& input, const SDL_Event& e);
    void onKey(InputSystem& input, const SDL_Event& e);
    void onMouse(InputSystem& input, const SDL_Event& e);
    void onFinger(InputSystem& input, const SDL_Event& e);
    void onPad(InputSystem& input, const SDL_Event& e);

    Options options_;
    uint32_t initialised_ = 0; // SDL subsystems this backend brought up (and takes down)
    bool configured_ = false;
    std::map<int32_t, Controller> controllers_; // by joystick instance id
    std::vector<_SDL_Sensor*> sensors_;
    std::vector<int32_t> accelerometers_; // sensor instance ids
    FingerIds fingers_;
    std::bitset<kKeyCodeCount> keysHeld_;
    std::bitset<3> mouseHeld_;
};

} // namespace eng
