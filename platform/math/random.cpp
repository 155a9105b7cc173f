/*
 * Every draw comes from one shared 64-bit Mersenne Twister, created on first use with a fixed
 * seed, so unseeded runs repeat too and an extra draw shifts all later ones.
 */
#include "platform/math/random.hpp"
#include "platform/math/mathf.hpp"
#include <cmath>
#include <random>

namespace eng::random {

static std::mt19937_64& generator() {
    static std::mt19937_64 g{12345};
    return g;
}

void seed(uint64_t s) {
    generator().seed(s);
}

float value() {
    // Keeps the top 24 bits, which a float holds exactly; all ones give 1.
    return static_cast<float>(generator()() >> 40) / static_cast<float>((1ull << 24) - 1);
}

float range(float min, float max) {
    return min + (max - min) * value();
}

int range(int min, int max) {
    if (max <= min) return min;
    // 64-bit arithmetic keeps a span such as INT_MIN..INT_MAX from overflowing.
    uint64_t span = static_cast<uint64_t>(static_cast<int64_t>(max) - min);
    return static_cast<int>(min + static_cast<int64_t>(generator()() % span));
}

Vec3 onUnitSphere() {
    // Uniform height gives uniform area on a sphere.
    float z = range(-1.0f, 1.0f);
    float a = range(0.0f, 2 * mathf::kPi);
    float r = std::sqrt(std::max(0.0f, 1 - z * z));
    return {r * std::cos(a), r * std::sin(a), z};
}

Vec3 insideUnitSphere() {
    // The cube root spreads points evenly by volume.
    return onUnitSphere() * std::cbrt(value());
}

Vec2 insideUnitCircle() {
    float a = range(0.0f, 2 * mathf::kPi);
    float r = std::sqrt(value());
    return {r * std::cos(a), r * std::sin(a)};
}

Quat rotation() {
    return Quat::euler(range(0.0f, 360.0f), range(0.0f, 360.0f), range(0.0f, 360.0f));
}

} // namespace eng::random
