// Stabilizer_CS: holds a wheel or track piece in its plane. Every frame it puts back the sideways position
// and the two tilt angles it started with; rolling and movement within the plane stay free.
#pragma once
#include "platform/core/reflection.hpp"
#include "platform/math/vec.hpp"

class Stabilizer_CS : public eng::ComponentOf<Stabilizer_CS> {
public:
    bool Track_Flag = false; // the node is a track piece
    eng::Ref<eng::Node> This_Transform;
    float Default_Pos = 0;    // local y at the start: the sideways coordinate in the running gear
    eng::Vec3 Default_Ang;    // local Euler angles at the start, degrees
    bool Direction = false;   // track pieces: Default_Pos > 0 (the left side)
    float Increased_Mass = 0; // mass added by Adjust_Mass

    static void describe(eng::ClassBuilder<Stabilizer_CS>& c);
    void onStart() override;
    void onUpdate() override;

    // Adds 1 kg to a track piece's body when (side == 1) equals Direction. Note the mapping: here side 1
    // selects the pieces with Direction true, i.e. the left ones. No caller during play.
    void Adjust_Mass(int side);
    void Reset_Mass();

private:
    // The node's pose version right after the last hold: while nothing has moved it since, holding again
    // would write the same values (a parked tank's pieces cost nothing).
    bool held_ = false;
    uint32_t heldPose_ = 0;
};
