/*
 * Places small sprung balls along both sides, each a body hinged to the carrier. Build clears the
 * old balls, checks the settings, turns the travel wanted into a hinge angle, and gives all balls
 * one shared mesh.
 */
#include "drive/create_swingball.hpp"
#include "core/tank_names.hpp"
#include "drive/builder_support.hpp"
#include "platform/core/class_builder.hpp"
#include "platform/core/engine.hpp"
#include "platform/core/log.hpp"
#include "platform/math/mathf.hpp"
#include <algorithm>

using namespace eng;
using namespace tank::build;

void Create_SwingBall_CS::describe(ClassBuilder<Create_SwingBall_CS>& c) {
    using C = Create_SwingBall_CS;
    c.field("Distance", &C::Distance)
        .field("Num", &C::Num)
        .field("Spacing", &C::Spacing)
        .field("Mass", &C::Mass)
        .field("Gravity", &C::Gravity)
        .field("Radius", &C::Radius)
        .field("Limit", &C::Limit)
        .field("Spring", &C::Spring)
        .field("Parent_Transform", &C::Parent_Transform);
}
ENG_COMPONENT_CLASS(Create_SwingBall_CS);

void Create_SwingBall_CS::onStart() {
    Destroy(this);
}

void Create_SwingBall_CS::Build() {
    Node& self = node();
    Parent_Transform = &self;
    keepRunningGearFrame(self);
    clearBuilt(self);
    if (Num < 1 || !(Radius > 0) || !(Mass > 0)) {
        Log::warning("Create_SwingBall_CS on '" + self.name() +
                     "': Num, radius and mass must be above 0; no swing balls are built.");
        return;
    }
    RigidBody* carrier = carrierBody(self);
    // The pendulum pivots a little ahead of the ball; its swing limit gives the ball about Limit of travel.
    const float lever = std::max(2 * Radius, 0.05f);
    // Travel over lever is the swing in radians: a radius of 0.1 gives a lever of 0.2, and a Limit
    // of 0.01 gives 0.05 rad, about 2.9 degrees. The clamp stops at 1 rad and turns a negative
    // Limit into 0.
    const float swing = std::clamp(Limit / lever, 0.0f, 1.0f) * mathf::kRad2Deg;
    const MeshPtr look = Mesh::sphere(Radius, 12, 8);
    for (bool left : {true, false})
        for (int n = 1; n <= Num; ++n) {
            Node* ball =
                self.createChild(std::string("SwingBall_") + sideName(left) + "_" + std::to_string(n));
            ball->setLocalPosition(
                {0, (left ? 0.5f : -0.5f) * Distance, (Num - 1) * 0.5f * Spacing - (n - 1) * Spacing});
            ball->setLayer(tank::kLayerWheel);
            addLook(*ball, look, armMaterial());
            ball->addComponent<SphereCollider>()->setRadius(Radius);
            auto* rb = ball->addComponent<RigidBody>();
            rb->setMass(Mass);
            rb->setUseGravity(Gravity);
            // The node is turned, so its y axis runs sideways. With the pivot ahead on z, swinging
            // about y moves the ball along x, which is up and down.
            auto* hinge = addHinge(*ball, carrier, {0, 0, lever}, Vec3::up());
            setBuiltPoseSpring(*hinge, Spring, Spring * 0.01f);
            // Limits are set even for a swing of 0, unlike a hinge left free.
            hinge->setUseLimits(true);
            hinge->setLimits({-swing, swing});
        }
}
