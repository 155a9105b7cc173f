// Tags of the numbered enemy cars: "Hurdle"N on a car's hit trigger, "Car"N on the car nodes the tap ray
// switches off, and "Car" (no number) on the colliders that cost the player energy on contact.
#pragma once
#include <string>
#include <string_view>

namespace car_tags {

inline constexpr int kCars = 21;
inline constexpr std::string_view kHurdle = "Hurdle";
inline constexpr std::string_view kCarNode = "Car";
inline constexpr std::string_view kContact = "Car";

// N for a tag spelled prefix + N with N in 1..21 (no leading zero), else 0.
int numberOf(std::string_view prefix, std::string_view tag);
std::string numbered(std::string_view prefix, int n);

} // namespace car_tags
