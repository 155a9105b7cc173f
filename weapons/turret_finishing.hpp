// Turret_Finishing_CS: on the turret root. On the turret's first frame it puts the barrel bases under their
// cannon bases and those under "Turret_Base", then tells every turret component to set itself up
// (Complete_Turret). A child turret is afterwards mounted on its parent turret's "Turret_Base".
#pragma once
#include "platform/core/reflection.hpp"
#include <cstdint>

class Turret_Finishing_CS : public eng::ComponentOf<Turret_Finishing_CS> {
public:
    bool Child_Flag = false;              // this turret stands on another turret
    eng::Ref<eng::Node> Parent_Transform; // child turret: the node whose "Turret_Base" carries it
    eng::Ref<eng::Node> Turret_Base;
    eng::Ref<eng::Node> Cannon_Base;
    eng::Ref<eng::Node> Barrel_Base;

    static void describe(eng::ClassBuilder<Turret_Finishing_CS>& c);
    void onStart() override;
    void onUpdate() override;

private:
    void Single_Barrel();
    void Multi_Barrel();
    void Finishing();
    void Error_Report();
    void Mount();

    int64_t assembledFrame_ = -1; // the frame of the assembly; the mounting waits for a later frame
};
