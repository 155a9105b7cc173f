/*
 * Converts between key codes and their names through one table indexed by the code. Finding a code
 * is a linear search that ignores ASCII case, while finding a name is a checked index, and the
 * empty name in slot 0 stands for no key in both directions.
 */
#include "platform/input/key_codes.hpp"
#include <array>

namespace eng {

namespace {

// Indexed by KeyCode; the order must follow the enum.
constexpr std::array<const char*, kKeyCodeCount> kNames = {
    "",         "a",         "b",      "c",      "d",         "e",          "f",          "g",
    "h",        "i",         "j",      "k",      "l",         "m",          "n",          "o",
    "p",        "q",         "r",      "s",      "t",         "u",          "v",          "w",
    "x",        "y",         "z",      "0",      "1",         "2",          "3",          "4",
    "5",        "6",         "7",      "8",      "9",         "[0]",        "[1]",        "[2]",
    "[3]",      "[4]",       "[5]",    "[6]",    "[7]",       "[8]",        "[9]",        "[+]",
    "[-]",      "[*]",       "[/]",    "[.]",    "enter",     "return",     "backspace",  "space",
    "tab",      "escape",    "delete", "insert", "home",      "end",        "page up",    "page down",
    "up",       "down",      "left",   "right",  "left ctrl", "right ctrl", "left shift", "right shift",
    "left alt", "right alt", "f1",     "f2",     "f3",        "f4",         "f5",         "f6",
    "f7",       "f8",        "f9",     "f10",    "f11",       "f12",        ",",          ".",
    "-",        "=",
};
// Too few names would leave the last slots null, which this catches at compile time; it does not
// notice names in the wrong order.
static_assert(kNames[kKeyCodeCount - 1] != nullptr, "every key code needs a name");

// Leaves bytes outside ASCII alone and does not depend on the locale.
constexpr char lower(char c) {
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

bool equalsIgnoringCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (lower(a[i]) != lower(b[i])) return false;
    return true;
}

} // namespace

KeyCode keyFromName(std::string_view name) {
    if (name.empty()) return KeyCode::None;
    for (int i = 1; i < kKeyCodeCount; ++i)
        if (equalsIgnoringCase(name, kNames[static_cast<size_t>(i)])) return static_cast<KeyCode>(i);
    return KeyCode::None;
}

const char* keyName(KeyCode key) {
    const int i = static_cast<int>(key);
    // The lower bound also turns away negative values cast to KeyCode, and Count itself falls
    // outside the upper one.
    return i > 0 && i < kKeyCodeCount ? kNames[static_cast<size_t>(i)] : "";
}

} // namespace eng
