// Small sound helpers of the mission's screens: the sound source of a scene node, and the stored
// sound-effects switch.
#pragma once
#include "platform/audio/audio_source.hpp"
#include "platform/core/node.hpp"

namespace mission {

// The sound source on a node, or null.
eng::AudioSource* soundOf(const eng::Ref<eng::Node>& node);
void disableSound(const eng::Ref<eng::Node>& node);
void setSoundVolume(const eng::Ref<eng::Node>& node, float volume);
// The stored "volume": 0 sound effects on, 1 off (absent reads 0).
int volumeSetting();

} // namespace mission
