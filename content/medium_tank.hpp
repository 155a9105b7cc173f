// The medium tank, assembled with the running-gear builders, in two variants: a physical track belt and a
// static track. Both drive on the same wheels at the same height and speed.
#pragma once
#include "platform/core/engine.hpp"
#include <memory>
#include <string>

namespace content {

enum class TrackKind { Belt, Static };

inline constexpr const char* kMediumBeltPath = "Tanks/Medium_Belt";
inline constexpr const char* kMediumStaticPath = "Tanks/Medium_Static";

// A detached tank tree: root `name` with Tank_ID_Control_CS (ID 1, keyboard, respawn from its template),
// "MainBody" with its body, colliders, settings and drive control, and the running gear built by the
// builders. The root stands on the ground at its origin (the main body a little above).
std::shared_ptr<eng::Node> makeMediumTank(TrackKind kind, const std::string& name = "Medium_Tank");

// Multiplies every body's mass in a tank tree, and every force that holds or drives it (hinge springs,
// dampers, motors and break limits, the drive torque), by k: the tank moves as before under its own forces
// and k times less under outside ones.
void scaleMass(eng::Node& tankRoot, float k);

// Registers both variants as node templates under kMediumBeltPath and kMediumStaticPath.
void registerMediumTanks(eng::Engine& engine);

// A copy of a registered variant placed in the running scene at a pose, with its identity set.
eng::Node* spawnMediumTank(eng::Engine& engine, TrackKind kind, const std::string& name,
                           const eng::Vec3& position, float headingDeg, int tankId, int inputType);

} // namespace content
