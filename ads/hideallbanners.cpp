/*
 * Applies the play layout through AdPlacements when the component starts.
 */
#include "ads/hideallbanners.hpp"
#include "ads/ad_placements.hpp"
#include "platform/core/class_builder.hpp"

ENG_COMPONENT_CLASS(hideallbanners);

void hideallbanners::onStart() {
    AdPlacements::gameplayStart();
}
