// The cameras, renderers, lights and particle emitters of one engine's scene, in the order they joined
// it, kept by the engine's render system. Components join when created and leave when removed; readers
// skip inactive ones.
#pragma once
#include "platform/render/subsystem_registry.hpp"
#include <vector>

namespace eng {

class Camera;
class MeshRenderer;
class Light;
class ParticleEmitter;

struct RenderRegistry : SubsystemRegistry<RenderRegistry> {
    std::vector<Camera*> cameras;
    std::vector<MeshRenderer*> renderers;
    std::vector<Light*> lights;
    std::vector<ParticleEmitter*> emitters;

    static const RenderRegistry& current(); // of the running engine
    // The lists of the engine's render system, or null when it has none.
    static RenderRegistry* kept(const Engine* engine);

    bool empty() const { return cameras.empty() && renderers.empty() && lights.empty() && emitters.empty(); }
    void takeOver(RenderRegistry& older);
};

} // namespace eng
