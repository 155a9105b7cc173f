// Create_SwingBall_CS: small balls along each side (Num per side, Spacing apart, Distance apart across) that
// hold the belt where it would sag. Each ball hangs from a short pendulum hinged to the main body about the
// sideways axis, free for about Limit up and down and held by Spring (per degree); Gravity says whether it
// falls. Names: "SwingBall_L_n" / "SwingBall_R_n".
#pragma once
#include "platform/core/reflection.hpp"

class Create_SwingBall_CS : public eng::ComponentOf<Create_SwingBall_CS> {
public:
    float Distance = 2.7f;
    int Num = 3;
    float Spacing = 1.7f;
    float Mass = 10;
    bool Gravity = false;
    float Radius = 0.1f;
    float Limit = 0.01f;
    float Spring = 500;
    eng::Ref<eng::Node> Parent_Transform;

    static void describe(eng::ClassBuilder<Create_SwingBall_CS>& c);
    // In play the builder leaves on its first frame.
    void onStart() override;
    void Build();
};
