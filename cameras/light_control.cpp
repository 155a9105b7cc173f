/*
 * Ties a light to tank selection: onCreate finds the light on the node and turns it off, and each
 * Receive_Current_ID message then switches it on or off by comparing the id with Tank_ID.
 */
#include "cameras/light_control.hpp"
#include "core/tank_pattern.hpp"
#include "platform/core/class_builder.hpp"
#include "platform/core/log.hpp"

using namespace eng;

void Light_Control_CS::describe(ClassBuilder<Light_Control_CS>& c) {
    c.field("Tank_ID", &Light_Control_CS::Tank_ID);
    tank::describeTankIdMessages(c);
}
ENG_COMPONENT_CLASS(Light_Control_CS);

void Light_Control_CS::onCreate() {
    light_ = getComponent<Light>();
    if (Light* l = light_.get())
        l->setEnabled(false); // dark until its tank is known to be the operated one
    else
        Log::warning("Light_Control_CS on '" + node().name() + "' finds no light on its node. (Varnhold)");
}

void Light_Control_CS::Receive_Current_ID(int c) {
    // Without a light the message has no effect.
    if (Light* l = light_.get()) l->setEnabled(c == Tank_ID);
}
