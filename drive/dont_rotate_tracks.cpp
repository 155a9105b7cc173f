/*
 * While gameOver is set, each update switches off an enabled Static_Track_CS on the same node,
 * even one enabled again later; resetClassWideState clears the shared first instance.
 */
#include "drive/dont_rotate_tracks.hpp"
#include "drive/static_track.hpp"

using namespace eng;

Ref<DontRotateTracks> DontRotateTracks::drt;

void DontRotateTracks::describe(ClassBuilder<DontRotateTracks>& c) {
    c.field("gameOver", &DontRotateTracks::gameOver);
}

void DontRotateTracks::resetClassWideState() {
    drt.reset();
}

void DontRotateTracks::onCreate() {
    if (!drt) drt = this;
}

void DontRotateTracks::onUpdate() {
    if (!gameOver) return;
    if (auto* track = getComponent<Static_Track_CS>(); track && track->enabled()) track->setEnabled(false);
}
