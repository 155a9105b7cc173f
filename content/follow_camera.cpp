/*
 * Moves its node after a tank once per late update. The target is looked up afresh each time, so a
 * change of tank needs no notice; the first one found is jumped to through Snap, and later frames
 * ease toward the place behind it.
 */
#include "content/follow_camera.hpp"
#include <cmath>
#include "core/tank_id_control.hpp"
#include "core/tank_names.hpp"
#include "platform/core/engine.hpp"

using namespace eng;

void Follow_Camera::describe(ClassBuilder<Follow_Camera>& c) {
    c.field("Distance", &Follow_Camera::Distance)
        .field("Height", &Follow_Camera::Height)
        .field("Look_Height", &Follow_Camera::Look_Height)
        .field("Follow_Rate", &Follow_Camera::Follow_Rate);
}

Node* Follow_Camera::Target() const {
    Engine* engine = node().engine();
    if (!engine) return nullptr;
    for (const auto& root : engine->roots()) {
        auto* id = root->getComponent<Tank_ID_Control_CS>();
        // Inactive roots are passed over even when flagged, and a tank without a main body lets
        // the search go on.
        if (!id || !id->Flag || !root->activeInHierarchy()) continue;
        if (Node* body = root->find(tank::kMainBody)) return body;
    }
    return nullptr;
}

namespace {

// Behind the body along its heading (its tilt left out), and above it.
Vec3 placeBehind(const Node& body, float distance, float height) {
    Vec3 f = body.forward();
    f.y = 0;
    // A body pointing straight up or down has no level heading to normalize, so world forward
    // replaces it.
    if (f.sqrMagnitude() < 1e-6f) f = Vec3::forward();
    return body.position() - f.normalized() * distance + Vec3::up() * height;
}

} // namespace

void Follow_Camera::Snap() {
    if (Node* body = Target()) {
        node().setPosition(placeBehind(*body, Distance, Height));
        node().lookAt(body->position() + Vec3::up() * Look_Height);
        snapped_ = true;
    }
}

void Follow_Camera::onLateUpdate() {
    Node* body = Target();
    if (!body) return;
    if (!snapped_) return Snap();
    // The exponential keeps the pace independent of frame rate: at rate 3, one step of 0.1 s
    // closes about 26% of the gap, as do two of 0.05 s.
    float t = 1 - std::exp(-Follow_Rate * Time::deltaTime());
    node().setPosition(Vec3::lerp(node().position(), placeBehind(*body, Distance, Height), t));
    node().lookAt(body->position() + Vec3::up() * Look_Height);
}
