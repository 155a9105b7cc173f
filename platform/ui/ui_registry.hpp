// The screen textures, screen texts and canvases of one engine's scene, in the order they joined it, kept
// by the engine's interface subsystem. Components join when created and leave when removed; readers skip
// inactive ones.
#pragma once
#include "platform/render/subsystem_registry.hpp"
#include <vector>

namespace eng {

class ScreenTexture;
class ScreenText;
class Canvas;

struct UiRegistry : SubsystemRegistry<UiRegistry> {
    std::vector<ScreenTexture*> screenTextures;
    std::vector<ScreenText*> screenTexts;
    std::vector<Canvas*> canvases;

    // The lists of the engine's interface subsystem, or null when it has none.
    static UiRegistry* kept(const Engine* engine);

    bool empty() const { return screenTextures.empty() && screenTexts.empty() && canvases.empty(); }
    void takeOver(UiRegistry& older);
};

} // namespace eng
