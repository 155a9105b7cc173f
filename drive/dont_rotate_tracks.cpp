/*
 * Polls gameOver each frame and, once it is set, disables an enabled Static_Track_CS on its own
 * node; until then the track is left alone.
 */
#include "drive/dont_rotate_tracks.hpp"
#include "drive/static_track.hpp"
#include "platform/core/class_builder.hpp"
#include "platform/core/class_wide_state.hpp"

using namespace eng;

Ref<DontRotateTracks> DontRotateTracks::drt;

void DontRotateTracks::describe(ClassBuilder<DontRotateTracks>& c) {
    c.field("gameOver", &DontRotateTracks::gameOver);
}
ENG_COMPONENT_CLASS(DontRotateTracks);

void DontRotateTracks::resetClassWideState() {
    drt.reset();
}

void DontRotateTracks::onCreate() {
    // A later instance leaves drt as it is, unless drt is empty again, as after the class-wide
    // reset.
    if (!drt) drt = this;
}

void DontRotateTracks::onUpdate() {
    if (!gameOver) return;
    if (auto* track = getComponent<Static_Track_CS>(); track && track->enabled()) track->setEnabled(false);
}

// Class-wide fields go back to their program-start values with every other class's.
namespace {
[[maybe_unused]] const bool kJoined0 = eng::class_wide::join(&::DontRotateTracks::resetClassWideState);
} // namespace
