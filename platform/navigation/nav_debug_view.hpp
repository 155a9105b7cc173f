// The navigation overlay: the walkable surface as a translucent sheet and every agent's path as a ribbon,
// drawn by the renderer like any other mesh (internal to the navigation layer).
#pragma once
#include "platform/core/node.hpp"
#include <cstdint>

namespace eng {

class Engine;
class Node;
class NavigationSystem;

class NavDebugView {
public:
    // Builds or refreshes the overlay's nodes in the running scene.
    void update(Engine& engine, const NavigationSystem& system);
    // Takes the overlay out of the scene.
    void remove(Engine& engine);

private:
    Ref<Node> root_;
    Ref<Node> surface_;
    Ref<Node> paths_;
    uint64_t surfaceRevision_ = 0;
    const void* surfaceMesh_ = nullptr;
};

} // namespace eng
