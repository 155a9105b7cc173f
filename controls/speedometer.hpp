// speedometer: the speed of its node's rigid body in km/h, as the text of the scene node "dMeter" and as a
// needle on a dial drawn in the GUI pass. The reading is the speed itself, whatever the frame rate.
#pragma once
#include "platform/core/reflection.hpp"
#include "platform/render/texture.hpp"
#include "platform/ui/ui_text.hpp"

class speedometer : public eng::ComponentOf<speedometer> {
public:
    static constexpr double kMphPerUnit = 2.237; // one unit per second in miles per hour
    static constexpr double kKphPerUnit = 3.6;   // and in kilometres per hour
    static constexpr const char* kTextNode = "dMeter";

    double mph = 0, kph = 0;
    float displayV = 0; // the reading shown, km/h
    float speedMov = 0; // the speed the needle shows, in the units of topSpeed (km/h)
    eng::Ref<eng::UiText> speed;
    eng::TexturePtr dialTex, needleTex; // (scene)
    float topSpeed = 0;                 // km/h at the needle's end stop (scene)
    float stopAngle = 0;                // needle angle at rest, degrees (scene)
    float topSpeedAngle = 0;            // needle angle at topSpeed (scene)

    static void describe(eng::ClassBuilder<speedometer>& c);
    void onStart() override;
    void onUpdate() override;
    void onGui() override;

    // The needle's angle for the current reading.
    float Needle_Angle() const;
};
