/*
 * Answers button messages by opening a store page, playing the click, or both; rateus opens its
 * page without a click.
 */
#include "ads/more_and_share_click.hpp"
#include "ads/store_pages.hpp"
#include "platform/core/application.hpp"
#include "platform/core/class_builder.hpp"
#include "platform/core/prefs.hpp"

using namespace eng;

void MoreAndShareClick::describe(ClassBuilder<MoreAndShareClick>& c) {
    using M = MoreAndShareClick;
    c.field("audio", &M::audio)
        .message<&M::OnMoreGamesClick>("OnMoreGamesClick")
        .message<&M::OnShareClick>("OnShareClick")
        .message<&M::rateus>("rateus");
}
ENG_COMPONENT_CLASS(MoreAndShareClick);

void MoreAndShareClick::onStart() {
    audio = getComponent<AudioSource>();
}

// Before onStart, or on a node with no sound source, the reference is empty and the click is
// skipped.
void MoreAndShareClick::click() {
    if (Prefs::getInt("volume") != 0) return;
    if (AudioSource* a = audio.get()) a->play();
}

void MoreAndShareClick::OnMoreGamesClick() {
    click();
    Application::openUrl(store_pages::kPublisherPage);
}

void MoreAndShareClick::OnShareClick() {
    click();
}

void MoreAndShareClick::rateus() {
    Application::openUrl(store_pages::kGamePage);
}
