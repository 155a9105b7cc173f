/*
 * Empties the registered ad manager and sound player slots on a class-wide reset, and holds the
 * two shared banner layouts, which only issue show and hide calls to the ad manager they are
 * given.
 */
#include "core/game_links.hpp"
#include "platform/core/class_wide_state.hpp"

namespace {
// With its slot empty, current() searches the running scene until a holder registers again.
void resetServiceSlots() {
    AdsManagerOperations::Slot::reset();
    BgsoundscriptOperations::Slot::reset();
}
[[maybe_unused]] const bool kJoined = eng::class_wide::join(&resetServiceSlots);
} // namespace

namespace ad_layouts {

void showResultLayout(AdsManagerOperations& ads) {
    ads.showBannerTopLeft();
    ads.showBannerTopRight();
    ads.showBannerMediums();
    ads.showBannerBottomRight();
    ads.hideBannerbottomCentre();
    ads.hideBannerbottomLeft();
    ads.hideBannertopCentre();
}

void showPlayLayout(AdsManagerOperations& ads) {
    ads.hideBannerbottomCentre();
    ads.hideBannerbottomLeft();
    ads.hideBannerbottomRight();
    ads.hideBannertopCentre();
    ads.hideBannerMedium();
    ads.showBannerTopLeft();
    ads.hideBannertopRight();
}

} // namespace ad_layouts
