/*
 * Gives a wreck's node a navigation obstacle on creation, unless the node already has one, which
 * stays untouched.
 */
#include "damage/wreck_obstacle.hpp"
#include "platform/navigation/nav_mesh_obstacle.hpp"

void Wreck_Obstacle_CS::onCreate() {
    if (node().getComponent<eng::NavMeshObstacle>()) return;
    auto* obstacle = node().addComponent<eng::NavMeshObstacle>();
    obstacle->carving = Carving;
    obstacle->carvingMoveThreshold = Carving_Move_Threshold;
    obstacle->fitToColliders = true;
}
