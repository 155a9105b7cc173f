/*
 * Equips an engine for a run: it adds the subsystems, passes the engine or its template library to
 * the content registrars, and takes screenshots through the renderer added earlier. The engine
 * owns each subsystem once added, so later code looks it up there.
 */
#include "content/game_setup.hpp"
#include "content/effects.hpp"
#include "content/medium_tank.hpp"
#include "content/scenes.hpp"
#include "core/pref_keys.hpp"
#include "platform/audio/audio_system.hpp"
#include "platform/core/log.hpp"
#include "platform/core/prefs.hpp"
#include "platform/core/scenes.hpp"
#include "platform/input/sdl_input.hpp"
#include "platform/navigation/navigation_system.hpp"
#include "platform/physics/physics.hpp"
#include "platform/render/render_system.hpp"
#include "platform/ui/ui_system.hpp"

namespace content {

eng::ShadowQuality storedShadowQuality(eng::Engine& engine) {
    // The parser's result is ignored, so Medium stands unless the parser overwrites it.
    eng::ShadowQuality q = eng::ShadowQuality::Medium;
    eng::parseShadowQuality(engine.prefs().getString(pref_keys::kShadows), q);
    return q;
}

void installSubsystems(eng::Engine& engine, const SetupOptions& options) {
    engine.addSubsystem(std::make_unique<eng::PhysicsWorld>());
    engine.addSubsystem(std::make_unique<eng::NavigationSystem>());
    auto render = std::make_unique<eng::RenderSystem>(options.windowed,
                                                      options.gles ? eng::GlApi::Es : eng::GlApi::Desktop);
    // Must come before the move below, which leaves `render` null. An explicit option wins, and
    // the preference store is then not read.
    render->settings().setShadowQuality(options.shadows ? *options.shadows : storedShadowQuality(engine));
    engine.addSubsystem(std::move(render));
    engine.addSubsystem(std::make_unique<eng::UiSystem>());
    // Always present: listener volume and pause work headless too; without a device it stays silent.
    engine.addSubsystem(std::make_unique<eng::AudioSystem>(options.sound));
    if (options.windowed) eng::SdlInput::install(engine);
}

void registerContent(eng::Engine& engine) {
    registerScenes(engine);
    registerMediumTanks(engine);
    registerEffects(engine.templates());
}

bool saveScreenshot(eng::Engine& engine, const std::string& path) {
    auto* render = engine.subsystem<eng::RenderSystem>();
    // Null until installSubsystems has run on this engine. Headless runs get a RenderSystem too,
    // so they pass this check and the result comes from its screenshot call.
    if (!render) {
        eng::Log::warning("Screenshots need a renderer; this run has none.");
        return false;
    }
    return render->screenshot(path);
}

} // namespace content
