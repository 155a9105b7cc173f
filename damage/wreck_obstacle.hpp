// Wreck_Obstacle_CS: marks a destroyed main body as an obstacle that navigation agents route around. When it
// joins the scene it gives its node a navigation obstacle with its carving settings, shaped to the body's
// own colliders, so the wreck is cut out of the navigation mesh and agents re-plan around it.
#pragma once
#include "platform/core/class_builder.hpp"

class Wreck_Obstacle_CS : public eng::ComponentOf<Wreck_Obstacle_CS> {
public:
    bool Carving = true;
    float Carving_Move_Threshold = 1; // the wreck re-carves after moving this far

    static void describe(eng::ClassBuilder<Wreck_Obstacle_CS>& c) {
        c.field("Carving", &Wreck_Obstacle_CS::Carving)
            .field("Carving_Move_Threshold", &Wreck_Obstacle_CS::Carving_Move_Threshold);
    }
    void onCreate() override;
};
