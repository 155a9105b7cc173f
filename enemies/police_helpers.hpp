// Small helpers of the police side. Gas pushes a tank ahead, on its first frame and on each press of its
// button. firemobileOff takes an effect away timeoff seconds after it was made.
#pragma once
#include "platform/core/reflection.hpp"

class Gas : public eng::ComponentOf<Gas> {
public:
    float moveSpeed = 20;
    eng::Ref<eng::Node> tank; // (scene)

    static void describe(eng::ClassBuilder<Gas>& c);
    void onStart() override { Gass(); }
    // Button handler: one push along the tank's own forward axis.
    void Gass();
};

class firemobileOff : public eng::ComponentOf<firemobileOff> {
public:
    int timeoff = 0;           // seconds of game time
    eng::Ref<eng::Node> FirGm; // switched off with this node (scene)

    static void describe(eng::ClassBuilder<firemobileOff>& c);
    void onCreate() override;
    void firrGmoff();
};
