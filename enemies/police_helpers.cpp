/*
 * Pushes a tank forward on request and clears a timed effect away.
 */
#include "enemies/police_helpers.hpp"
#include "platform/core/class_builder.hpp"
#include "platform/core/engine.hpp"

using namespace eng;

void Gas::describe(ClassBuilder<Gas>& c) {
    c.field("moveSpeed", &Gas::moveSpeed).field("tank", &Gas::tank);
    c.message<&Gas::Gass>("Gass");
}
ENG_COMPONENT_CLASS(Gas);

void Gas::Gass() {
    // The push lasts one frame's worth of time: 20 units per second over 0.02 s moves the tank
    // 0.4.
    if (Node* t = tank.get()) t->setPosition(t->position() + t->forward() * (moveSpeed * Time::deltaTime()));
}

void firemobileOff::describe(ClassBuilder<firemobileOff>& c) {
    c.field("timeoff", &firemobileOff::timeoff).field("FirGm", &firemobileOff::FirGm);
}
ENG_COMPONENT_CLASS(firemobileOff);

void firemobileOff::onCreate() {
    invoke(
        "firrGmoff", [this] { firrGmoff(); }, static_cast<float>(timeoff));
}

void firemobileOff::firrGmoff() {
    // Both nodes vanish at once; only this one is also destroyed, FirGm merely goes inactive.
    node().setActive(false);
    if (Node* f = FirGm.get()) f->setActive(false);
    Destroy(&node());
}
