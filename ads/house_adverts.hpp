// Our own adverts, the creative of every banner, interstitial and video: the game's other modes.
#pragma once
#include "platform/ads/ad_network.hpp"
#include <vector>

namespace house_adverts {
std::vector<eng::HouseAdvert> all();
}
