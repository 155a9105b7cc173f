// Input state for one frame: keys, named axes and buttons, mouse, touches and acceleration.
// Backends (SDL, the input script) feed events; game code reads the state through the Input facade.
#pragma once
#include "platform/core/engine.hpp"
#include "platform/input/key_codes.hpp"
#include "platform/math/vec.hpp"
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace eng {

enum class TouchPhase { Began, Moved, Stationary, Ended, Canceled };

struct Touch {
    int fingerId = 0;
    Vec2 position;      // pixels from the lower-left corner
    Vec2 deltaPosition; // since the last frame
    TouchPhase phase = TouchPhase::Began;
    int tapCount = 1;
};

class InputSystem;

// Delivers the events due at a frame start into the input system.
class InputBackend {
public:
    virtual ~InputBackend() = default;
    virtual void poll(InputSystem& input, double time) = 0;
};

class InputSystem : public Subsystem {
public:
    InputSystem();
    ~InputSystem() override;
    void pollInput(const Clock& clock) override { beginFrame(clock.unscaledTime, clock.unscaledDeltaTime); }

    void setBackend(std::unique_ptr<InputBackend> backend);
    InputBackend* backend() const { return backend_.get(); }
    // Hands the backend over (to one that wraps it), leaving the system without one.
    std::unique_ptr<InputBackend> takeBackend() { return std::move(backend_); }
    // Called by the engine at each frame start: ends last frame's edges, polls the backend, smooths axes.
    // `time` is unscaled seconds since the run began, so scripted input keeps flowing at time scale 0.
    using Subsystem::beginFrame; // the engine's hook, which this system does not use
    void beginFrame(double time, float unscaledDt);

    // --- events, from backends and tests ---
    // Events queue up and take effect at the next beginFrame, so their edges are seen for that one frame.
    // A press and release that arrive together show the press that frame and the release the next.
    void keyEvent(KeyCode key, bool down);
    void buttonEvent(std::string_view button, bool down); // a named button such as "Fire1"
    void axisEvent(std::string_view axis, float value);   // a device axis, held until changed
    void touchEvent(int fingerId, TouchPhase phase, Vec2 position);
    void mouseMove(Vec2 position);                // pixels from the lower-left corner
    void mouseButtonEvent(int button, bool down); // 0 left, 1 right, 2 middle
    void mouseScroll(float delta);
    void setAcceleration(const Vec3& a) { acceleration_ = a; }
    // Desktop play: the left mouse button also acts as finger 0.
    void setMouseActsAsTouch(bool on) { mouseActsAsTouch_ = on; }

    // --- taps by name, for scripts ---
    // Where a finger would tap the button or widget named `name` on the screen as it is now, or nothing
    // with the reason in `error`. The interface (platform/ui) installs the one resolver of the program.
    using TapResolver =
        std::function<std::optional<Vec2>(const Engine&, std::string_view name, std::string& error)>;
    static void setTapResolver(TapResolver resolver);
    // A tap of finger kTapFinger at the named widget's centre: down now, up in the next frame. False, with
    // the reason in `error`, when nothing by that name can be tapped now.
    static constexpr int kTapFinger = 1001; // scripts' own fingers are 0..1000
    bool tapNamed(std::string_view name, std::string& error);

    // --- queries ---
    bool getKey(KeyCode key) const;
    bool getKeyDown(KeyCode key) const;
    bool getKeyUp(KeyCode key) const;
    bool getKey(std::string_view name) const; // unknown names read false
    bool getKeyDown(std::string_view name) const;
    bool getKeyUp(std::string_view name) const;
    bool anyKey() const;
    bool anyKeyDown() const;
    float getAxis(std::string_view axis) const; // smoothed for keyboard sources
    float getAxisRaw(std::string_view axis) const;
    // Named buttons (and axes, which count as pressed from half deflection); unknown names warn once.
    bool getButton(std::string_view button) const;
    bool getButtonDown(std::string_view button) const;
    bool getButtonUp(std::string_view button) const;
    bool getMouseButton(int button) const;
    bool getMouseButtonDown(int button) const;
    bool getMouseButtonUp(int button) const;
    Vec2 mousePosition() const { return mousePos_; }
    Vec2 mouseScrollDelta() const { return {0, scroll_}; }
    int touchCount() const { return static_cast<int>(touches_.size()); }
    // Out-of-range indices log a warning and read a neutral ended touch.
    const Touch& getTouch(int i) const;
    const std::vector<Touch>& touches() const { return touches_; }
    Vec3 acceleration() const { return acceleration_; }

private:
    struct State;
    struct Event;
    void queue(const Event& e);
    void deliver(const Event& e);
    bool apply(const Event& e);
    bool applyTouch(int fingerId, TouchPhase phase, Vec2 position);
    void startFrame();
    void updateBindings(float dt);

    std::unique_ptr<State> s_;
    std::unique_ptr<InputBackend> backend_;
    std::vector<Touch> touches_;
    Vec2 mousePos_;
    float scroll_ = 0;
    Vec3 acceleration_{0, 0, -1};
    bool mouseActsAsTouch_ = false;
};

// Facade over the current engine's input.
struct Input {
    static bool getKey(std::string_view name);
    static bool getKeyDown(std::string_view name);
    static bool getKeyUp(std::string_view name);
    static bool getKey(KeyCode key);
    static bool getKeyDown(KeyCode key);
    static bool getKeyUp(KeyCode key);
    static bool anyKey();
    static bool anyKeyDown();
    static float getAxis(std::string_view axis);
    static float getAxisRaw(std::string_view axis);
    static bool getButton(std::string_view button);
    static bool getButtonDown(std::string_view button);
    static bool getButtonUp(std::string_view button);
    static bool getMouseButton(int button);
    static bool getMouseButtonDown(int button);
    static bool getMouseButtonUp(int button);
    static Vec2 mousePosition();
    static Vec2 mouseScrollDelta();
    static int touchCount();
    static Touch getTouch(int i);
    static Vec3 acceleration();
};

} // namespace eng
