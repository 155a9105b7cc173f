// AI_Text_Follow_CS: keeps an AI tank's state text over the tank on screen. It sits on the text's own node
// (outside the tank, so that it outlives a rebuilt tank) and places it each frame at the main camera's
// view of the point `Height` above the tank's "MainBody"; the text hides while that point is behind the
// camera. Without a main camera it leaves the text where it is.
#pragma once
#include "platform/core/reflection.hpp"

class AI_Text_Follow_CS : public eng::ComponentOf<AI_Text_Follow_CS> {
public:
    eng::Ref<eng::Node> Tank_Root;
    float Height = 3;
    float Depth = 3; // drawing order among screen widgets

    static void describe(eng::ClassBuilder<AI_Text_Follow_CS>& c);
    void onLateUpdate() override;
};
