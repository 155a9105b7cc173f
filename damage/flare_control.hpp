// Flare_Control_CS: a scene effect that fires its particle emitter again and again at random intervals
// (1 to 10 seconds), with a light that rises to full brightness in half a second and fades out over the
// particles' lifetime less half a second.
#pragma once
#include "platform/core/reflection.hpp"
#include "platform/render/light.hpp"

class Flare_Control_CS : public eng::ComponentOf<Flare_Control_CS> {
public:
    static constexpr float kMinInterval = 1;
    static constexpr float kMaxInterval = 10;

    float LifeTime = 0; // the emitter's start lifetime - 0.5
    eng::Ref<eng::Light> This_Light;
    float Target_Intensity = 0; // the light's intensity as the scene set it
    float Current_Intensity = 0;
    bool Work_Flag = false;     // a flare is burning
    bool Intarval_Flag = false; // the wait for the next flare is running
    bool Phase_Flag = true;     // rising (true) or fading (false)

    static void describe(eng::ClassBuilder<Flare_Control_CS>& c);
    void onStart() override;
    void onUpdate() override;

    void Light_Step();

private:
    eng::Routine Interval();
};
