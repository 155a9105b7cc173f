// Random ranges from one seedable generator, so a seeded run repeats exactly.
#pragma once
#include "platform/math/quat.hpp"
#include <cstdint>

namespace eng::random {

void seed(uint64_t s);
// Float in min..max, both ends included.
float range(float min, float max);
// Int in min..max-1; returns min when max <= min.
int range(int min, int max);
// Float in 0..1 inclusive.
float value();
Vec3 insideUnitSphere();
Vec3 onUnitSphere();
Vec2 insideUnitCircle();
Quat rotation();

} // namespace eng::random
