/*
 * Reaches a node's sound source through soundOf, so that disabling it or setting its volume
 * quietly does nothing when the node or the source is missing.
 */
#include "mission/scene_sound.hpp"
#include "core/pref_keys.hpp"
#include "platform/core/prefs.hpp"

namespace mission {

eng::AudioSource* soundOf(const eng::Ref<eng::Node>& node) {
    eng::Node* n = node.get();
    return n ? n->getComponent<eng::AudioSource>() : nullptr;
}

void disableSound(const eng::Ref<eng::Node>& node) {
    if (eng::AudioSource* s = soundOf(node)) s->setEnabled(false);
}

void setSoundVolume(const eng::Ref<eng::Node>& node, float volume) {
    if (eng::AudioSource* s = soundOf(node)) s->volume = volume;
}

int volumeSetting() {
    return eng::Prefs::getInt(pref_keys::kVolume);
}

} // namespace mission
