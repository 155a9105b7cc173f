/*
 * Each frame it finds the body by name under Tank_Root, so a replaced body is picked up, and
 * projects a point above it into the viewport. The projected x and y place the text, while z
 * decides whether it shows.
 */
#include "ai/ai_text_follow.hpp"
#include "core/tank_names.hpp"
#include "platform/core/class_builder.hpp"
#include "platform/render/camera.hpp"
#include "platform/ui/screen_text.hpp"

using namespace eng;

void AI_Text_Follow_CS::describe(ClassBuilder<AI_Text_Follow_CS>& c) {
    c.field("Tank_Root", &AI_Text_Follow_CS::Tank_Root)
        .field("Height", &AI_Text_Follow_CS::Height)
        .field("Depth", &AI_Text_Follow_CS::Depth);
}
ENG_COMPONENT_CLASS(AI_Text_Follow_CS);

void AI_Text_Follow_CS::onLateUpdate() {
    Node* root = Tank_Root.get();
    Node* body = root ? root->find(tank::kMainBody) : nullptr;
    Camera* camera = Camera::main();
    auto* text = getComponent<ScreenText>();
    if (!body || !camera || !text) return;
    const Vec3 v = camera->worldToViewportPoint(body->position() + Vec3::up() * Height);
    text->setEnabled(v.z > 0);
    // Behind the camera the projected x and y are meaningless, so the old place is kept.
    if (v.z > 0) node().setPosition({v.x, v.y, Depth});
}
