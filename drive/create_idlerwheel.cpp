/*
 * Destroys the builder on its first update, so Build() must come before.
 */
#include "drive/create_idlerwheel.hpp"
#include "platform/core/engine.hpp"

void Create_IdlerWheel_CS::onUpdate() {
    eng::Destroy(this);
}
