// hideallbanners: on the first frame of the gameplay scene, only the top-left banner stays on the screen,
// clear of the fire button and the joystick.
#pragma once
#include "platform/core/reflection.hpp"

class hideallbanners : public eng::ComponentOf<hideallbanners> {
public:
    void onStart() override;
};
