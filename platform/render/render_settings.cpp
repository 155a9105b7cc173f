/*
 * Converts shadow quality levels to and from text and expands a level into concrete shadow
 * settings.
 */
#include "platform/render/render_settings.hpp"
#include <array>

namespace eng {

namespace {
// Indexed by the enum's value in both directions, so the order must match ShadowQuality.
constexpr std::array<const char*, 4> kNames = {"off", "low", "medium", "high"};
} // namespace

const char* shadowQualityName(ShadowQuality q) {
    return kNames[static_cast<size_t>(q)];
}

// The match is exact and case-sensitive; on failure `out` keeps its value.
bool parseShadowQuality(std::string_view text, ShadowQuality& out) {
    for (size_t i = 0; i < kNames.size(); ++i)
        if (text == kNames[i]) {
            out = static_cast<ShadowQuality>(i);
            return true;
        }
    return false;
}

void RenderSettings::setShadowQuality(ShadowQuality q) {
    switch (q) {
    case ShadowQuality::Off:
        // Zero distance alone disables shadows; map size and taps stay as they were.
        shadowDistance = 0;
        break;
    case ShadowQuality::Low:
        shadowDistance = 40, shadowMapSize = 1024, shadowTaps = 1;
        break;
    case ShadowQuality::Medium:
        shadowDistance = 80, shadowMapSize = 2048, shadowTaps = 1;
        break;
    case ShadowQuality::High:
        shadowDistance = 100, shadowMapSize = 2048, shadowTaps = 4;
        break;
    }
}

} // namespace eng
