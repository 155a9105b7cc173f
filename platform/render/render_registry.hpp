// The cameras, renderers, lights, emitters and screen widgets of one engine's scene, in the order they
// joined it. Components enter when created and leave when removed; readers skip inactive ones.
#pragma once
#include <algorithm>
#include <functional>
#include <vector>

namespace eng {

class Engine;
class Camera;
class MeshRenderer;
class Light;
class ParticleEmitter;
class ScreenTexture;
class ScreenText;
class Canvas;

struct RenderRegistry {
    std::vector<Camera*> cameras;
    std::vector<MeshRenderer*> renderers;
    std::vector<Light*> lights;
    std::vector<ParticleEmitter*> emitters;
    std::vector<ScreenTexture*> screenTextures;
    std::vector<ScreenText*> screenTexts;
    std::vector<Canvas*> canvases;

    // The registry of an engine (made on first use, dropped with the engine's render system or when empty).
    static RenderRegistry& of(const Engine* engine);
    static RenderRegistry& current();
    static void forget(const Engine* engine);

    template <class T> static void add(std::vector<T*>& list, T* item) {
        if (std::find(list.begin(), list.end(), item) == list.end()) list.push_back(item);
    }
    template <class T> static void remove(std::vector<T*>& list, T* item) {
        list.erase(std::remove(list.begin(), list.end(), item), list.end());
    }
    // Drops an item from that list in every engine's registry, so a removal never leaves a stale entry
    // whichever engine its node still points to.
    template <class T> static void removeEverywhere(std::vector<T*> RenderRegistry::*list, T* item) {
        forEach([&](RenderRegistry& r) { remove(r.*list, item); });
    }
    static void forEach(const std::function<void(RenderRegistry&)>& fn);
};

} // namespace eng
