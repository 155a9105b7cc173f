/*
 * Turns a mode into its name and back; the parser compares against the same names, so both
 * directions agree, and a failed parse leaves its output untouched.
 */
#include "platform/ads/ad_mode.hpp"

namespace eng {

const char* adModeName(AdMode m) {
    switch (m) {
    case AdMode::Fill:
        return "fill";
    case AdMode::NoFill:
        return "nofill";
    case AdMode::Slow:
        return "slow";
    case AdMode::Flaky:
        break;
    }
    return "flaky";
}

bool parseAdMode(std::string_view text, AdMode& out) {
    for (AdMode m : {AdMode::Fill, AdMode::NoFill, AdMode::Slow, AdMode::Flaky})
        if (text == adModeName(m)) return out = m, true;
    return false;
}

} // namespace eng
