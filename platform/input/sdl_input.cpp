/*
 * Empties SDL's event queue at each poll and turns keyboard, mouse, touch, gamepad and motion
 * events into calls on the input system, using its key codes, axis names and pixel coordinates
 * counted from the lower-left corner. Lookup tables and small conversion functions do the
 * translating, and handleEvent passes most events to a handler for their device. The backend
 * remembers which keys, mouse buttons, pad buttons and fingers are down, so that it can release
 * them itself: keys, mouse buttons and fingers when the window loses focus, pad buttons when their
 * pad is unplugged. Window and application events go to the current engine, when there is one.
 */
#include "platform/input/sdl_input.hpp"
#include "platform/core/engine.hpp"
#include "platform/core/log.hpp"
#include <SDL.h>
#include <algorithm>
#include <array>
#include <cmath>
#include <string>

namespace eng {

namespace {

struct ScancodeKey {
    SDL_Scancode scancode;
    KeyCode key;
};

// Physical key positions, so movement keys sit under the same fingers on every keyboard layout.
constexpr ScancodeKey kScancodeKeys[] = {
    {SDL_SCANCODE_A, KeyCode::A},
    {SDL_SCANCODE_B, KeyCode::B},
    {SDL_SCANCODE_C, KeyCode::C},
    {SDL_SCANCODE_D, KeyCode::D},
    {SDL_SCANCODE_E, KeyCode::E},
    {SDL_SCANCODE_F, KeyCode::F},
    {SDL_SCANCODE_G, KeyCode::G},
    {SDL_SCANCODE_H, KeyCode::H},
    {SDL_SCANCODE_I, KeyCode::I},
    {SDL_SCANCODE_J, KeyCode::J},
    {SDL_SCANCODE_K, KeyCode::K},
    {SDL_SCANCODE_L, KeyCode::L},
    {SDL_SCANCODE_M, KeyCode::M},
    {SDL_SCANCODE_N, KeyCode::N},
    {SDL_SCANCODE_O, KeyCode::O},
    {SDL_SCANCODE_P, KeyCode::P},
    {SDL_SCANCODE_Q, KeyCode::Q},
    {SDL_SCANCODE_R, KeyCode::R},
    {SDL_SCANCODE_S, KeyCode::S},
    {SDL_SCANCODE_T, KeyCode::T},
    {SDL_SCANCODE_U, KeyCode::U},
    {SDL_SCANCODE_V, KeyCode::V},
    {SDL_SCANCODE_W, KeyCode::W},
    {SDL_SCANCODE_X, KeyCode::X},
    {SDL_SCANCODE_Y, KeyCode::Y},
    {SDL_SCANCODE_Z, KeyCode::Z},
    {SDL_SCANCODE_0, KeyCode::Alpha0},
    {SDL_SCANCODE_1, KeyCode::Alpha1},
    {SDL_SCANCODE_2, KeyCode::Alpha2},
    {SDL_SCANCODE_3, KeyCode::Alpha3},
    {SDL_SCANCODE_4, KeyCode::Alpha4},
    {SDL_SCANCODE_5, KeyCode::Alpha5},
    {SDL_SCANCODE_6, KeyCode::Alpha6},
    {SDL_SCANCODE_7, KeyCode::Alpha7},
    {SDL_SCANCODE_8, KeyCode::Alpha8},
    {SDL_SCANCODE_9, KeyCode::Alpha9},
    {SDL_SCANCODE_KP_0, KeyCode::Keypad0},
    {SDL_SCANCODE_KP_1, KeyCode::Keypad1},
    {SDL_SCANCODE_KP_2, KeyCode::Keypad2},
    {SDL_SCANCODE_KP_3, KeyCode::Keypad3},
    {SDL_SCANCODE_KP_4, KeyCode::Keypad4},
    {SDL_SCANCODE_KP_5, KeyCode::Keypad5},
    {SDL_SCANCODE_KP_6, KeyCode::Keypad6},
    {SDL_SCANCODE_KP_7, KeyCode::Keypad7},
    {SDL_SCANCODE_KP_8, KeyCode::Keypad8},
    {SDL_SCANCODE_KP_9, KeyCode::Keypad9},
    {SDL_SCANCODE_KP_PLUS, KeyCode::KeypadPlus},
    {SDL_SCANCODE_KP_MINUS, KeyCode::KeypadMinus},
    {SDL_SCANCODE_KP_MULTIPLY, KeyCode::KeypadMultiply},
    {SDL_SCANCODE_KP_DIVIDE, KeyCode::KeypadDivide},
    {SDL_SCANCODE_KP_PERIOD, KeyCode::KeypadPeriod},
    {SDL_SCANCODE_KP_ENTER, KeyCode::KeypadEnter},
    {SDL_SCANCODE_RETURN, KeyCode::Return},
    {SDL_SCANCODE_BACKSPACE, KeyCode::Backspace},
    {SDL_SCANCODE_SPACE, KeyCode::Space},
    {SDL_SCANCODE_TAB, KeyCode::Tab},
    {SDL_SCANCODE_ESCAPE, KeyCode::Escape},
    {SDL_SCANCODE_AC_BACK, KeyCode::Escape}, // a phone's back key does what Escape does
    {SDL_SCANCODE_DELETE, KeyCode::Delete},
    {SDL_SCANCODE_INSERT, KeyCode::Insert},
    {SDL_SCANCODE_HOME, KeyCode::Home},
    {SDL_SCANCODE_END, KeyCode::End},
    {SDL_SCANCODE_PAGEUP, KeyCode::PageUp},
    {SDL_SCANCODE_PAGEDOWN, KeyCode::PageDown},
    {SDL_SCANCODE_UP, KeyCode::UpArrow},
    {SDL_SCANCODE_DOWN, KeyCode::DownArrow},
    {SDL_SCANCODE_LEFT, KeyCode::LeftArrow},
    {SDL_SCANCODE_RIGHT, KeyCode::RightArrow},
    {SDL_SCANCODE_LCTRL, KeyCode::LeftControl},
    {SDL_SCANCODE_RCTRL, KeyCode::RightControl},
    {SDL_SCANCODE_LSHIFT, KeyCode::LeftShift},
    {SDL_SCANCODE_RSHIFT, KeyCode::RightShift},
    {SDL_SCANCODE_LALT, KeyCode::LeftAlt},
    {SDL_SCANCODE_RALT, KeyCode::RightAlt},
    {SDL_SCANCODE_F1, KeyCode::F1},
    {SDL_SCANCODE_F2, KeyCode::F2},
    {SDL_SCANCODE_F3, KeyCode::F3},
    {SDL_SCANCODE_F4, KeyCode::F4},
    {SDL_SCANCODE_F5, KeyCode::F5},
    {SDL_SCANCODE_F6, KeyCode::F6},
    {SDL_SCANCODE_F7, KeyCode::F7},
    {SDL_SCANCODE_F8, KeyCode::F8},
    {SDL_SCANCODE_F9, KeyCode::F9},
    {SDL_SCANCODE_F10, KeyCode::F10},
    {SDL_SCANCODE_F11, KeyCode::F11},
    {SDL_SCANCODE_F12, KeyCode::F12},
    {SDL_SCANCODE_COMMA, KeyCode::Comma},
    {SDL_SCANCODE_PERIOD, KeyCode::Period},
    {SDL_SCANCODE_MINUS, KeyCode::Minus},
    {SDL_SCANCODE_EQUALS, KeyCode::Equals},
};

// Face buttons and shoulders; the index is the bit in Controller::held.
struct PadButton {
    SDL_GameControllerButton button;
    const char* name;
};
// A button's place here is also its place in held, so adding a row needs room for one more there.
constexpr std::array<PadButton, 6> kPadButtons = {{
    {SDL_CONTROLLER_BUTTON_A, "Fire1"},
    {SDL_CONTROLLER_BUTTON_B, "Fire2"},
    {SDL_CONTROLLER_BUTTON_X, "Fire3"},
    {SDL_CONTROLLER_BUTTON_Y, "Jump"},
    {SDL_CONTROLLER_BUTTON_LEFTSHOULDER, "L_Button"},
    {SDL_CONTROLLER_BUTTON_RIGHTSHOULDER, "R_Button"},
}};

int padButtonIndex(int button) {
    for (size_t i = 0; i < kPadButtons.size(); ++i)
        if (kPadButtons[i].button == button) return static_cast<int>(i);
    return -1;
}

struct PadAxis {
    SDL_GameControllerAxis axis;
    const char* name;
    bool trigger;
    bool inverted; // SDL's stick y grows downward; the game's "up" is +1
};
constexpr PadAxis kPadAxes[] = {
    {SDL_CONTROLLER_AXIS_LEFTX, "Horizontal", false, false},
    {SDL_CONTROLLER_AXIS_LEFTY, "Vertical", false, true},
    {SDL_CONTROLLER_AXIS_RIGHTX, "Horizontal2", false, false},
    {SDL_CONTROLLER_AXIS_RIGHTY, "Vertical2", false, true},
    {SDL_CONTROLLER_AXIS_TRIGGERLEFT, "L_Trigger", true, false},
    {SDL_CONTROLLER_AXIS_TRIGGERRIGHT, "R_Trigger", true, false},
};

// The numbers are the ones input scripts use. SDL counts the middle button before the right one,
// so its value cannot simply be reduced by one; side buttons give -1 and are ignored by onMouse.
int mouseButtonIndex(uint8_t button) {
    switch (button) {
    case SDL_BUTTON_LEFT:
        return 0;
    case SDL_BUTTON_RIGHT:
        return 1;
    case SDL_BUTTON_MIDDLE:
        return 2;
    default:
        return -1;
    }
}

std::string sdlError() {
    // Copied into a string, since SDL may overwrite its message buffer at a later error.
    return SDL_GetError();
}

} // namespace

// ---------- pure mappings ----------

KeyCode keyFromSdlScancode(int scancode) {
    for (const ScancodeKey& k : kScancodeKeys)
        if (k.scancode == scancode) return k.key;
    return KeyCode::None;
}

Vec2 windowToScreen(float x, float y, int windowWidth, int windowHeight, int pixelWidth, int pixelHeight) {
    // Mouse positions come in window units, which can differ from pixels on high-density displays,
    // and with y growing downward. For a window of 800 by 600 drawn at 1600 by 1200, the point
    // (400, 100) becomes (800, 1199 - 200), so (800, 999). A window size of 0 uses a scale of 1
    // and avoids dividing by zero.
    const float sx =
        windowWidth > 0 ? static_cast<float>(pixelWidth) / static_cast<float>(windowWidth) : 1.0f;
    const float sy =
        windowHeight > 0 ? static_cast<float>(pixelHeight) / static_cast<float>(windowHeight) : 1.0f;
    return {x * sx, static_cast<float>(pixelHeight - 1) - y * sy};
}

Vec2 fingerToScreen(float x, float y, int pixelWidth, int pixelHeight) {
    // SDL gives finger positions as fractions of the window, from 0 to 1. In 1920 by 1080 pixels
    // the point (0.5, 0) becomes (959.5, 1079), the middle of the top row. The clamps keep a
    // finger reported past the edge on the screen, and a size of 0 gives position 0.
    const float w = static_cast<float>(std::max(pixelWidth - 1, 0));
    const float h = static_cast<float>(std::max(pixelHeight - 1, 0));
    return {std::clamp(x, 0.0f, 1.0f) * w, (1 - std::clamp(y, 0.0f, 1.0f)) * h};
}

float stickAxisValue(int16_t raw) {
    // Dividing -32768 by 32767 falls just below -1, hence the clamp.
    const float v = std::clamp(static_cast<float>(raw) / 32767.0f, -1.0f, 1.0f);
    const float m = std::fabs(v);
    if (m <= kStickDeadZone) return 0;
    // Rescaling lets the value start from 0 at the edge of the dead zone instead of jumping. With
    // a dead zone of 0.2, a reading of -0.6 gives (0.6 - 0.2) / 0.8 = 0.5, and copysign restores
    // the minus.
    return std::copysign((m - kStickDeadZone) / (1 - kStickDeadZone), v);
}

float triggerAxisValue(int16_t raw) {
    return std::clamp(static_cast<float>(raw) / 32767.0f, 0.0f, 1.0f);
}

// The factor turns metres per second squared into units of standard gravity and flips the sign: an
// upright device at rest, reporting (0, 9.80665, 0), gives (0, -1, 0).
Vec3 accelerationInG(const float a[3]) {
    // SDL reports the reaction to gravity (+y for an upright device); the game reads gravity itself.
    return Vec3{a[0], a[1], a[2]} * (-1.0f / SDL_STANDARD_GRAVITY);
}

// ---------- finger ids ----------

int FingerIds::acquire(Key finger, int reserved) {
    // A finger that is already known keeps its id, even if that id is the reserved one by now.
    if (auto id = find(finger)) return *id;
    int id = 0;
    // Takes the lowest id not in use: with 0 and 2 taken, the next finger gets 1. The search ends
    // because ids_ is finite; a reserved value of -1 excludes nothing.
    for (;; ++id) {
        if (id == reserved) continue;
        const bool used =
            std::any_of(ids_.begin(), ids_.end(), [&](const auto& e) { return e.second == id; });
        if (!used) break;
    }
    ids_[finger] = id;
    return id;
}

std::optional<int> FingerIds::find(Key finger) const {
    auto it = ids_.find(finger);
    if (it == ids_.end()) return std::nullopt;
    return it->second;
}

void FingerIds::release(Key finger) {
    ids_.erase(finger);
}

std::vector<FingerIds::Key> FingerIds::all() const {
    std::vector<Key> out;
    for (const auto& e : ids_)
        out.push_back(e.first);
    return out;
}

// ---------- the backend ----------

SdlInput::SdlInput() : SdlInput(Options{}) {}

SdlInput::SdlInput(Options options) : options_(options) {
    if (!options_.initSubsystems) return;
    for (Uint32 part : {Uint32(SDL_INIT_GAMECONTROLLER), Uint32(SDL_INIT_SENSOR)}) {
        // A subsystem that is already running is left out of initialised_, so the destructor shuts
        // down just what was started here.
        if (SDL_WasInit(part) == part) continue;
        if (SDL_InitSubSystem(part) == 0)
            initialised_ |= part;
        else
            Log::warning(std::string(part == SDL_INIT_SENSOR ? "Motion sensors" : "Game controllers") +
                         " are not available: " + sdlError());
    }
    // Controllers already plugged in announce themselves with "device added" events; sensors do not.
    openSensors();
}

SdlInput::~SdlInput() {
    // Devices are closed before the subsystems are shut down, since the handles must not be used
    // after that.
    for (auto& [id, c] : controllers_)
        SDL_GameControllerClose(c.handle);
    for (SDL_Sensor* s : sensors_)
        SDL_SensorClose(s);
    if (initialised_) SDL_QuitSubSystem(initialised_);
}

void SdlInput::install(Engine& engine, Options options) {
    engine.input().setMouseActsAsTouch(options.mouseActsAsTouch);
    engine.input().setBackend(std::make_unique<SdlInput>(options));
}

void SdlInput::openSensors() {
    if (!SDL_WasInit(SDL_INIT_SENSOR)) return;
    for (int i = 0; i < SDL_NumSensors(); ++i) {
        if (SDL_SensorGetDeviceType(i) != SDL_SENSOR_ACCEL) continue;
        if (SDL_Sensor* s = SDL_SensorOpen(i)) {
            sensors_.push_back(s);
            // Events name a sensor by instance id, not by the device index used to open it, so the
            // id is kept for handleEvent to compare.
            accelerometers_.push_back(SDL_SensorGetInstanceID(s));
        }
    }
}

void SdlInput::openController(int deviceIndex) {
    if (!SDL_IsGameController(deviceIndex)) return;
    SDL_GameController* gc = SDL_GameControllerOpen(deviceIndex);
    if (!gc) {
        Log::warning(std::string("A game controller could not be opened: ") + sdlError());
        return;
    }
    // The device index from the "added" event serves just for opening; later events and the
    // removal carry the instance id, so the map is keyed by that.
    const SDL_JoystickID id = SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(gc));
    if (controllers_.count(id)) {
        SDL_GameControllerClose(gc); // SDL counts opens; we already hold this one
        return;
    }
    controllers_[id].handle = gc;
    const char* name = SDL_GameControllerName(gc);
    Log::debug(std::string("Game controller connected: ") + (name ? name : "unnamed"));
}

void SdlInput::closeController(int32_t instanceId, InputSystem& input) {
    auto it = controllers_.find(instanceId);
    if (it == controllers_.end()) return;
    // Nothing stays held by a pad that has gone.
    for (size_t i = 0; i < kPadButtons.size(); ++i)
        if (it->second.held[i]) input.buttonEvent(kPadButtons[i].name, false);
    // An axis keeps its last value until another event changes it, so a stick that was tilted when
    // the pad went away has to be set back to 0.
    for (const PadAxis& a : kPadAxes)
        input.axisEvent(a.name, 0);
    SDL_GameControllerClose(it->second.handle);
    controllers_.erase(it);
}

SdlInput::ScreenSize SdlInput::screenSize(uint32_t windowId) const {
    if (SDL_Window* w = windowId ? SDL_GetWindowFromID(windowId) : nullptr) {
        ScreenSize s{};
        SDL_GetWindowSize(w, &s.windowWidth, &s.windowHeight);
        SDL_GetWindowSizeInPixels(w, &s.pixelWidth, &s.pixelHeight);
        return s;
    }
    // With no window id, or none found for it, the engine's size serves as both window and pixel
    // size, which makes the scale 1; without an engine the sizes are 0.
    const Engine* e = Engine::current();
    const int w = e ? e->screenWidth() : 0, h = e ? e->screenHeight() : 0;
    return {w, h, w, h};
}

void SdlInput::releaseEverything(InputSystem& input) {
    // Just the keys and buttons recorded as held get a release, so the input system is not sent
    // releases for keys that were not down.
    for (int k = 0; k < kKeyCodeCount; ++k)
        if (keysHeld_[static_cast<size_t>(k)]) input.keyEvent(static_cast<KeyCode>(k), false);
    keysHeld_.reset();
    for (int b = 0; b < 3; ++b)
        if (mouseHeld_[static_cast<size_t>(b)]) input.mouseButtonEvent(b, false);
    mouseHeld_.reset();
    for (const FingerIds::Key& f : fingers_.all()) {
        // The id is sure to exist, because fingers_ is left unchanged until the loop is done.
        const int id = *fingers_.find(f);
        // The cancel is reported where the finger was last seen; the mouse position stands in when
        // the input system has no touch with that id.
        Vec2 at = input.mousePosition();
        for (const Touch& t : input.touches())
            if (t.fingerId == id) at = t.position;
        input.touchEvent(id, TouchPhase::Canceled, at);
    }
    fingers_.clear();
}

void SdlInput::poll(InputSystem& input, double) {
    // Done at the first poll, so that the option also takes effect for a backend that was not set
    // up through install.
    if (!configured_) {
        configured_ = true;
        input.setMouseActsAsTouch(options_.mouseActsAsTouch);
    }
    SDL_Event e;
    while (SDL_PollEvent(&e))
        handleEvent(input, e);
}

void SdlInput::handleEvent(InputSystem& input, const SDL_Event& e) {
    switch (e.type) {
    case SDL_QUIT:
        if (Engine* en = Engine::current()) en->requestQuit();
        break;
    case SDL_APP_WILLENTERBACKGROUND:
    case SDL_APP_DIDENTERBACKGROUND:
    case SDL_APP_WILLENTERFOREGROUND:
    case SDL_APP_DIDENTERFOREGROUND:
        if (Engine* en = Engine::current())
            en->setAppSuspended(e.type == SDL_APP_WILLENTERBACKGROUND ||
                                e.type == SDL_APP_DIDENTERBACKGROUND);
        break;
    case SDL_WINDOWEVENT:
        onWindowEvent(input, e);
        break;
    case SDL_KEYDOWN:
    case SDL_KEYUP:
        onKey(input, e);
        break;
    case SDL_MOUSEMOTION:
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP:
    case SDL_MOUSEWHEEL:
        onMouse(input, e);
        break;
    case SDL_FINGERDOWN:
    case SDL_FINGERMOTION:
    case SDL_FINGERUP:
        onFinger(input, e);
        break;
    case SDL_CONTROLLERDEVICEADDED:
        openController(e.cdevice.which);
        break;
    case SDL_CONTROLLERDEVICEREMOVED:
        closeController(e.cdevice.which, input);
        break;
    case SDL_CONTROLLERAXISMOTION:
    case SDL_CONTROLLERBUTTONDOWN:
    case SDL_CONTROLLERBUTTONUP:
        onPad(input, e);
        break;
    case SDL_SENSORUPDATE:
        // Sensors opened elsewhere in the program can send updates too, and only a known
        // accelerometer may set the acceleration.
        if (std::find(accelerometers_.begin(), accelerometers_.end(), e.sensor.which) !=
            accelerometers_.end())
            input.setAcceleration(accelerationInG(e.sensor.data));
        break;
    default:
        break;
    }
}

void SdlInput::onWindowEvent(InputSystem& input, const SDL_Event& e) {
    if (e.window.event == SDL_WINDOWEVENT_CLOSE) {
        if (Engine* en = Engine::current()) en->requestQuit();
    } else if (e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED) {
        // The event gives the size in window units, so the size in pixels is asked for instead,
        // and the event's numbers remain as a fallback if the window is not found.
        int w = e.window.data1, h = e.window.data2;
        if (SDL_Window* win = SDL_GetWindowFromID(e.window.windowID)) SDL_GetWindowSizeInPixels(win, &w, &h);
        if (Engine* en = Engine::current(); en && w > 0 && h > 0) en->setScreenSize(w, h);
    } else if (e.window.event == SDL_WINDOWEVENT_FOCUS_LOST || e.window.event == SDL_WINDOWEVENT_MINIMIZED) {
        // Key and button releases that happen elsewhere never reach us.
        releaseEverything(input);
        if (Engine* en = Engine::current()) en->setAppSuspended(true);
    } else if (e.window.event == SDL_WINDOWEVENT_FOCUS_GAINED) {
        if (Engine* en = Engine::current()) en->setAppSuspended(false);
    }
}

void SdlInput::onKey(InputSystem& input, const SDL_Event& e) {
    // A key held down sends repeated presses, which are not new ones and would not change the held
    // state.
    if (e.key.repeat) return;
    const KeyCode k = keyFromSdlScancode(e.key.keysym.scancode);
    if (k == KeyCode::None) return;
    const bool down = e.type == SDL_KEYDOWN;
    keysHeld_[static_cast<size_t>(k)] = down;
    input.keyEvent(k, down);
}

void SdlInput::onMouse(InputSystem& input, const SDL_Event& e) {
    if (e.type == SDL_MOUSEMOTION) {
        if (e.motion.which == SDL_TOUCH_MOUSEID) return; // a finger, which arrives as a touch as well
        const ScreenSize s = screenSize(e.motion.windowID);
        input.mouseMove(windowToScreen(static_cast<float>(e.motion.x), static_cast<float>(e.motion.y),
                                       s.windowWidth, s.windowHeight, s.pixelWidth, s.pixelHeight));
    } else if (e.type == SDL_MOUSEWHEEL) {
        if (e.wheel.which == SDL_TOUCH_MOUSEID) return;
        // preciseY carries fractions of a notch from smooth wheels and touchpads; the whole number
        // is used when it is 0.
        float notches = e.wheel.preciseY != 0 ? e.wheel.preciseY : static_cast<float>(e.wheel.y);
        // A flipped direction means SDL has reported the values with the sign turned round, so it
        // is turned back.
        if (e.wheel.direction == SDL_MOUSEWHEEL_FLIPPED) notches = -notches;
        if (notches != 0) input.mouseScroll(notches * kScrollPerNotch);
    } else {
        if (e.button.which == SDL_TOUCH_MOUSEID) return;
        const int b = mouseButtonIndex(e.button.button);
        if (b < 0) return;
        const ScreenSize s = screenSize(e.button.windowID);
        // The position goes first, so that the press or release takes effect where the pointer was
        // at that moment, even without a motion event before it.
        input.mouseMove(windowToScreen(static_cast<float>(e.button.x), static_cast<float>(e.button.y),
                                       s.windowWidth, s.windowHeight, s.pixelWidth, s.pixelHeight));
        const bool down = e.type == SDL_MOUSEBUTTONDOWN;
        mouseHeld_[static_cast<size_t>(b)] = down;
        input.mouseButtonEvent(b, down);
    }
}

void SdlInput::onFinger(InputSystem& input, const SDL_Event& e) {
    const FingerIds::Key key{e.tfinger.touchId, e.tfinger.fingerId};
    const ScreenSize s = screenSize(e.tfinger.windowID);
    const Vec2 p = fingerToScreen(e.tfinger.x, e.tfinger.y, s.pixelWidth, s.pixelHeight);
    // While the left button drives the emulated finger 0, real fingers take other ids.
    const int reserved = options_.mouseActsAsTouch && mouseHeld_[0] ? 0 : -1;
    if (e.type == SDL_FINGERDOWN) {
        input.touchEvent(fingers_.acquire(key, reserved), TouchPhase::Began, p);
    } else if (auto id = fingers_.find(key)) {
        // Movement or lifting of a finger with no id is ignored, which is what happens to fingers
        // still down after releaseEverything has cleared the list.
        input.touchEvent(*id, e.type == SDL_FINGERUP ? TouchPhase::Ended : TouchPhase::Moved, p);
        if (e.type == SDL_FINGERUP) fingers_.release(key);
    }
}

void SdlInput::onPad(InputSystem& input, const SDL_Event& e) {
    if (e.type == SDL_CONTROLLERAXISMOTION) {
        for (const PadAxis& a : kPadAxes) {
            if (a.axis != e.caxis.axis) continue;
            float v = a.trigger ? triggerAxisValue(e.caxis.value) : stickAxisValue(e.caxis.value);
            // The vertical stick axes are turned round here, after the dead zone: SDL's -32768 for
            // fully up becomes 1.
            input.axisEvent(a.name, a.inverted ? -v : v);
        }
        return;
    }
    const int i = padButtonIndex(e.cbutton.button);
    if (i < 0) return;
    const bool down = e.type == SDL_CONTROLLERBUTTONDOWN;
    // The held state is kept only for pads that were opened here, for closeController to release;
    // the event itself is passed on either way.
    if (auto it = controllers_.find(e.cbutton.which); it != controllers_.end())
        it->second.held[static_cast<size_t>(i)] = down;
    input.buttonEvent(kPadButtons[static_cast<size_t>(i)].name, down);
}

} // namespace eng
