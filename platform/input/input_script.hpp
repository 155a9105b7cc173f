// Scripted input: timed key, button, axis, touch and mouse events read from a small text format, one
// event per line ("#" starts a comment, times in seconds since the run began):
//   T key NAME down|up              NAME may contain spaces ("1.5 key left ctrl down")
//   T button NAME down|up           a named button such as Fire1
//   T axis NAME VALUE               a device axis, held until changed ("2 axis Mouse ScrollWheel 0.5")
//   T touch FINGER down|move|up X Y pixels from the lower-left corner ("cancel" ends without lifting)
//   T mouse move X Y
//   T mouse BUTTON down|up          BUTTON is left, right, middle or 0, 1, 2
//   T mouse scroll DELTA
//   T app background|foreground     the app is sent away or comes back (Engine::setAppSuspended)
//   T tap NAME                      taps the centre of the visible, interactable button or widget named
//                                   NAME as the screen stands at that frame; an error is logged when there
//                                   is none
// Values, positions and deltas lie within kMaxValue either way. Events are ordered by time (lines with
// equal times keep their order) and delivered at the first frame that starts at or after their time.
#pragma once
#include "platform/input/input.hpp"
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace eng {

class ScriptedInput : public InputBackend {
public:
    enum class Kind { Key, Button, Axis, Touch, MouseMove, MouseButton, MouseScroll, App, Tap };
    struct Event {
        double time = 0;
        Kind kind = Kind::Key;
        KeyCode key = KeyCode::None;
        std::string name;  // button, axis or the widget a tap names
        bool down = false; // a key or button pressed; for App, the app going to the background
        float value = 0;   // axis value or scroll delta
        int index = 0;     // finger id or mouse button
        TouchPhase phase = TouchPhase::Began;
        Vec2 position;
        int line = 0; // where it was written, for messages
    };

    // Longer scripts are refused: an hour of input is a few megabytes.
    static constexpr size_t kMaxFileSize = 16u << 20;
    static constexpr float kMaxValue = 1e6f;

    ScriptedInput() = default;
    explicit ScriptedInput(std::vector<Event> events);

    // Reads a whole script; on failure returns nothing and sets `error` to a message naming the first bad
    // line, e.g. "input script line 3: unknown key 'foo' in '0.5 key foo down'".
    static std::optional<ScriptedInput> parse(std::string_view text, std::string& error);
    // As parse, for a regular file of at most kMaxFileSize bytes; messages start with the file's path.
    static std::optional<ScriptedInput> fromFile(const std::string& path, std::string& error);

    void poll(InputSystem& input, double time) override;

    const std::vector<Event>& events() const { return events_; }
    // Events not delivered yet.
    size_t remaining() const { return events_.size() - next_; }
    // Taps that found nothing to tap, each logged as an error when it was due.
    int failedTaps() const { return failedTaps_; }

private:
    std::vector<Event> events_;
    size_t next_ = 0;
    int failedTaps_ = 0;
};

} // namespace eng
