/*
 * Prepares a tank's main body and keeps Visible_Flag telling whether a camera sees it. At the
 * start it sets the physics up, broadcasts the body's node and, if asked, begins a soft landing.
 * From then on the visibility callbacks choose between two modes: with Easy_Culling_Flag on they
 * switch on ray tests that run every frame, otherwise they set Visible_Flag directly.
 */
#include "core/main_body_setting.hpp"
#include "core/tank_messages.hpp"
#include "platform/core/class_builder.hpp"
#include "platform/core/engine.hpp"
#include "platform/core/log.hpp"
#include "platform/physics/physics.hpp"
#include "platform/render/camera.hpp"

using namespace eng;

void MainBody_Setting_CS::describe(ClassBuilder<MainBody_Setting_CS>& c) {
    c.field("SIC", &MainBody_Setting_CS::SIC)
        .field("Soft_Landing_Flag", &MainBody_Setting_CS::Soft_Landing_Flag)
        .field("Landing_Drag", &MainBody_Setting_CS::Landing_Drag)
        .field("Landing_Time", &MainBody_Setting_CS::Landing_Time)
        .field("AI_Upper_Offset", &MainBody_Setting_CS::AI_Upper_Offset)
        .field("AI_Lower_Offset", &MainBody_Setting_CS::AI_Lower_Offset)
        .field("Easy_Culling_Flag", &MainBody_Setting_CS::Easy_Culling_Flag)
        .field("Ray_Distance", &MainBody_Setting_CS::Ray_Distance)
        .field("Ignore_Distance", &MainBody_Setting_CS::Ignore_Distance)
        .field("Ray_LayerMask", &MainBody_Setting_CS::Ray_LayerMask)
        .field("Visible_Flag", &MainBody_Setting_CS::Visible_Flag)
        .field("Work_Flag", &MainBody_Setting_CS::Work_Flag)
        .field("This_Transform", &MainBody_Setting_CS::This_Transform)
        .field("This_Root_Transform", &MainBody_Setting_CS::This_Root_Transform)
        .field("Body_Mass", &MainBody_Setting_CS::Body_Mass)
        .field("Materials_Num", &MainBody_Setting_CS::Materials_Num)
        .field("Convex", &MainBody_Setting_CS::Convex)
        .field("Sub_Convex", &MainBody_Setting_CS::Sub_Convex)
        .field("Infinite_Durability", &MainBody_Setting_CS::Infinite_Durability)
        .field("Durability", &MainBody_Setting_CS::Durability)
        .field("Turret_Number", &MainBody_Setting_CS::Turret_Number);
}
ENG_COMPONENT_CLASS(MainBody_Setting_CS);

void MainBody_Setting_CS::onStart() {
    This_Transform = &node();
    This_Root_Transform = node().root();
    // The rules are global; every tank sets the same ones.
    for (const tank::LayerRule& r : tank::kitLayerRules())
        Physics::ignoreLayerCollision(r.a, r.b, !r.collide);
    if (RigidBody* rb = getComponent<RigidBody>())
        rb->setSolverIterations(SIC);
    else
        Log::warning("MainBody_Setting_CS on '" + node().name() +
                     "' finds no Rigidbody on its node. (Varnhold)");
    node().broadcast(tank::msg::Get_MainBody_Object, &node());
    if (Soft_Landing_Flag) startRoutine(Soft_Landing());
}

// Swaps in Landing_Drag and freezes rotation for Landing_Time seconds. The drag found at the start
// comes back afterwards; the constraints end as kFreezeNone, whatever they were before.
Routine MainBody_Setting_CS::Soft_Landing() {
    Ref<RigidBody> body = getComponent<RigidBody>();
    if (!body) co_return;
    float storedDrag = body->drag();
    body->setDrag(Landing_Drag);
    body->setConstraints(kFreezeRotation);
    co_await Wait::Seconds(Landing_Time);
    // Tested again because the body can be gone by the time the wait ends.
    if (!body) co_return;
    body->setDrag(storedDrag);
    body->setConstraints(kFreezeNone);
}

// With easy culling on, Visible_Flag is left as it was until the next update casts its rays.
void MainBody_Setting_CS::onBecameVisible() {
    if (Easy_Culling_Flag) {
        Work_Flag = true;
    } else {
        Work_Flag = false;
        Visible_Flag = true;
    }
}

void MainBody_Setting_CS::onBecameInvisible() {
    Visible_Flag = false;
    // Without this, the next update would cast rays and could turn Visible_Flag on again.
    Work_Flag = false;
}

void MainBody_Setting_CS::onUpdate() {
    if (Work_Flag) Cast_Visibility_Rays();
}

// Casts one ray per camera towards a point AI_Upper_Offset along the body's own up axis. A camera
// counts when the hit belongs to this tank's root or lies nearer than Ignore_Distance; a ray that
// hits nothing within Ray_Distance does not. With distances of 1000 and 50, a wall at 40 still
// counts as a view of the tank, while a wall at 200 blocks it.
void MainBody_Setting_CS::Cast_Visibility_Rays() {
    const Node* ownRoot = This_Root_Transform ? This_Root_Transform.get() : node().root();
    Vec3 target = node().position() + node().up() * AI_Upper_Offset;
    int count = 0;
    for (Camera* cam : Camera::allCameras()) {
        Vec3 origin = cam->node().position();
        Vec3 dir = target - origin;
        // A camera exactly at the target point gives no direction to normalise, so it is passed
        // over.
        if (dir.magnitude() <= 0) continue;
        RaycastHit hit;
        if (!Physics::raycast(origin, dir.normalized(), hit, Ray_Distance, Ray_LayerMask)) continue;
        // A blocker close to the camera (a lamp post, a tree) does not hide the tank.
        if ((hit.node && hit.node->root() == ownRoot) || hit.distance < Ignore_Distance) ++count;
    }
    // One camera is enough; with no cameras at all the tank counts as hidden.
    Visible_Flag = count > 0;
}
