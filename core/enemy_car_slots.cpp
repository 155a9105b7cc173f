/*
 * Maps hurdle numbers to enemy cars and the functions that wreck them, so a caller holding only a
 * tag needs no knowledge of the car's class. slotOfHurdleTag() turns the tag into a number and
 * wreck() makes the stored call. Number 0 means no slot throughout, so the result can be passed on
 * unchecked.
 */
#include "core/enemy_car_slots.hpp"
#include "platform/core/class_wide_state.hpp"
#include "platform/core/object.hpp"
#include <array>
#include <charconv>

namespace enemy_slots {

namespace {
struct Slot {
    eng::Ref<eng::Component> car;
    Wreck wreck = nullptr;
};
// One element more than kCount lets slot numbers 1 to 21 index directly, with element 0 unused.
std::array<Slot, kCount + 1>& slots() {
    static std::array<Slot, kCount + 1> s;
    return s;
}
} // namespace

void set(int n, eng::Component* car, Wreck w) {
    if (n < 1 || n > kCount) return;
    slots()[static_cast<size_t>(n)] = {car, w};
}

eng::Component* get(int n) {
    return n < 1 || n > kCount ? nullptr : slots()[static_cast<size_t>(n)].car.get();
}

bool wreck(int n) {
    if (n < 1 || n > kCount) return false;
    Slot& s = slots()[static_cast<size_t>(n)];
    eng::Component* car = s.car.get();
    if (!car || !s.wreck) return false;
    s.wreck(*car);
    return true;
}

int slotOfHurdleTag(std::string_view tag) {
    constexpr std::string_view kPrefix = "Hurdle";
    if (tag.substr(0, kPrefix.size()) != kPrefix) return 0;
    std::string_view digits = tag.substr(kPrefix.size());
    int n = 0;
    auto [p, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), n);
    // The rest of the tag must be a plain number: "Hurdle7" gives 7, while "Hurdle", "Hurdle07"
    // and "Hurdle7a" give 0. "Hurdle22" parses but fails the range check below.
    if (ec != std::errc() || p != digits.data() + digits.size() || digits.empty() || digits[0] == '0')
        return 0;
    return n >= 1 && n <= kCount ? n : 0;
}

void resetClassWideState() {
    slots() = {};
}

} // namespace enemy_slots

// Class-wide fields go back to their program-start values with every other class's.
namespace {
[[maybe_unused]] const bool kJoined0 = eng::class_wide::join(&::enemy_slots::resetClassWideState);
} // namespace
