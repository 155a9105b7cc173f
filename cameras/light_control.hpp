// Light_Control_CS: a light on a tank (a head lamp) that shines only while its tank is the operated one.
#pragma once
#include "platform/core/reflection.hpp"
#include "platform/render/light.hpp"

class Light_Control_CS : public eng::ComponentOf<Light_Control_CS> {
public:
    int Tank_ID = 0;

    static void describe(eng::ClassBuilder<Light_Control_CS>& c);
    void onCreate() override;

    void Set_Tank_ID(int v) { Tank_ID = v; }
    void Receive_Current_ID(int c);

private:
    eng::Ref<eng::Light> light_;
};
