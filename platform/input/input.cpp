/*
 * Turns queued key, mouse, pad and touch events into the state that game code reads during one
 * frame. The event methods only append to a pending list; beginFrame clears the last frame's
 * edges, polls the backend, applies held-back events before new ones, and then works out the named
 * axes and buttons. An event that would hide an edge already shown in this frame is carried to the
 * next, and later events of its channel wait behind it. The static Input functions forward to the
 * current engine's system and read neutral values when there is none.
 */
#include "platform/input/input.hpp"
#include "platform/core/engine.hpp"
#include "platform/core/log.hpp"
#include "platform/input/axis_table.hpp"
#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <map>
#include <set>
#include <utility>

namespace eng {

namespace {

constexpr int kMouseButtons = 3;
constexpr double kTapInterval = 0.3; // seconds between the begin events of one multi-tap
constexpr float kTapRadius = 40;     // pixels
constexpr float kButtonThreshold = 0.5f;

// A key or button with this frame's edges.
struct Switch {
    bool held = false;
    bool down = false;
    bool up = false;

    // False when the change must wait for the next frame, so that a press and a release that arrive
    // together still give one frame each.
    bool set(bool press) {
        // A repeated press or release is accepted but makes no new edge.
        if (press == held) return true;
        // A press waits if a release already showed this frame, and a release waits if a press
        // did. Press, release, press arriving together therefore take three frames.
        if (press ? up : down) return false;
        held = press;
        (press ? down : up) = true;
        return true;
    }
    void endFrame() { down = up = false; }
};

// Kept per finger id and outlives the touch itself, so the next touch can be compared with it. The
// infinite start time makes a finger's first touch count as a single tap.
struct TapMemory {
    double lastBegin = -std::numeric_limits<double>::infinity();
    Vec2 lastPosition;
    int count = 0;
};

// Keeps the sign of the winner, and a wins a tie: (0.5, -1) gives -1, (1, -1) gives 1.
float largerMagnitude(float a, float b) {
    return std::fabs(b) > std::fabs(a) ? b : a;
}

// Lands exactly on the target instead of overshooting: from 0.9 toward 1 with a step of 0.3 the
// result is 1.
float moveTowards(float current, float target, float maxDelta) {
    if (std::fabs(target - current) <= maxDelta) return target;
    return current + (target > current ? maxDelta : -maxDelta);
}

// Unused slots hold None and must be skipped, or they would read a key's state.
bool anyHeld(const std::array<KeyCode, 2>& keys, const std::array<Switch, kKeyCodeCount>& state) {
    return std::any_of(keys.begin(), keys.end(),
                       [&](KeyCode k) { return k != KeyCode::None && state[static_cast<size_t>(k)].held; });
}

bool isEnded(TouchPhase p) {
    return p == TouchPhase::Ended || p == TouchPhase::Canceled;
}

// A function-local static exists from its first use, so a resolver can be installed even during
// static initialisation.
InputSystem::TapResolver& tapResolver() {
    static InputSystem::TapResolver resolver;
    return resolver;
}

} // namespace

struct InputSystem::Event {
    enum class Kind { Key, MouseButton, Button, Axis, Touch, MouseMove, Scroll };
    Kind kind = Kind::Key;
    int code = 0; // key code, mouse button, binding index or finger id
    bool down = false;
    float value = 0;
    Vec2 position;
    TouchPhase phase = TouchPhase::Began;

    // Events of one channel keep their order when some of them wait for the next frame.
    std::pair<int, int> channel() const { return {static_cast<int>(kind), code}; }
    // The other kinds are always applied at once, so they never need to wait in order.
    bool hasChannel() const {
        return kind == Kind::Key || kind == Kind::MouseButton || kind == Kind::Button || kind == Kind::Touch;
    }
};

// The vectors sized from axisBindings() are indexed by binding; keys and mouse are indexed by
// their own codes.
struct InputSystem::State {
    std::vector<Event> pending;            // delivered since the last frame start
    std::vector<Event> carried;            // held back from the last frame
    std::set<std::pair<int, int>> blocked; // channels with held-back events in this frame

    std::array<Switch, kKeyCodeCount> keys;
    std::array<Switch, kMouseButtons> mouse;
    std::vector<Switch> padButtons = std::vector<Switch>(axisBindings().size());
    // Last value delivered for each device axis; it survives frame starts until another event
    // replaces it.
    std::vector<float> device = std::vector<float>(axisBindings().size(), 0.0f);
    // The keyboard part of each axis alone, carried from frame to frame so that it can glide.
    std::vector<float> smoothed = std::vector<float>(axisBindings().size(), 0.0f);
    std::vector<float> raw = std::vector<float>(axisBindings().size(), 0.0f);
    std::vector<float> value = std::vector<float>(axisBindings().size(), 0.0f);
    // Edges of the finished binding, from all its sources together, unlike padButtons, which
    // follows pad events only.
    std::vector<Switch> pressed = std::vector<Switch>(axisBindings().size());

    Vec2 mouseMoved; // pixels this frame
    std::map<int, TapMemory> taps;
    double now = 0;
    std::set<std::string, std::less<>> warned;

    // Unknown names are most likely typos in game code; say so once per name instead of every frame.
    void warnUnknown(const char* what, std::string_view name) {
        std::string key = std::string(what) + ":" + std::string(name);
        // The key includes the kind of lookup, so one name can warn once as a key and once as an
        // axis.
        if (warned.insert(key).second)
            Log::warning("Input: unknown " + std::string(what) + " '" + std::string(name) + "'");
    }
    int binding(std::string_view name) {
        const int i = findAxisBinding(name);
        if (i < 0) warnUnknown("axis or button", name);
        return i;
    }
};

// State is only declared in the header, so the constructor and destructor must be defined here,
// where the type is complete.
InputSystem::InputSystem() : s_(std::make_unique<State>()) {}
InputSystem::~InputSystem() = default;

void InputSystem::setBackend(std::unique_ptr<InputBackend> backend) {
    backend_ = std::move(backend);
}

// --- events ---

void InputSystem::queue(const Event& e) {
    s_->pending.push_back(e);
}

void InputSystem::keyEvent(KeyCode key, bool down) {
    const int k = static_cast<int>(key);
    // Later code indexes the key array with this number unchecked. Slot 0 is never written, which
    // lets keyIndex use it as a key that is never held.
    if (k <= 0 || k >= kKeyCodeCount) return;
    Event e;
    e.kind = Event::Kind::Key;
    e.code = k;
    e.down = down;
    queue(e);
}

void InputSystem::buttonEvent(std::string_view button, bool down) {
    const int i = findAxisBinding(button);
    // An axis name is refused too, since its padButtons entry would not be read when the axis is
    // computed.
    if (i < 0 || !axisBindings()[static_cast<size_t>(i)].isButton) {
        s_->warnUnknown("button", button);
        return;
    }
    Event e;
    e.kind = Event::Kind::Button;
    e.code = i;
    e.down = down;
    queue(e);
}

void InputSystem::axisEvent(std::string_view axis, float value) {
    const int i = findAxisBinding(axis);
    if (i < 0 || axisBindings()[static_cast<size_t>(i)].isButton) {
        s_->warnUnknown("axis", axis);
        return;
    }
    // std::clamp lets NaN through, and the value would then stay in the device slot until the next
    // event.
    if (!std::isfinite(value)) {
        Log::warning("Input: ignored a non-finite value for axis '" + std::string(axis) + "'");
        return;
    }
    Event e;
    e.kind = Event::Kind::Axis;
    e.code = i;
    e.value = value;
    queue(e);
}

void InputSystem::touchEvent(int fingerId, TouchPhase phase, Vec2 position) {
    if (phase == TouchPhase::Stationary) return; // stillness is derived, never delivered
    Event e;
    e.kind = Event::Kind::Touch;
    e.code = fingerId;
    e.phase = phase;
    e.position = position;
    queue(e);
}

void InputSystem::mouseMove(Vec2 position) {
    Event e;
    e.kind = Event::Kind::MouseMove;
    e.position = position;
    queue(e);
}

void InputSystem::mouseButtonEvent(int button, bool down) {
    // apply() indexes the mouse array with this number and does not check it again.
    if (button < 0 || button >= kMouseButtons) return;
    Event e;
    e.kind = Event::Kind::MouseButton;
    e.code = button;
    e.down = down;
    queue(e);
}

void InputSystem::mouseScroll(float delta) {
    if (!std::isfinite(delta)) return;
    Event e;
    e.kind = Event::Kind::Scroll;
    e.value = delta;
    queue(e);
}

// --- taps by name ---

void InputSystem::setTapResolver(TapResolver resolver) {
    tapResolver() = std::move(resolver);
}

bool InputSystem::tapNamed(std::string_view name, std::string& error) {
    const Engine* engine = Engine::current();
    if (!engine || !tapResolver()) {
        error = "this run has no interface to tap on";
        return false;
    }
    const std::optional<Vec2> at = tapResolver()(*engine, name, error);
    if (!at) return false;
    // Both events go into the same frame's queue. applyTouch refuses the end while the touch is
    // still in its Began frame, so the release is carried and shows one frame later.
    touchEvent(kTapFinger, TouchPhase::Began, *at);
    touchEvent(kTapFinger, TouchPhase::Ended, *at);
    return true;
}

// --- the frame ---

void InputSystem::beginFrame(double time, float unscaledDt) {
    // Old edges must go before events are applied, or this would erase the new ones and held-back
    // events would be refused again.
    startFrame();
    // Set before delivery because taps are timed with it; touches beginning in the same frame
    // share one time.
    s_->now = time;
    // Polling comes before the pending list is read, so what the backend queues now takes effect
    // in this frame.
    if (backend_) backend_->poll(*this, time);

    // Carried events are older and go first. They move into a local list because deliver() may
    // append to carried while this one is being walked.
    std::vector<Event> events = std::move(s_->carried);
    s_->carried.clear();
    events.insert(events.end(), s_->pending.begin(), s_->pending.end());
    s_->pending.clear();
    s_->blocked.clear();
    for (const Event& e : events)
        deliver(e);

    // Needs the final key, mouse and pad state, so it runs after the last event.
    updateBindings(unscaledDt);
}

void InputSystem::startFrame() {
    for (auto& k : s_->keys)
        k.endFrame();
    for (auto& m : s_->mouse)
        m.endFrame();
    for (auto& b : s_->padButtons)
        b.endFrame();
    for (auto& p : s_->pressed)
        p.endFrame();
    scroll_ = 0;
    s_->mouseMoved = {};
    // An ended touch stays readable for the frame in which it ended and is dropped here, at the
    // start of the next.
    std::erase_if(touches_, [](const Touch& t) { return isEnded(t.phase); });
    for (Touch& t : touches_) {
        // A finger with no event this frame stays Stationary. Leaving Began here is also what lets
        // a held-back end go through.
        t.phase = TouchPhase::Stationary;
        t.deltaPosition = {};
    }
}

void InputSystem::deliver(const Event& e) {
    // Without this, press, release, press in one frame would go wrong: the release is held back,
    // the second press passes as a repeat and is lost, and the key ends up released.
    if (e.hasChannel() && s_->blocked.count(e.channel())) {
        s_->carried.push_back(e);
        return;
    }
    if (!apply(e)) {
        s_->blocked.insert(e.channel());
        s_->carried.push_back(e);
    }
}

// Returns false when the event must wait for the next frame; deliver() then stores it. Nothing may
// be changed before such a refusal, since the whole event is applied again later.
bool InputSystem::apply(const Event& e) {
    using Kind = Event::Kind;
    switch (e.kind) {
    case Kind::Key:
        return s_->keys[static_cast<size_t>(e.code)].set(e.down);
    case Kind::Button:
        return s_->padButtons[static_cast<size_t>(e.code)].set(e.down);
    case Kind::Axis: {
        const AxisBinding& b = axisBindings()[static_cast<size_t>(e.code)];
        // A value of 1.5 for "Horizontal2" is stored as 1, and -0.5 for "L_Trigger" as 0.
        s_->device[static_cast<size_t>(e.code)] = std::clamp(e.value, b.deviceMin, b.deviceMax);
        return true;
    }
    case Kind::Touch:
        return applyTouch(e.code, e.phase, e.position);
    case Kind::MouseMove:
        // The step must be added before mousePos_ is overwritten. Several moves in a frame add up
        // to the whole distance.
        s_->mouseMoved += e.position - mousePos_;
        mousePos_ = e.position;
        if (mouseActsAsTouch_ && s_->mouse[0].held) {
            Event t;
            t.kind = Kind::Touch;
            t.phase = TouchPhase::Moved;
            t.position = mousePos_;
            // Goes through deliver() rather than applyTouch() so that the touch waits its turn if
            // finger 0 has events held back. The event's code stays 0, which is the finger id.
            deliver(t);
        }
        return true;
    case Kind::MouseButton: {
        // Read before set() changes it. A repeated press leaves the state as it was and so must
        // not begin another touch.
        const bool wasHeld = s_->mouse[static_cast<size_t>(e.code)].held;
        // A refused button event makes no touch yet; it does so when it is applied in a later
        // frame.
        if (!s_->mouse[static_cast<size_t>(e.code)].set(e.down)) return false;
        if (mouseActsAsTouch_ && e.code == 0 && wasHeld != e.down) {
            Event t;
            t.kind = Kind::Touch;
            t.phase = e.down ? TouchPhase::Began : TouchPhase::Ended;
            t.position = mousePos_;
            deliver(t);
        }
        return true;
    }
    case Kind::Scroll:
        scroll_ += e.value;
        return true;
    }
    return true;
}

bool InputSystem::applyTouch(int fingerId, TouchPhase phase, Vec2 position) {
    auto it = std::find_if(touches_.begin(), touches_.end(),
                           [&](const Touch& t) { return t.fingerId == fingerId; });
    // A move of an unknown finger starts a touch, so a drag whose beginning never arrived is still
    // seen.
    const bool begins = phase == TouchPhase::Began || (phase == TouchPhase::Moved && it == touches_.end());
    if (begins) {
        if (it != touches_.end()) {
            // Waiting one frame lets startFrame remove the ended touch, after which the new one is
            // added as a fresh entry.
            if (isEnded(it->phase)) return false; // the ended touch is reported first
            // A second begin in the same frame only moves the touch, without raising its tap
            // count.
            if (it->phase == TouchPhase::Began) {
                it->deltaPosition += position - it->position;
                it->position = position;
                return true;
            }
        }
        // A new touch, or a finger whose end was never delivered starting over.
        TapMemory& m = s_->taps[fingerId];
        // Time runs from the previous begin, not from the first of the series: begins at 1.0, 1.2
        // and 1.4 seconds on one spot count 1, 2, 3. A begin that comes too late or lies too far
        // away starts again at 1.
        const bool quick =
            s_->now - m.lastBegin < kTapInterval && Vec2::distance(position, m.lastPosition) <= kTapRadius;
        m.count = quick ? m.count + 1 : 1;
        m.lastBegin = s_->now;
        m.lastPosition = position;
        Touch t;
        t.fingerId = fingerId;
        t.position = position;
        t.phase = TouchPhase::Began;
        t.tapCount = m.count;
        // Restarting in place keeps the touch's index and avoids two entries for one finger.
        if (it != touches_.end())
            *it = t;
        else
            touches_.push_back(t);
        return true;
    }
    if (it == touches_.end() || isEnded(it->phase)) return true;                    // nothing to move or end
    if (phase != TouchPhase::Moved && it->phase == TouchPhase::Began) return false; // keep the tap's frame
    // Deltas add up, so several moves in one frame report the full distance since the last frame.
    it->deltaPosition += position - it->position;
    it->position = position;
    // A move never overwrites Began: a finger that begins at (10, 10) and moves to (15, 10) in one
    // frame reads Began at (15, 10) with delta (5, 0).
    if (phase != TouchPhase::Moved)
        it->phase = phase;
    else if (it->phase != TouchPhase::Began)
        it->phase = TouchPhase::Moved;
    return true;
}

// Computes two results for each binding: raw takes the key direction as it is, value takes its
// smoothed form. Device and pointer input enters both unsmoothed.
void InputSystem::updateBindings(float dt) {
    const auto bindings = axisBindings();
    for (size_t i = 0; i < bindings.size(); ++i) {
        const AxisBinding& b = bindings[i];
        float raw = 0;
        float value = 0;
        if (b.isButton) {
            // The sources are joined before edges are taken, so letting go of one while another
            // still holds the button gives no up edge.
            const bool held = anyHeld(b.positiveKeys, s_->keys) ||
                              (b.mouseButton >= 0 && s_->mouse[static_cast<size_t>(b.mouseButton)].held) ||
                              s_->padButtons[i].held;
            raw = value = held ? 1.0f : 0.0f;
        } else {
            float keyTarget = 0;
            if (b.hasKeys()) {
                // Opposite keys held together cancel out to 0, and the axis glides back.
                keyTarget = (anyHeld(b.positiveKeys, s_->keys) ? 1.0f : 0.0f) -
                            (anyHeld(b.negativeKeys, s_->keys) ? 1.0f : 0.0f);
                float& smooth = s_->smoothed[i];
                // Reversing starts from 0 instead of gliding through the old side: at 0.8 with the
                // other key now held and dt 0.1, the result is -0.3, not 0.5. Releasing the keys
                // leaves a target of 0 and does not snap.
                if (keyTarget != 0 && smooth != 0 && (keyTarget > 0) != (smooth > 0)) smooth = 0;
                // At 3 per second and dt 0.1, a held key gives 0.3, 0.6, 0.9, then 1. A negative
                // dt counts as no time.
                smooth = moveTowards(smooth, keyTarget, kKeyAxisSpeed * std::max(dt, 0.0f));
            }
            float pointer = 0;
            // Pointer amounts are this frame's sums, so these axes fall back to 0 once the mouse
            // or wheel rests.
            switch (b.pointer) {
            case PointerSource::None:
                break;
            case PointerSource::MoveX:
                pointer = s_->mouseMoved.x * kMouseAxisScale;
                break;
            case PointerSource::MoveY:
                pointer = s_->mouseMoved.y * kMouseAxisScale;
                break;
            case PointerSource::Scroll:
                pointer = scroll_;
                break;
            }
            const float other = largerMagnitude(s_->device[i], pointer);
            // Keys win a tie with the device. Just after a key press, raw can be 1 while value is
            // still -0.5 from a stick held at -0.5.
            raw = largerMagnitude(keyTarget, other);
            value = largerMagnitude(s_->smoothed[i], other);
        }
        s_->raw[i] = raw;
        s_->value[i] = value;
        // Uses raw, so a key presses its axis at once, without waiting for the glide. The sign is
        // ignored: going from 1 to -1 between frames makes no edge. The result of set() can be
        // dropped because it runs once per frame, after the edges were cleared.
        s_->pressed[i].set(std::fabs(raw) >= kButtonThreshold);
    }
}

// --- queries ---

namespace {
// Codes outside the array fall back to slot 0, which keyEvent never sets, so they read as not
// held.
size_t keyIndex(KeyCode key) {
    const int k = static_cast<int>(key);
    return k > 0 && k < kKeyCodeCount ? static_cast<size_t>(k) : 0;
}
} // namespace

bool InputSystem::getKey(KeyCode key) const {
    return s_->keys[keyIndex(key)].held;
}
bool InputSystem::getKeyDown(KeyCode key) const {
    return s_->keys[keyIndex(key)].down;
}
bool InputSystem::getKeyUp(KeyCode key) const {
    return s_->keys[keyIndex(key)].up;
}

// The name lookups are const yet can still record a warning, since constness does not reach
// through the s_ pointer.
bool InputSystem::getKey(std::string_view name) const {
    const KeyCode k = keyFromName(name);
    if (k == KeyCode::None) s_->warnUnknown("key", name);
    return getKey(k);
}
bool InputSystem::getKeyDown(std::string_view name) const {
    const KeyCode k = keyFromName(name);
    if (k == KeyCode::None) s_->warnUnknown("key", name);
    return getKeyDown(k);
}
bool InputSystem::getKeyUp(std::string_view name) const {
    const KeyCode k = keyFromName(name);
    if (k == KeyCode::None) s_->warnUnknown("key", name);
    return getKeyUp(k);
}

// Counts keys, mouse buttons and pad buttons; touches and axes do not count unless the mouse or a
// key drives them.
bool InputSystem::anyKey() const {
    auto held = [](const Switch& s) { return s.held; };
    return std::any_of(s_->keys.begin(), s_->keys.end(), held) ||
           std::any_of(s_->mouse.begin(), s_->mouse.end(), held) ||
           std::any_of(s_->padButtons.begin(), s_->padButtons.end(), held);
}

bool InputSystem::anyKeyDown() const {
    auto down = [](const Switch& s) { return s.down; };
    return std::any_of(s_->keys.begin(), s_->keys.end(), down) ||
           std::any_of(s_->mouse.begin(), s_->mouse.end(), down) ||
           std::any_of(s_->padButtons.begin(), s_->padButtons.end(), down);
}

float InputSystem::getAxis(std::string_view axis) const {
    const int i = s_->binding(axis);
    return i < 0 ? 0.0f : s_->value[static_cast<size_t>(i)];
}

float InputSystem::getAxisRaw(std::string_view axis) const {
    const int i = s_->binding(axis);
    return i < 0 ? 0.0f : s_->raw[static_cast<size_t>(i)];
}

// Works for axes as well, because updateBindings fills pressed for each binding.
bool InputSystem::getButton(std::string_view button) const {
    const int i = s_->binding(button);
    return i >= 0 && s_->pressed[static_cast<size_t>(i)].held;
}

bool InputSystem::getButtonDown(std::string_view button) const {
    const int i = s_->binding(button);
    return i >= 0 && s_->pressed[static_cast<size_t>(i)].down;
}

bool InputSystem::getButtonUp(std::string_view button) const {
    const int i = s_->binding(button);
    return i >= 0 && s_->pressed[static_cast<size_t>(i)].up;
}

bool InputSystem::getMouseButton(int button) const {
    return button >= 0 && button < kMouseButtons && s_->mouse[static_cast<size_t>(button)].held;
}
bool InputSystem::getMouseButtonDown(int button) const {
    return button >= 0 && button < kMouseButtons && s_->mouse[static_cast<size_t>(button)].down;
}
bool InputSystem::getMouseButtonUp(int button) const {
    return button >= 0 && button < kMouseButtons && s_->mouse[static_cast<size_t>(button)].up;
}

// The reference points into the touch list, which changes at the next beginFrame, so copy the
// touch to keep it longer.
const Touch& InputSystem::getTouch(int i) const {
    if (i >= 0 && i < touchCount()) return touches_[static_cast<size_t>(i)];
    // Static, so the returned reference stays valid after the call.
    static const Touch kNoTouch{-1, {}, {}, TouchPhase::Ended, 0};
    Log::warning("Input: touch index " + std::to_string(i) + " out of range (" +
                 std::to_string(touchCount()) + " touches)");
    return kNoTouch;
}

// --- facade ---

namespace {
// Null when there is no engine or it has no input system, so the facade functions below test the
// result before using it.
InputSystem* currentInput() {
    Engine* e = Engine::current();
    return e ? e->inputIfAny() : nullptr;
}
} // namespace

// Creates the system at the first call. The plain pointer is taken before the move, which leaves
// the local one empty; addSubsystem receives the ownership and input_ only refers to it.
InputSystem& Engine::input() {
    if (!input_) {
        auto system = std::make_unique<InputSystem>();
        input_ = system.get();
        addSubsystem(std::move(system));
    }
    return *input_;
}

bool Input::getKey(std::string_view name) {
    auto* in = currentInput();
    return in && in->getKey(name);
}
bool Input::getKeyDown(std::string_view name) {
    auto* in = currentInput();
    return in && in->getKeyDown(name);
}
bool Input::getKeyUp(std::string_view name) {
    auto* in = currentInput();
    return in && in->getKeyUp(name);
}
bool Input::getKey(KeyCode key) {
    auto* in = currentInput();
    return in && in->getKey(key);
}
bool Input::getKeyDown(KeyCode key) {
    auto* in = currentInput();
    return in && in->getKeyDown(key);
}
bool Input::getKeyUp(KeyCode key) {
    auto* in = currentInput();
    return in && in->getKeyUp(key);
}
bool Input::anyKey() {
    auto* in = currentInput();
    return in && in->anyKey();
}
bool Input::anyKeyDown() {
    auto* in = currentInput();
    return in && in->anyKeyDown();
}
float Input::getAxis(std::string_view axis) {
    auto* in = currentInput();
    return in ? in->getAxis(axis) : 0.0f;
}
float Input::getAxisRaw(std::string_view axis) {
    auto* in = currentInput();
    return in ? in->getAxisRaw(axis) : 0.0f;
}
bool Input::getButton(std::string_view button) {
    auto* in = currentInput();
    return in && in->getButton(button);
}
bool Input::getButtonDown(std::string_view button) {
    auto* in = currentInput();
    return in && in->getButtonDown(button);
}
bool Input::getButtonUp(std::string_view button) {
    auto* in = currentInput();
    return in && in->getButtonUp(button);
}
bool Input::getMouseButton(int button) {
    auto* in = currentInput();
    return in && in->getMouseButton(button);
}
bool Input::getMouseButtonDown(int button) {
    auto* in = currentInput();
    return in && in->getMouseButtonDown(button);
}
bool Input::getMouseButtonUp(int button) {
    auto* in = currentInput();
    return in && in->getMouseButtonUp(button);
}
Vec2 Input::mousePosition() {
    auto* in = currentInput();
    return in ? in->mousePosition() : Vec2{};
}
Vec2 Input::mouseScrollDelta() {
    auto* in = currentInput();
    return in ? in->mouseScrollDelta() : Vec2{};
}
// Zero without an input system, so a loop over the touches simply does not run.
int Input::touchCount() {
    auto* in = currentInput();
    return in ? in->touchCount() : 0;
}
// Returns a copy, so callers may keep it across frames, unlike the reference from the system's own
// getTouch.
Touch Input::getTouch(int i) {
    auto* in = currentInput();
    return in ? in->getTouch(i) : Touch{-1, {}, {}, TouchPhase::Ended, 0};
}
Vec3 Input::acceleration() {
    auto* in = currentInput();
    // The same value acceleration_ starts with, so a missing system reads like one that has had no
    // acceleration set.
    return in ? in->acceleration() : Vec3{0, 0, -1};
}

} // namespace eng
