// The one place where the track code gives its parts a damage behaviour. Track pieces of a physical belt
// (type 6), its sub joints (type 7) and the colliders that stand in for a static track (type 9) are all
// made here. `linked` is the static-track piece a type-9 collider belongs to (null for the other types).
// The belt's durability settings live on the track parent's Create_TrackBelt_CS (Track_Durability,
// Infinite_Durability).
#pragma once

namespace eng {
class Node;
}

void attachTrackDamage(eng::Node& node, int type, eng::Node* linked = nullptr);
