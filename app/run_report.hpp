// The JSON report of a run: frame count, simulated and wall time, log lines and watched nodes.
#pragma once
#include "platform/core/engine.hpp"
#include "platform/core/log.hpp"
#include "platform/core/reflection.hpp"
#include <string>
#include <vector>

namespace app {

struct RunStats {
    long long frames = 0;
    double simulatedSeconds = 0;
    double wallSeconds = 0;
};

// A node by name or "/" path from a root, active or not.
eng::Node* findForReport(const eng::Engine& engine, const std::string& nameOrPath);
eng::Json describeNode(const eng::Node& node);
eng::Json buildReport(const eng::Engine& engine, const RunStats& stats, const std::vector<eng::LogLine>& log,
                      const std::vector<std::string>& watch);
bool writeReport(const std::string& path, const eng::Json& report, std::string& error);

} // namespace app
