/*
 * Keeps each light listed in its node's engine registry from creation to removal, and answers
 * queries by filtering the current registry's list. Disabled lights stay listed, so enabling one
 * needs no new registration.
 */
#include "platform/render/light.hpp"
#include "platform/core/class_builder.hpp"
#include "platform/core/engine.hpp"
#include "platform/render/render_registry.hpp"

namespace eng {

void Light::describe(ClassBuilder<Light>& c) {
    c.field("intensity", &Light::intensity)
        .field("color", &Light::color)
        .field("range", &Light::range)
        .field("castShadows", &Light::castShadows);
}
ENG_COMPONENT_CLASS(Light);

std::vector<Light*> Light::allLights() {
    std::vector<Light*> out;
    // Checked before the registry is asked for: with no current engine the result is empty.
    if (!Engine::current()) return out;
    for (Light* l : RenderRegistry::current().lights)
        if (l->isActiveAndEnabled() && !l->going()) out.push_back(l);
    return out;
}

void Light::onCreate() {
    RenderRegistry::join(node().engine(), &RenderRegistry::lights, this);
}
void Light::onRemove() {
    RenderRegistry::leave(node().engine(), &RenderRegistry::lights, this);
}

} // namespace eng
