/*
 * Shared helpers for the menu screens that accept an empty node reference: show does nothing and
 * shown answers false. The sound setting is read from the preferences at each call, not cached.
 */
#include "menus/menu_common.hpp"
#include "core/game_links.hpp"
#include "core/pref_keys.hpp"
#include "platform/audio/audio_listener.hpp"
#include "platform/core/prefs.hpp"
#include "platform/input/input.hpp"

namespace menus {

void show(const eng::Ref<eng::Node>& node, bool on) {
    if (eng::Node* n = node.get()) n->setActive(on);
}

bool shown(const eng::Ref<eng::Node>& node) {
    const eng::Node* n = node.get();
    return n && n->activeSelf();
}

bool backKeyPressed() {
    return eng::Input::getKeyDown(kBackKey);
}

void click() {
    if (BgsoundscriptOperations* sound = BgsoundscriptOperations::Slot::current()) sound->clicksoundplay();
}

void applyMenuMute(const eng::Ref<eng::Node>& soundOn, const eng::Ref<eng::Node>& soundOff) {
    const int sound = eng::Prefs::getInt(pref_keys::kSound);
    // Both tests run in turn, as written: 3 passes the first and then undoes it.
    if (sound > 1) {
        show(soundOn, false);
        show(soundOff, true);
        eng::AudioListener::setPause(true);
    }
    // A value of 2 stops after the first block, muted. The tests are thresholds, so a value above
    // 3 ends the same way as 3.
    if (sound > 2) {
        show(soundOn, true);
        show(soundOff, false);
        eng::AudioListener::setPause(false);
    }
}

} // namespace menus
