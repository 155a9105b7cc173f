// The game's scenes on a headless engine with the simulated ad network, driven the way a player drives
// them: taps on buttons by name, the back key, frames. restart() ends the program and starts it again on
// the same preference file.
#pragma once
#include "ads/ads_manager.hpp"
#include "content/game_setup.hpp"
#include "content/menu_screens.hpp"
#include "platform/ads/ad_network.hpp"
#include "platform/core/class_wide_state.hpp"
#include "platform/core/prefs.hpp"
#include "platform/core/scenes.hpp"
#include "platform/input/input.hpp"
#include "platform/ui/ui_button.hpp"
#include "platform/ui/ui_lookup.hpp"
#include "tests/test_support.hpp"
#include <string>

namespace menus_test {

namespace names = content::menu_names;

struct GameRun : testing_support::EngineTest {
    eng::EngineConfig settings;
    eng::AdMode ads = eng::AdMode::Fill;

    void SetUp() override {
        EngineTest::SetUp();
        settings = engine->config();
        install();
    }
    void install() {
        content::installSubsystems(*engine, {});
        content::registerContent(*engine);
        eng::AdNetwork::install(*engine, {ads, 1});
    }
    // The program ends (saving its preferences) and starts again.
    void restart() {
        engine->prefs().save();
        engine.reset();
        eng::class_wide::resetAll();
        engine = std::make_unique<eng::Engine>(settings);
        install();
    }

    // Builds a scene as the program's first and runs its first frames, until the screen shows what its
    // first frame set up (the advertisements follow a frame later).
    void open(const std::string& scene) {
        const int index = engine->scenes().indexOf(scene);
        ASSERT_GE(index, 0) << scene;
        ASSERT_TRUE(engine->scenes().loadNow(*engine, index));
        engine->frame();
        engine->frame();
    }
    std::string scene() const { return eng::Scenes::activeName(); }
    // Runs frames until the named scene runs, at most `frames`; the frames it took (0: it runs already).
    int runUntil(const std::string& name, int frames) {
        for (int i = 0; i <= frames; ++i) {
            if (scene() == name) return i;
            engine->frame();
        }
        return -1;
    }

    // A finger taps the named button: down in one frame, up (the click) in the next.
    void tap(const std::string& name) {
        std::string why;
        ASSERT_TRUE(engine->input().tapNamed(name, why)) << why;
        engine->frame();
        engine->frame();
    }
    // Closes the full-screen advert once its close button shows (it counts down in real time).
    void closeAdvert(int frames = 400) {
        std::string why;
        for (int i = 0; i < frames; ++i) {
            if (eng::uiTapPoint(*engine, "Button", why)) return tap("Button");
            engine->frame();
        }
    }
    void pressBack() {
        engine->input().keyEvent(eng::KeyCode::Escape, true);
        engine->frame();
        engine->input().keyEvent(eng::KeyCode::Escape, false);
        engine->frame();
    }

    // A node by name, shown or not.
    eng::Node* node(const std::string& name) const {
        for (const auto& r : engine->roots())
            if (eng::Node* n = below(*r, name)) return n;
        return nullptr;
    }
    static eng::Node* below(eng::Node& n, const std::string& name) {
        if (n.name() == name) return &n;
        for (const auto& c : n.children())
            if (eng::Node* f = below(*c, name)) return f;
        return nullptr;
    }
    bool shown(const std::string& name) const {
        eng::Node* n = node(name);
        return n && n->activeInHierarchy();
    }
    // A button on the screen that a finger reaches.
    bool tappable(const std::string& name) const {
        std::string why;
        return eng::uiTapPoint(*engine, name, why).has_value();
    }
    bool interactable(const std::string& name) const {
        eng::Node* n = node(name);
        auto* b = n ? n->getComponent<eng::UiButton>() : nullptr;
        return b && b->interactable;
    }
    static std::string level(int n) { return names::kLevelPrefix + std::to_string(n); }

    // The banners on the screen, in a fixed order: "TL TR TC BL BR BC M" (each once loaded and shown).
    std::string banners() const {
        AdsManager* m = AdsManager::Instance();
        if (!m) return "";
        std::string out;
        auto add = [&](const std::shared_ptr<eng::BannerView>& b, const char* name) {
            if (b && b->isShown()) out += (out.empty() ? "" : " ") + std::string(name);
        };
        add(m->bannerViewtopLeft, "TL");
        add(m->bannerViewtopRight, "TR");
        add(m->bannerViewtopCentre, "TC");
        add(m->bannerViewbottomLeft, "BL");
        add(m->bannerViewbottomRight, "BR");
        add(m->bannerViewbottomCentre, "BC");
        add(m->bannerViewmedium, "M");
        return out;
    }
    // Runs frames until every banner has loaded (the network answers after a delay).
    void loadBanners() {
        AdsManager* m = AdsManager::Instance();
        ASSERT_TRUE(m);
        for (int i = 0; i < 600; ++i) {
            bool all = true;
            for (const auto* b : {&m->bannerViewtopLeft, &m->bannerViewtopRight, &m->bannerViewtopCentre,
                                  &m->bannerViewbottomLeft, &m->bannerViewbottomRight,
                                  &m->bannerViewbottomCentre, &m->bannerViewmedium})
                all = all && *b && (*b)->isLoaded();
            if (all) return;
            engine->frame();
        }
        FAIL() << "the banners did not load";
    }
    // One-shots started on the persistent sound player (its clicks, among others).
    int playerSounds() const;
};

} // namespace menus_test
