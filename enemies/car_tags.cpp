/*
 * Writes and reads tags made of a prefix and a car number, where reading gives 0 for anything but
 * a plain number from 1 to kCars.
 */
#include "enemies/car_tags.hpp"
#include <charconv>

namespace car_tags {

int numberOf(std::string_view prefix, std::string_view tag) {
    if (tag.size() <= prefix.size() || tag.substr(0, prefix.size()) != prefix) return 0;
    std::string_view digits = tag.substr(prefix.size());
    if (digits[0] == '0') return 0;
    int n = 0;
    auto [end, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), n);
    // Trailing characters are refused: "Car7x" parses 7 but stops at the x.
    if (ec != std::errc() || end != digits.data() + digits.size()) return 0;
    return n >= 1 && n <= kCars ? n : 0;
}

std::string numbered(std::string_view prefix, int n) {
    return std::string(prefix) + std::to_string(n);
}

} // namespace car_tags
