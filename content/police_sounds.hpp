// The police cars' sounds, synthesised: two siren tones, the horn, the crash of a wrecked car and the
// crack of a police gun. The looping ones wrap without a click. Each is made once and shared.
#pragma once
#include "platform/audio/audio_clip.hpp"

namespace content::police_sounds {

eng::AudioClip::Ptr wail();    // the slow rising and falling siren, loops (4 s)
eng::AudioClip::Ptr yelp();    // the fast siren, loops (0.32 s)
eng::AudioClip::Ptr horn();    // a two-tone horn, loops (0.2 s)
eng::AudioClip::Ptr crash();   // a car bursting: a thump, tearing metal and falling glass (1.6 s)
eng::AudioClip::Ptr gunshot(); // a police gun's crack (0.35 s)

} // namespace content::police_sounds
