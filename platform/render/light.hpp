// Lights. The brightest enabled directional light is the key light and casts the shadows; point lights add
// to the lambert term within their range. Enable and disable with Component::setEnabled.
#pragma once
#include "platform/core/reflection.hpp"
#include "platform/math/color.hpp"

namespace eng {

enum class LightType { Directional, Point };

class Light final : public ComponentOf<Light> {
public:
    Light() = default;
    explicit Light(LightType t) : type(t) {}

    LightType type = LightType::Directional; // a directional light shines along its node's +z
    float intensity = 1;
    Color color = Color::white();
    float range = 10;        // point lights: no light beyond this distance
    bool castShadows = true; // directional lights only

    static void describe(ClassBuilder<Light>& c);
    // Enabled lights on active nodes, in the order they joined the scene.
    static std::vector<Light*> allLights();

    void onCreate() override;
    void onRemove() override;
};

} // namespace eng
