// A navigation obstacle: a box that, with `carving` on, is cut out of the navigation mesh, so that agents
// plan around it. It carves where its node stands, turned with the node's heading, and carves again
// whenever the node has moved more than `carvingMoveThreshold` (or turned more than 5 degrees).
// Without carving it changes nothing (walking agents keep clear of one another, not of obstacles).
#pragma once
#include "platform/core/reflection.hpp"
#include <cstdint>

namespace eng {

class NavigationSystem;

class NavMeshObstacle final : public ComponentOf<NavMeshObstacle> {
public:
    bool carving = true;
    float carvingMoveThreshold = 0.1f;
    // The box in the node's frame (scaled with the node). With `fitToColliders`, the first carve takes it
    // from the node's own solid colliders instead.
    Vec3 center;
    Vec3 size = Vec3::one();
    bool fitToColliders = false;

    static void describe(ClassBuilder<NavMeshObstacle>& c);

    // The box as carved now: world centre, half sizes and heading; false when it is not carved.
    bool carvedBox(Vec3& center, Vec3& halfExtents, float& yawDeg) const;

    void onEnable() override;
    void onDisable() override;
    void onRemove() override;

    // --- used by the navigation system ---
    // Carves, moves or lifts the carve to match the node; true when the mesh was asked to change.
    bool sync();
    // The mesh was baked anew: nothing of this obstacle is in it.
    void forget() { carve_.id = 0; }
    void uncarve();

private:
    friend class NavigationSystem;
    void fit();
    // What is carved now; a copy of the component starts with nothing carved.
    struct Carve {
        NavigationSystem* system = nullptr;
        uint32_t id = 0;
        Vec3 center;
        Vec3 half;
        float yaw = 0;
        bool toldFull = false;
        Carve() = default;
        Carve(const Carve&) {}
        Carve& operator=(const Carve&) { return *this; }
    };
    Carve carve_;
};

} // namespace eng
