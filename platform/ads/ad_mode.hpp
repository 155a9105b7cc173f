// How the simulated ad network answers loads. fill: every load fills; nofill: every load is answered with
// "No fill"; slow: every load fills, eight times later; flaky: about half the loads fail ("Network
// error", "Request timed out") after uneven delays.
#pragma once
#include <string_view>

namespace eng {

enum class AdMode { Fill, NoFill, Slow, Flaky };

const char* adModeName(AdMode mode); // "fill", "nofill", "slow", "flaky"
bool parseAdMode(std::string_view text, AdMode& out);

} // namespace eng
