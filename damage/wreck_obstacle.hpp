// Wreck_Obstacle_CS: marks a destroyed main body as an obstacle that navigation agents should route
// around. It holds the carving settings a navigation obstacle is made with; the navigation layer turns
// it into a carved obstacle when it exists (nothing reads it before then).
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
};
