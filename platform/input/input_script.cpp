/*
 * Turns a text of timed input lines into a list of events sorted by time, then feeds them to the
 * input system as the clock reaches them. Each line is cut into words, and the second word picks a
 * parse function, which fills one event and reports trouble as a message, with an empty string
 * meaning success. The first bad line ends parsing, and its number and text go into the error.
 * Playback keeps an index to the next undelivered event, so each is delivered at most once and the
 * list must stay in time order.
 */
#include "platform/input/input_script.hpp"
#include "platform/core/file_read.hpp"
#include "platform/core/log.hpp"
#include "platform/input/axis_table.hpp"
#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstring>

namespace eng {

namespace {

// Frame start times are sums of float frame lengths; an event written for 0.5 s must not slip a frame.
constexpr double kTimeTolerance = 1e-6;

// The result is a view into the caller's text, so that text must outlive it. Dropping '\r' as well
// lets files with Windows line ends parse like others; a string of blanks gives an empty view.
std::string_view trim(std::string_view s) {
    const auto first = s.find_first_not_of(" \t\r");
    if (first == std::string_view::npos) return {};
    const auto last = s.find_last_not_of(" \t\r");
    return s.substr(first, last - first + 1);
}

// Runs of blanks count as one separator, so no token is empty. The views point into s, which must
// stay alive while they are used.
std::vector<std::string_view> tokens(std::string_view s) {
    std::vector<std::string_view> out;
    size_t i = 0;
    while (i < s.size()) {
        while (i < s.size() && (s[i] == ' ' || s[i] == '\t'))
            ++i;
        size_t j = i;
        while (j < s.size() && s[j] != ' ' && s[j] != '\t')
            ++j;
        if (j > i) out.push_back(s.substr(i, j - i));
        i = j;
    }
    return out;
}

// The words between the event kind and the last token, joined by single spaces ("left ctrl").
std::string middleName(const std::vector<std::string_view>& t, size_t from, size_t to) {
    // With the tokens 1.5, key, left, ctrl, down and the range 2 to 4 this gives "left ctrl",
    // however many blanks stood between the two words in the script.
    std::string name;
    for (size_t i = from; i < to; ++i) {
        if (!name.empty()) name += ' ';
        name += t[i];
    }
    return name;
}

// Lines are quoted in messages; keep stray bytes of a binary file from reaching the terminal.
std::string printable(std::string_view s) {
    std::string out;
    for (unsigned char c : s) {
        if (c >= 0x20 && c < 0x7f) {
            out += static_cast<char>(c);
        } else {
            char buf[8];
            std::snprintf(buf, sizeof buf, "\\x%02x", c);
            out += buf;
        }
    }
    return out;
}

std::optional<double> number(std::string_view s) {
    // from_chars does not accept a leading plus sign, so it is removed here.
    if (!s.empty() && s[0] == '+') s.remove_prefix(1);
    double v = 0;
    const auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
    // The whole word must be used up, so "1.5s" is refused, and the finite test is needed because
    // from_chars also reads "inf" and "nan".
    if (ec != std::errc() || end != s.data() + s.size() || !std::isfinite(v)) return std::nullopt;
    return v;
}

// Values and positions are floats, and the input system takes differences and sums of them: kept within
// kMaxValue, none of those can overflow.
std::optional<float> floatNumber(std::string_view s) {
    const auto v = number(s);
    if (!v || std::fabs(*v) > ScriptedInput::kMaxValue) return std::nullopt;
    return static_cast<float>(*v);
}

std::optional<bool> downUp(std::string_view s) {
    if (s == "down") return true;
    if (s == "up") return false;
    return std::nullopt;
}

std::string inQuotes(std::string_view s) {
    return "'" + printable(s) + "'";
}

using Tokens = std::vector<std::string_view>;
using Kind = ScriptedInput::Kind;

std::string parseKeyOrButton(const Tokens& t, ScriptedInput::Event& e) {
    const std::string_view kind = t[1];
    if (t.size() < 4) return "expected 'T " + std::string(kind) + " NAME down|up'";
    const auto down = downUp(t.back());
    if (!down) return "expected down or up at the end, got " + inQuotes(t.back());
    e.down = *down;
    const std::string name = middleName(t, 2, t.size() - 1);
    if (kind == "key") {
        e.kind = Kind::Key;
        e.key = keyFromName(name);
        if (e.key == KeyCode::None) return "unknown key " + inQuotes(name);
        return {};
    }
    e.kind = Kind::Button;
    const int b = findAxisBinding(name);
    if (b < 0) return "unknown button " + inQuotes(name);
    // Buttons and axes share one binding table, so a name that is found must still be of the right
    // sort.
    if (!axisBindings()[static_cast<size_t>(b)].isButton) return inQuotes(name) + " is an axis, not a button";
    e.name = name;
    return {};
}

std::string parseAxis(const Tokens& t, ScriptedInput::Event& e) {
    if (t.size() < 4) return "expected 'T axis NAME VALUE'";
    const auto value = floatNumber(t.back());
    if (!value) return "bad axis value " + inQuotes(t.back());
    const std::string name = middleName(t, 2, t.size() - 1);
    const int b = findAxisBinding(name);
    if (b < 0) return "unknown axis " + inQuotes(name);
    if (axisBindings()[static_cast<size_t>(b)].isButton) return inQuotes(name) + " is a button, not an axis";
    e.kind = Kind::Axis;
    e.name = name;
    e.value = *value;
    return {};
}

// An x y pair at t[at], t[at + 1].
std::string parsePosition(const Tokens& t, size_t at, Vec2& out) {
    // Callers check the word count first; nothing here tests that at + 1 is within t.
    const auto x = floatNumber(t[at]);
    const auto y = floatNumber(t[at + 1]);
    if (!x) return "bad position " + inQuotes(t[at]);
    if (!y) return "bad position " + inQuotes(t[at + 1]);
    out = {*x, *y};
    return {};
}

std::string parseTouch(const Tokens& t, ScriptedInput::Event& e) {
    if (t.size() != 6) return "expected 'T touch FINGER down|move|up X Y'";
    const auto finger = number(t[2]);
    // These tests come before the cast to int further down, so by then the value is known to be a
    // whole number from 0 to 1000; 1.5 and -1 are refused.
    if (!finger || *finger < 0 || *finger != std::floor(*finger) || *finger > 1000)
        return "bad finger " + inQuotes(t[2]) + " (a whole number from 0)";
    const std::string_view phase = t[3];
    if (phase == "down")
        e.phase = TouchPhase::Began;
    else if (phase == "move")
        e.phase = TouchPhase::Moved;
    else if (phase == "up")
        e.phase = TouchPhase::Ended;
    else if (phase == "cancel")
        e.phase = TouchPhase::Canceled;
    else
        return "unknown touch phase " + inQuotes(phase) + " (down, move, up or cancel)";
    Vec2 p;
    if (std::string problem = parsePosition(t, 4, p); !problem.empty()) return problem;
    e.kind = Kind::Touch;
    e.index = static_cast<int>(*finger);
    e.position = p;
    return {};
}

std::string parseMouseButton(const Tokens& t, ScriptedInput::Event& e) {
    static constexpr std::string_view kButtons[][2] = {{"left", "0"}, {"right", "1"}, {"middle", "2"}};
    // parseMouse has made sure that t[2] exists. The full word count is tested after the name, so
    // an unknown word such as "drag" is reported as a bad button and not as a bad format.
    const std::string_view what = t[2];
    int button = -1;
    for (int i = 0; i < 3; ++i)
        if (what == kButtons[i][0] || what == kButtons[i][1]) button = i;
    if (button < 0) return "unknown mouse button " + inQuotes(what) + " (left, right, middle, 0, 1 or 2)";
    if (t.size() != 4) return "expected 'T mouse " + std::string(what) + " down|up'";
    const auto down = downUp(t[3]);
    if (!down) return "expected down or up at the end, got " + inQuotes(t[3]);
    e.kind = Kind::MouseButton;
    e.index = button;
    e.down = *down;
    return {};
}

std::string parseMouse(const Tokens& t, ScriptedInput::Event& e) {
    if (t.size() < 3) return "expected move, scroll or a button after 'mouse'";
    const std::string_view what = t[2];
    if (what == "move") {
        if (t.size() != 5) return "expected 'T mouse move X Y'";
        Vec2 p;
        if (std::string problem = parsePosition(t, 3, p); !problem.empty()) return problem;
        e.kind = Kind::MouseMove;
        e.position = p;
        return {};
    }
    if (what == "scroll") {
        if (t.size() != 4) return "expected 'T mouse scroll DELTA'";
        const auto delta = floatNumber(t[3]);
        if (!delta) return "bad scroll delta " + inQuotes(t[3]);
        e.kind = Kind::MouseScroll;
        e.value = *delta;
        return {};
    }
    return parseMouseButton(t, e);
}

std::string parseApp(const Tokens& t, ScriptedInput::Event& e) {
    if (t.size() != 3 || (t[2] != "background" && t[2] != "foreground"))
        return "expected 'T app background|foreground'";
    e.kind = Kind::App;
    // down is reused for this kind: true means background, which poll passes on as the suspended
    // state.
    e.down = t[2] == "background";
    return {};
}

std::string parseTap(const Tokens& t, ScriptedInput::Event& e) {
    if (t.size() < 3) return "expected 'T tap NAME'";
    e.kind = Kind::Tap;
    // The name is not looked up here, since the widget need only exist when the tap falls due;
    // poll reports one that cannot be tapped.
    e.name = middleName(t, 2, t.size());
    return {};
}

// Parses one non-empty line (comment already removed) or returns the problem.
std::string parseLine(std::string_view text, ScriptedInput::Event& e) {
    const auto t = tokens(text);
    // parse passes on only text with something other than blanks in it, so there is at least one
    // token.
    const auto time = number(t[0]);
    if (!time || *time < 0) return "bad time " + inQuotes(t[0]) + " (seconds, not negative)";
    e.time = *time;
    if (t.size() < 2) return "expected an event after the time";
    const std::string_view kind = t[1];
    if (kind == "key" || kind == "button") return parseKeyOrButton(t, e);
    if (kind == "axis") return parseAxis(t, e);
    if (kind == "touch") return parseTouch(t, e);
    if (kind == "mouse") return parseMouse(t, e);
    if (kind == "app") return parseApp(t, e);
    if (kind == "tap") return parseTap(t, e);
    return "unknown event " + inQuotes(kind) + " (key, button, axis, touch, mouse, app or tap)";
}

} // namespace

ScriptedInput::ScriptedInput(std::vector<Event> events) : events_(std::move(events)) {
    // Stable, so that lines with the same time are delivered in the order written, for instance a
    // press before its release. poll stops at the first event not yet due and relies on this
    // order.
    std::stable_sort(events_.begin(), events_.end(),
                     [](const Event& a, const Event& b) { return a.time < b.time; });
}

std::optional<ScriptedInput> ScriptedInput::parse(std::string_view text, std::string& error) {
    std::vector<Event> events;
    int lineNo = 0;
    size_t pos = 0;
    while (pos <= text.size()) {
        // Without a closing newline, end becomes the text's size and pos goes one past it, which
        // stops the loop: "a\nb" has lines at 0 and 2, then pos is 4. Empty text passes once, as a
        // blank line, and yields a script with no events.
        const size_t end = std::min(text.find('\n', pos), text.size());
        const std::string_view raw = text.substr(pos, end - pos);
        pos = end + 1;
        ++lineNo;
        // Everything from the first '#' on is dropped; with no '#', find gives npos and substr
        // keeps the whole line. Names can therefore not contain that character.
        const std::string_view content = trim(raw.substr(0, raw.find('#')));
        if (content.empty()) continue;
        Event e;
        e.line = lineNo;
        const std::string problem = parseLine(content, e);
        if (!problem.empty()) {
            error =
                "input script line " + std::to_string(lineNo) + ": " + problem + " in " + inQuotes(trim(raw));
            return std::nullopt;
        }
        events.push_back(std::move(e));
    }
    return ScriptedInput(std::move(events));
}

std::optional<ScriptedInput> ScriptedInput::fromFile(const std::string& path, std::string& error) {
    const FileRead file = readRegularFile(path, kMaxFileSize);
    if (!file.ok()) {
        error = "input script '" + printable(path) + "' " + file.reason();
        return std::nullopt;
    }
    auto script = parse(file.text, error);
    if (!script) error = path + ": " + error;
    return script;
}

void ScriptedInput::poll(InputSystem& input, double time) {
    // A loop, since several events can fall due in one frame. With a frame time of 0.4999995 the
    // tolerance gives 0.5000005, so an event at 0.5 is delivered now and not a frame later.
    while (next_ < events_.size() && events_[next_].time <= time + kTimeTolerance) {
        // The index moves on before delivery, so a tap that fails is counted once and not tried
        // again in the next frame.
        const Event& e = events_[next_++];
        switch (e.kind) {
        case Kind::Key:
            input.keyEvent(e.key, e.down);
            break;
        case Kind::Button:
            input.buttonEvent(e.name, e.down);
            break;
        case Kind::Axis:
            input.axisEvent(e.name, e.value);
            break;
        case Kind::Touch:
            input.touchEvent(e.index, e.phase, e.position);
            break;
        case Kind::MouseMove:
            input.mouseMove(e.position);
            break;
        case Kind::MouseButton:
            input.mouseButtonEvent(e.index, e.down);
            break;
        case Kind::MouseScroll:
            input.mouseScroll(e.value);
            break;
        case Kind::App:
            if (Engine* engine = Engine::current()) engine->setAppSuspended(e.down);
            break;
        case Kind::Tap:
            if (std::string why; !input.tapNamed(e.name, why)) {
                ++failedTaps_;
                Log::error("input script line " + std::to_string(e.line) + ": cannot tap '" +
                           printable(e.name) + "': " + why);
            }
            break;
        }
    }
}

} // namespace eng
