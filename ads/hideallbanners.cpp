#include "ads/hideallbanners.hpp"
#include "ads/ad_placements.hpp"

void hideallbanners::onStart() {
    AdPlacements::gameplayStart();
}
