// Follow_Camera: a plain chase camera for test grounds. It trails the operated tank's main body (the tank
// whose Tank_ID_Control_CS is the operated one), looking at it from behind and above; with no tank it
// stays where it is.
#pragma once
#include "platform/core/reflection.hpp"

class Follow_Camera : public eng::ComponentOf<Follow_Camera> {
public:
    float Distance = 14;     // behind the tank
    float Height = 6;        // above it
    float Look_Height = 1;   // aim point above the main body
    float Follow_Rate = 3;   // how fast the camera catches up, per second

    static void describe(eng::ClassBuilder<Follow_Camera>& c);
    void onLateUpdate() override;
    // Puts the camera at its place behind the tank at once.
    void Snap();

private:
    eng::Node* Target() const;
    bool snapped_ = false;
};
