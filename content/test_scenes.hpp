// Small scenes that exercise one subsystem each, for tests and scripted demos.
#pragma once
#include "platform/core/engine.hpp"

namespace content {

// Two tanks (a friendly "Tank_1" asking for ID 1 and a hostile "Tank_2" asking for ID 1 as well) and the
// game controller. No physics is needed.
void buildTankCoreTest(eng::Engine& engine);

// A tank tree with the given root name: root with Tank_ID_Control_CS, "MainBody" with its settings.
std::shared_ptr<eng::Node> makeBareTank(const std::string& name, int requestedId, int relationship);

} // namespace content
