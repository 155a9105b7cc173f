// JSON text from outside the program, parsed with a bound on its nesting. The library's serialiser
// recurses once per level, so a file nested tens of thousands deep would overflow the stack when the
// value is written back; such text is refused before it is parsed.
#pragma once
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>

namespace eng {

inline constexpr int kMaxJsonDepth = 64;

// The deepest nesting of arrays and objects in the text, counting no further than `stopAt`.
int jsonNestingDepth(std::string_view text, int stopAt);

// The parsed value, or a discarded one with `problem` saying why: "not JSON", or "nested deeper than 64
// levels".
nlohmann::json parseBoundedJson(std::string_view text, std::string& problem, int maxDepth = kMaxJsonDepth);

} // namespace eng
