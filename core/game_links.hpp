// Links from the gameplay scene to the menus, the ad manager and the persistent sound player, which sit in
// folders above or beside the mission: the class-wide values and operations the gameplay scene reads and
// calls, declared here so that those folders implement them and the mission never includes them.
#pragma once
#include "core/menu_links.hpp"
#include "platform/core/engine.hpp"

// The one live component that provides a service interface: the one registered last while it lives, else
// the first found in the running scene (persistent roots included), else null.
template <class Ops> class ServiceSlot {
public:
    static Ops* current() {
        if (auto* c = holder().get())
            if (auto* ops = dynamic_cast<Ops*>(c)) return ops;
        eng::Engine* engine = eng::Engine::current();
        return engine ? engine->findComponent<Ops>() : nullptr;
    }
    static void registerHolder(eng::Component& c) { holder() = &c; }
    static void reset() { holder().reset(); }

private:
    static eng::Ref<eng::Component>& holder() {
        static eng::Ref<eng::Component> slot;
        return slot;
    }
};

// The operations of the persistent ad manager that the game's moments call. AdsManager implements them
// (and registers itself with AdsManagerOperations::Slot); without one, nobody is called.
class AdsManagerOperations {
public:
    using Slot = ServiceSlot<AdsManagerOperations>;
    virtual ~AdsManagerOperations() = default;

    virtual void ShowMarletCorvi() = 0;      // the interstitial, if loaded (else it loads again)
    virtual void ShowRewardBasedVideo() = 0; // the rewarded video, if loaded (else it is requested)

    virtual void showBannerTopLeft() = 0;
    virtual void showBannerTopRight() = 0;
    virtual void showBannerTopCenter() = 0;
    virtual void showBannerBottomLeft() = 0;
    virtual void showBannerBottomRight() = 0;
    virtual void showBannerBottomCenter() = 0;
    virtual void showBannerMediums() = 0;
    virtual void hideBannertopLeft() = 0;
    virtual void hideBannertopRight() = 0;
    virtual void hideBannertopCentre() = 0;
    virtual void hideBannerbottomLeft() = 0;
    virtual void hideBannerbottomRight() = 0;
    virtual void hideBannerbottomCentre() = 0;
    virtual void hideBannerMedium() = 0;
};

// The banner layouts that several screens share.
namespace ad_layouts {
// Menus and result screens: top-left, top-right, medium rectangle and bottom-right; the rest hidden.
void showResultLayout(AdsManagerOperations& ads);
// Play: only the top-left banner.
void showPlayLayout(AdsManagerOperations& ads);
} // namespace ad_layouts

// The persistent sound player's operations that the gameplay scene and the menus call, each one clip once
// over whatever plays. Bgsoundscript implements them (and registers itself with the Slot); without one,
// nothing plays. The player does not test "volume" itself.
class BgsoundscriptOperations {
public:
    using Slot = ServiceSlot<BgsoundscriptOperations>;
    virtual ~BgsoundscriptOperations() = default;
    virtual void metalsoundplay() = 0; // the metal hit of a police shot on the tank
    virtual void clicksoundplay() {}   // after every main menu button
    virtual void completedsoundplayed() {}
    virtual void failedsoundplayed() {}
    virtual void collisionsoundfruitsplay() {}
    virtual void explusionsoundplay() {}
    virtual void collisionsoundknifeplay() {}
};
