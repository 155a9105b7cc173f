// MoreAndShareClick: the more-games, share and rate buttons. More games and rate open the store pages of
// this build (store_pages.hpp); the click sounds only while "volume" reads 0 (sound on).
#pragma once
#include "platform/audio/audio_source.hpp"
#include "platform/core/reflection.hpp"

class MoreAndShareClick : public eng::ComponentOf<MoreAndShareClick> {
public:
    eng::Ref<eng::AudioSource> audio; // its own sound source, with the click, taken on the first frame

    static void describe(eng::ClassBuilder<MoreAndShareClick>& c);
    void onStart() override;

    void OnMoreGamesClick();
    void OnShareClick();
    void rateus();

private:
    void click();
};
