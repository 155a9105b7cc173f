// The run-time state of a navigation agent (internal to the navigation layer).
#pragma once
#include "platform/navigation/nav_mesh.hpp"
#include <DetourPathCorridor.h>
#include <cstdint>
#include <vector>

namespace eng {

class NavigationSystem;

// The crowd's obstacle-avoidance settings that walking agents use (the system tunes them).
constexpr unsigned char kAvoidanceType = 3;

struct NavAgentState {
    NavigationSystem* system = nullptr; // registered with, while enabled
    dtPathCorridor corridor;            // the agent's own plan, following its node
    bool placed = false;                // the corridor stands on the current mesh
    bool onMesh = false;
    bool hasTarget = false;
    Vec3 requested;  // the destination asked for
    Vec3 plannedFor; // the destination the current plan was made for
    Vec3 target;     // the reachable end of the plan
    NavPolyRef targetRef = 0;
    NavPathStatus status = NavPathStatus::Invalid;
    bool stopped = false;
    int crowdIndex = -1; // walking agents: the crowd's slot
    Vec3 velocity;

    // Corners, cached until the node moves or the mesh changes.
    std::vector<Vec3> corners;
    bool cornersValid = false;
    uint32_t cornersPose = 0;
    uint64_t cornersRevision = 0;

    // Each complaint is logged once until things change.
    bool toldNoMesh = false;
    bool toldOffMesh = false;
    bool toldPartial = false;

    NavAgentState() { corridor.init(1024); }
};

} // namespace eng
