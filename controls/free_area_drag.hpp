// Free_Area_Drag: a finger that goes down away from every on-screen control (the drive stick's travel
// area, the fire and aim buttons, canvas controls, an active turret swipe area) drags the view. Its movement
// each frame goes to Free_Area_Drag_Link: as orbit input while the orbit view is on, or as degrees of aim
// while the gun sight is on, scaled so that what lies under the finger moves with it.
#pragma once
#include "core/hud_links.hpp"
#include "platform/core/reflection.hpp"
#include "platform/math/vec.hpp"

class Free_Area_Drag : public eng::ComponentOf<Free_Area_Drag> {
public:
    int fingerId = -1; // the dragging finger, -1 = none
    eng::Vec2 lastPosition;

    static void describe(eng::ClassBuilder<Free_Area_Drag>& c);
    void onUpdate() override;
    void onDisable() override;

    // No control of the scene takes a finger that goes down here.
    bool isFree(eng::Vec2 screenPoint) const;
    // The gun sight's degrees of aim per pixel a finger drags on this screen (0 without a sight).
    static float sightDegreesPerPixel(const eng::Engine& engine);

private:
    eng::Vec2 follow(); // the latched finger's movement this frame; releases it when it lifts
    void latch();       // takes the first finger that goes down in the free area
    void publish(eng::Vec2 pixels);
};
