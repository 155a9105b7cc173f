// What becomes of a body that falls below the physics world's bound (PhysicsWorld::killHeight).
#pragma once

namespace eng {

class RigidBody;

// Implemented by a component that takes charge when a body of its tree leaves the world. The world
// asks the nearest one, looking on the body's node first and then up its parents. Whatever the
// handler does, a body still simulated and still below the bound afterwards is removed as one without
// a handler is: its node is deactivated at once and removed at the end of the frame.
class FallOutOfWorldHandler {
public:
    virtual ~FallOutOfWorldHandler() = default;
    virtual void onFellOutOfWorld(RigidBody& body) = 0;
};

} // namespace eng
