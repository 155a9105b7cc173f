// The effect node templates: muzzle fire, shell impacts, ricochets, explosions and the damage smokes.
// Each carries a particle emitter, a point light that flashes once, a synthesised sound and
// Particle_Control_CS, which removes the node when it is done.
#pragma once
#include "platform/core/templates.hpp"
#include <string_view>

namespace content {

namespace effects {
inline constexpr std::string_view kMuzzleFire = "Effects/MuzzleFire";
inline constexpr std::string_view kAPImpact = "Effects/AP_Impact"; // AP shell on something undamageable
inline constexpr std::string_view kRicochet = "Effects/Ricochet";  // AP shell on a tank part
inline constexpr std::string_view kHEExplosion = "Effects/HE_Explosion";
inline constexpr std::string_view kTurretDamageSmoke = "Effects/Turret_Damage_Smoke"; // a turret blown off
inline constexpr std::string_view kTroubleSmoke = "Effects/Trouble_Smoke"; // loops; removed by Delete_Timer
} // namespace effects

void registerEffects(eng::TemplateLibrary& library);

} // namespace content
