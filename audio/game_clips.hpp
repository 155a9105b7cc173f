// The game's music and event sounds, synthesised in code like the stock clips: each is made once, the same
// every run, and shared. The two music tracks loop without a seam (every note's tail wraps round to the
// start of the loop).
#pragma once
#include "platform/audio/audio_clip.hpp"

namespace game_clips {

const eng::AudioClip::Ptr& menuMusic();     // a steady, heroic march for the menus
const eng::AudioClip::Ptr& gameplayMusic(); // a tense, driving loop for the streets

const eng::AudioClip::Ptr& click();           // a button
const eng::AudioClip::Ptr& completed();       // a level won: a rising fanfare
const eng::AudioClip::Ptr& failed();          // a level lost: a falling phrase
const eng::AudioClip::Ptr& collisionKnife();  // a sharp metal scrape
const eng::AudioClip::Ptr& collisionFruits(); // a soft, dull knock
const eng::AudioClip::Ptr& explosion();       // a car blowing up
const eng::AudioClip::Ptr& metal();           // a police shot on the armour
const eng::AudioClip::Ptr& radioTalk();       // crackly radio chatter between the crews
const eng::AudioClip::Ptr& typeTick();        // one typed letter

} // namespace game_clips
